// A stretch of the file that a reader parses in place of a block read whole: where it starts,
// the size its format declares, and how much of that the file holds. It is parsed by the rules
// of the byte view (every position checked against the declared size, by subtraction); its
// bytes are read through the reader's window when they are looked at, and positions past what
// the file holds read as zeros.
#pragma once

#include <cstdint>
#include <cstring>

#include "tags/byte_view.h"
#include "tags/file_window.h"
#include "tags/tag_fields.h"

struct FileRegion {
    FileWindow* window;
    uint64_t start;  // the file offset of position 0
    uint32_t size;   // the declared size: every position is checked against it
    uint32_t held;   // positions below this are the file's bytes, the rest zeros
};

// Opens the region of the declared size where the reader stands and moves the reader past it.
// Refuses (false, nothing read) a size larger than what remains of the file or than a 31-bit
// count; false also without a window or when the region's first bytes cannot be read.
bool OpenRegion(FileWindow& window, uint64_t declaredSize, FileRegion* region);
// The same for a region of which the file holds only the first `held` bytes (at most what
// remains): the rest reads as zeros without being read.
bool OpenRegionHolding(FileWindow& window, uint32_t declaredSize, uint32_t held, FileRegion* region);

inline bool HasBytes(const FileRegion& region, uint32_t at, uint32_t count) {
    return at <= region.size && count <= region.size - at;
}

// The part of count bytes from at, when it lies inside the region.
inline bool SubRegion(const FileRegion& region, uint32_t at, uint32_t count, FileRegion* out) {
    if (!HasBytes(region, at, count)) return false;
    uint32_t held = region.held > at ? region.held - at : 0;
    *out = FileRegion{region.window, region.start + at, count, held < count ? held : count};
    return true;
}

// The file's bytes from at (below held) as far as the window holds them, read into it when it
// does not; null when the file has none there (it ended, or failed), which then read as zeros.
const uint8_t* RegionSpan(const FileRegion& region, uint32_t at, uint32_t* count);

// The count bytes from at straight from the window, when the file holds them and the window
// has them already; null otherwise.
inline const uint8_t* WindowHolds(const FileRegion& region, uint32_t at, uint32_t count) {
    return count <= region.held && at <= region.held - count ? HeldBytes(*region.window, region.start + at, count) : nullptr;
}

// The byte at `at`, inside the region.
inline uint8_t RegionByte(const FileRegion& region, uint32_t at) {
    if (const uint8_t* held = WindowHolds(region, at, 1)) return *held;
    uint32_t count;
    const uint8_t* span = at < region.held ? RegionSpan(region, at, &count) : nullptr;
    return span ? *span : 0;
}

// Copies count bytes from at, inside the region.
void CopyRegionThroughWindow(const FileRegion& region, uint32_t at, uint32_t count, uint8_t* out);
inline void CopyRegion(const FileRegion& region, uint32_t at, uint32_t count, uint8_t* out) {
    if (const uint8_t* held = WindowHolds(region, at, count)) std::memcpy(out, held, count);
    else CopyRegionThroughWindow(region, at, count, out);
}

// The numbers and four-letter names of the byte view, read from a region.
inline bool GetNumber(const FileRegion& region, uint32_t at, uint32_t count, ByteOrder order, uint32_t* out) {
    uint8_t bytes[4];
    if (count > sizeof bytes || !HasBytes(region, at, count)) return false;
    CopyRegion(region, at, count, bytes);
    return GetNumber(ByteView{bytes, count}, 0, count, order, out);
}
inline bool GetU16LE(const FileRegion& region, uint32_t at, uint32_t* out) { return GetNumber(region, at, 2, ByteOrder::Little, out); }
inline bool GetU32LE(const FileRegion& region, uint32_t at, uint32_t* out) { return GetNumber(region, at, 4, ByteOrder::Little, out); }
inline bool GetU32BE(const FileRegion& region, uint32_t at, uint32_t* out) { return GetNumber(region, at, 4, ByteOrder::Big, out); }
inline bool GetU64LE(const FileRegion& region, uint32_t at, uint64_t* out) {
    uint8_t bytes[8];
    if (!HasBytes(region, at, 8)) return false;
    CopyRegion(region, at, 8, bytes);
    return GetU64LE(ByteView{bytes, 8}, 0, out);
}
// True when the count bytes (at most 16) at `at` are inside the region and equal `bytes`.
inline bool RegionMatches(const FileRegion& region, uint32_t at, const void* bytes, uint32_t count) {
    uint8_t held[16];
    if (count > sizeof held || !HasBytes(region, at, count)) return false;
    CopyRegion(region, at, count, held);
    return std::memcmp(held, bytes, count) == 0;
}
inline bool HasFourCc(const FileRegion& region, uint32_t at, const char* name) { return RegionMatches(region, at, name, 4); }
// True when the four bytes at `at` are inside the region and match the pattern without regard
// to case (FoldedFourCcMatch).
inline bool FoldedFourCcAt(const FileRegion& region, uint32_t at, const char* pattern) {
    uint8_t held[4];
    if (!HasBytes(region, at, 4)) return false;
    CopyRegion(region, at, 4, held);
    return FoldedFourCcMatch(held, pattern);
}

// The first position from `from` that holds `byte`; false when none does.
bool FindByteThroughWindow(const FileRegion& region, uint32_t from, uint8_t byte, uint32_t* found);
inline bool FindByte(const FileRegion& region, uint32_t from, uint8_t byte, uint32_t* found) {
    if (const uint8_t* held = WindowHolds(region, from, 1)) {
        uint32_t inWindow = region.window->length - uint32_t(region.start + from - region.window->start);
        uint32_t count = region.held - from < inWindow ? region.held - from : inWindow;
        if (const void* hit = std::memchr(held, byte, count)) {
            *found = from + uint32_t(static_cast<const uint8_t*>(hit) - held);
            return true;
        }
        from += count;
    }
    return FindByteThroughWindow(region, from, byte, found);
}
// The first position from `from` (inside the region) whose byte is not zero, or the region's size.
uint32_t SkipZeros(const FileRegion& region, uint32_t from);

// The first bytes of a value, as many as any decoder looks at.
struct ValueBytes {
    uint8_t bytes[kValueWindow];
    uint32_t count;
};
void TakeValue(const FileRegion& value, ValueBytes* out);

// The decoders of the result fields over a whole region.
void DecodeUtf8Region(const FileRegion& value, Char* field);
void DecodeCp1251Region(const FileRegion& value, Char* field);
