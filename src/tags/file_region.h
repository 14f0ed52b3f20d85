// A stretch of the file that a reader parses in place of a block read whole: where it starts,
// the size its format declares, and how much of that the file holds. It is parsed by the rules
// of the byte view (every position checked against the declared size, by subtraction); its
// bytes are read through the reader's window when they are looked at, and positions past what
// the file holds read as zeros.
#pragma once

#include <cstdint>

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
bool SubRegion(const FileRegion& region, uint32_t at, uint32_t count, FileRegion* out);

// The file's bytes from at (below held) as far as the window holds them, read into it when it
// does not; null when the file has none there (it ended, or failed), which then read as zeros.
const uint8_t* RegionSpan(const FileRegion& region, uint32_t at, uint32_t* count);

// The byte at `at`, inside the region.
inline uint8_t RegionByte(const FileRegion& region, uint32_t at) {
    if (at >= region.held) return 0;
    if (const uint8_t* held = HeldBytes(*region.window, region.start + at, 1)) return *held;
    uint32_t count;
    const uint8_t* span = RegionSpan(region, at, &count);
    return span ? *span : 0;
}

// Copies count bytes from at, inside the region.
void CopyRegion(const FileRegion& region, uint32_t at, uint32_t count, uint8_t* out);

// The numbers and four-letter names of the byte view, read from a region.
bool GetNumber(const FileRegion& region, uint32_t at, uint32_t count, ByteOrder order, uint32_t* out);
inline bool GetU16LE(const FileRegion& region, uint32_t at, uint32_t* out) { return GetNumber(region, at, 2, ByteOrder::Little, out); }
inline bool GetU32LE(const FileRegion& region, uint32_t at, uint32_t* out) { return GetNumber(region, at, 4, ByteOrder::Little, out); }
inline bool GetU32BE(const FileRegion& region, uint32_t at, uint32_t* out) { return GetNumber(region, at, 4, ByteOrder::Big, out); }
bool GetU64LE(const FileRegion& region, uint32_t at, uint64_t* out);
bool HasFourCc(const FileRegion& region, uint32_t at, const char* name);

// The first position from `from` that holds `byte`; false when none does.
bool FindByte(const FileRegion& region, uint32_t from, uint8_t byte, uint32_t* found);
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
