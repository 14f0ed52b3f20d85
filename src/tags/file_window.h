// The file as the probes and readers of one chain walk it, and the one cache of its bytes: where
// the reader stands, and one window of the file, filled by positioned reads on demand. A reader
// holds at most a window of a file at once, and a walk over many small structures costs one
// read call per window, not one per structure. A seek only moves where the reader stands, and
// nothing past the file's size as its open found it is read.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "tags/tag_file.h"

// The most bytes of a file that a reader holds at once.
constexpr uint32_t kWindowSize = 64 * 1024;
// The first bytes of a real file, read in one piece before the first probe: one disk block,
// which costs no more to read than the few header bytes the probes ask for.
constexpr uint32_t kHeadSize = 4096;

struct FileWindow {
    explicit FileWindow(TagFile& tagFile);
    TagFile& file;
    std::unique_ptr<uint8_t[]> bytes;  // kWindowSize bytes; null when no memory could be had
    uint64_t position = 0;             // where the reader stands
    uint64_t start = 0;                // the file offset of bytes[0]
    uint32_t length = 0;               // how many bytes from start the window holds
    uint64_t fileEnd;                  // the file's size, or where a read met its end or failed
};

// Reads the file's head into the window, as ReadTags does before the chain; a file that ends
// inside it sooner than its open said is as long as what came. False when it cannot be read.
bool StartWindow(FileWindow& window);

// Moves the reader to offset, or by distance from where it stands; false where the system's seek
// would fail (a position it cannot express, or one the file refuses).
bool SeekTo(FileWindow& window, uint64_t offset);
bool SeekBy(FileWindow& window, uint64_t distance);

// What remains of the file from where the reader stands (0 past its end).
inline uint64_t RemainingBytes(const FileWindow& window) {
    return window.position < window.file.size ? window.file.size - window.position : 0;
}

// The window's bytes at offset when it holds at least count of them there; null otherwise.
inline const uint8_t* HeldBytes(const FileWindow& window, uint64_t offset, uint32_t count) {
    if (offset < window.start || offset - window.start > window.length) return nullptr;
    uint32_t at = uint32_t(offset - window.start);
    return count <= window.length - at ? window.bytes.get() + at : nullptr;
}

// Reads exactly count bytes (at most a window) from where the reader stands and moves past
// them; false on a short read, the end of the file or a failure, as a plain read of count bytes
// would be, and the reader then stays where it stood.
bool ReadThroughWindow(FileWindow& window, void* out, uint32_t count);
inline bool ReadHere(FileWindow& window, void* out, uint32_t count) {
    const uint8_t* held = HeldBytes(window, window.position, count);
    if (!held) return ReadThroughWindow(window, out, count);
    std::memcpy(out, held, count);
    window.position += count;
    return true;
}
// Reads up to count bytes from where the reader stands and moves past them, as the system's
// read does: the count read, 0 at the end of the file, -1 on a failure before any byte came.
int32_t ReadUpTo(FileWindow& window, void* out, uint32_t count);

// Makes the window hold the file's bytes from offset on, up to `wanted` of them (at most about a
// window); gives how many it holds from offset, 0 past the end of the file, -1 when the file
// could not be read there.
int32_t FillWindow(FileWindow& window, uint64_t offset, uint32_t wanted);
