// How the fuzzer feeds bytes to the whole probe chain, shared with the tests that replay its
// findings and cut every fixture short, so that all three feed the readers the same way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tags/tag_fields.h"

// Runs the chain over the bytes as a file in memory. Bytes that the WMA probe claims are also
// written to scratchPath, since that reader opens its file again by its path.
void FeedTagChain(const uint8_t* data, size_t size, const Char* scratchPath, TagFieldSet* fields);
