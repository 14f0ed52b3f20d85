// An open file behind the TagFile contract: every read is one positioned read of its handle
// (platform::ReadAt), so reading costs no seek and the file keeps no position of its own.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "tags/tag_file.h"

// The file of the handle that *handle holds (it must outlive the TagFile), `size` bytes long
// as the open found it.
TagFile HandleTagFile(const platform::FileHandle* handle, uint64_t size);
// Closes the handle of a file made by HandleTagFile.
void CloseHandleTagFile(TagFile& file);
