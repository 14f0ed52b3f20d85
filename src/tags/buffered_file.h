// A real file behind the TagFile contract whose first bytes are read once: the probes' small
// reads at the file's start, and the whole of a small file, are served from memory, so that
// the chain costs as few system calls as its reads allow. Seeks only move a position.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "tags/tag_file.h"

struct BufferedFile {
    platform::FileHandle handle;
    uint64_t size;           // the file's length when it was opened
    int64_t position;        // where the readers stand
    int64_t systemPosition;  // where the system's file pointer stands
    uint32_t headLength;     // bytes of the file's start held in head
    uint8_t head[4096];      // one disk block: reading less than this costs the same
};

// Takes over an open handle; false when its start cannot be read (the handle stays open).
bool StartBufferedFile(platform::FileHandle handle, BufferedFile* file, TagFile* view);
