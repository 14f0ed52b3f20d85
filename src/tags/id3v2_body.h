// An ID3v2 tag body of its declared size, as a region of the file. The file supplies what it has
// of it; the rest reads as zeros without being read, so a damaged size costs nothing.
#pragma once

#include <cstdint>

#include "tags/file_region.h"

// Opens the body that begins where the reader stands (after the tag header); false when nothing
// could be obtained (no window, a failed read), and the tag is then skipped.
bool OpenId3v2Body(FileWindow& window, uint32_t declaredSize, FileRegion* body);
