// A real file behind the TagFile contract whose first bytes are read once: the probes' small
// reads at the file's start, and the whole of a small file, are served from memory, and so are
// the last bytes, where the trailers lie, once they are first asked for. Seeks only move a
// position; every read beyond those bytes is one positioned read, so that the chain costs as
// few system calls as its reads allow.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "tags/tag_file.h"

// The last bytes of a file that are read in one piece when a reader first asks for any of them:
// the ID3v1 trailer, which also holds the APEv2 footer's place.
constexpr uint32_t kTailSize = 128;

struct BufferedFile {
    platform::FileHandle handle;
    uint64_t size;         // the file's length when it was opened
    int64_t position;      // where the readers stand
    uint32_t headLength;   // bytes of the file's start held in head
    uint64_t tailStart;    // the file offset of tail[0]
    int32_t tailLength;    // bytes held in tail; -1 until they are first asked for
    uint8_t head[4096];    // one disk block: reading less than this costs the same
    uint8_t tail[kTailSize];
};

// Takes over an open handle of a file of `size` bytes (as the open found it) and reads its
// start; false when that cannot be read (the handle stays open).
bool StartBufferedFile(platform::FileHandle handle, uint64_t size, BufferedFile* file, TagFile* view);
