// The Windows Media Format runtime (wmvcore), asked for the file-level string attributes of an
// ASF file. Only Windows has it; elsewhere, and where it cannot be had, the caller reads the file
// itself.
#pragma once

#include "platform/platform.h"

namespace platform {

enum class WmRuntimeAnswer {
    Answered,     // the runtime was asked: the fields hold what it gave, possibly nothing
    Unavailable,  // no runtime here (no wmvcore.dll, no WMCreateEditor, or not implemented)
};

// Reads "Author" into artist and "Title" into title (fields of kPathCapacity units, empty on
// entry): values cut to 259 characters and NUL-terminated. COM is initialised on this thread.
WmRuntimeAnswer WmReadAuthorAndTitle(const Char* path, Char* artist, Char* title);

}  // namespace platform
