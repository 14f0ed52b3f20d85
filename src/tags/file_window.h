// The file as one reader walks it: every read is served from one window of the file, refilled
// on demand, so that a reader holds at most a window of a file at once and a walk over many
// small structures costs one read call per window, not one per structure. Seeks go to the file
// as they come, so a seek that fails fails where it always did.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "tags/tag_file.h"

// The most bytes of a file that a reader holds at once.
constexpr uint32_t kWindowSize = 64 * 1024;

struct FileWindow {
    explicit FileWindow(TagFile& tagFile);
    TagFile& file;
    std::unique_ptr<uint8_t[]> bytes;    // kWindowSize bytes; null when no memory could be had
    uint64_t position = 0;               // where the reader stands
    uint64_t start = 0;                  // the file offset of bytes[0]
    uint32_t length = 0;                 // how many bytes from start the window holds
    uint64_t filePosition = UINT64_MAX;  // where the file itself stands; UINT64_MAX: unknown
    uint64_t fileEnd = UINT64_MAX;       // where a read met the end of the file, or failed
};

// Moves the reader to offset, or by distance from where it stands; false when the file's seek
// fails or lands elsewhere.
bool SeekTo(FileWindow& window, uint64_t offset);
bool SeekBy(FileWindow& window, uint64_t distance);
// Takes the file's own position as the reader's, for a reader that starts where its probe left
// the file; false when the file cannot say.
bool TakeFilePosition(FileWindow& window);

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

// Reads exactly count bytes (at most a window) from where the reader stands; false on a short
// read, the end of the file or a failure, as a plain read of count bytes would be.
bool ReadThroughWindow(FileWindow& window, void* out, uint32_t count);
inline bool ReadHere(FileWindow& window, void* out, uint32_t count) {
    const uint8_t* held = HeldBytes(window, window.position, count);
    if (!held) return ReadThroughWindow(window, out, count);
    std::memcpy(out, held, count);
    window.position += count;
    return true;
}

// Makes the window hold the file's bytes from offset on, up to `wanted` of them (at most about a
// window); gives how many it holds from offset, 0 past the end of the file, -1 when the file
// could not be read there.
int32_t FillWindow(FileWindow& window, uint64_t offset, uint32_t wanted);
