// The one idiom of every tag parser: a structure the file declares is parsed through a view of
// its declared size whose every read asks first whether it lies inside. Bounds are checked by
// subtraction from what remains, never by adding to a position, so that hostile offsets cannot
// overflow the check. A view over a few bytes in memory is a ByteView; a stretch of the file is
// a region (tags/file_region.h), read through one small window and never held whole, whose
// declared size is refused when it is larger than what remains of the file.
//
// The one explained exception is an ID3v2 tag body (tags/id3v2_body.h): its walk is bounded by
// the size the tag declares, and the part of that size that the file does not hold reads as
// zeros without being read, so that a damaged size costs nothing while the frames before the
// cut are still read.
#pragma once

#include <cstdint>
#include <cstring>

struct ByteView {
    const uint8_t* data;
    uint32_t size;
};

inline bool HasBytes(const ByteView& view, uint32_t at, uint32_t count) {
    return at <= view.size && count <= view.size - at;
}

inline bool SubView(const ByteView& view, uint32_t at, uint32_t count, ByteView* out) {
    if (!HasBytes(view, at, count)) return false;
    *out = ByteView{view.data + at, count};
    return true;
}

enum class ByteOrder { Big, Little };

// The unsigned number of count bytes (1 to 4) at `at`, in the given byte order.
inline bool GetNumber(const ByteView& view, uint32_t at, uint32_t count, ByteOrder order, uint32_t* out) {
    if (!HasBytes(view, at, count)) return false;
    uint32_t value = 0;
    for (uint32_t k = 0; k < count; ++k) value = value << 8 | view.data[at + (order == ByteOrder::Big ? k : count - 1 - k)];
    *out = value;
    return true;
}

inline bool GetU8(const ByteView& view, uint32_t at, uint32_t* out) { return GetNumber(view, at, 1, ByteOrder::Big, out); }
inline bool GetU16LE(const ByteView& view, uint32_t at, uint32_t* out) { return GetNumber(view, at, 2, ByteOrder::Little, out); }
inline bool GetU16BE(const ByteView& view, uint32_t at, uint32_t* out) { return GetNumber(view, at, 2, ByteOrder::Big, out); }
inline bool GetU24BE(const ByteView& view, uint32_t at, uint32_t* out) { return GetNumber(view, at, 3, ByteOrder::Big, out); }
inline bool GetU32LE(const ByteView& view, uint32_t at, uint32_t* out) { return GetNumber(view, at, 4, ByteOrder::Little, out); }
inline bool GetU32BE(const ByteView& view, uint32_t at, uint32_t* out) { return GetNumber(view, at, 4, ByteOrder::Big, out); }

// The 64-bit number at `at`: two 32-bit halves in the given byte order.
inline bool GetU64(const ByteView& view, uint32_t at, ByteOrder order, uint64_t* out) {
    uint32_t first = 0, second = 0;
    if (!HasBytes(view, at, 8)) return false;
    GetNumber(view, at, 4, order, &first);
    GetNumber(view, at + 4, 4, order, &second);
    *out = order == ByteOrder::Big ? uint64_t(first) << 32 | second : uint64_t(second) << 32 | first;
    return true;
}
inline bool GetU64LE(const ByteView& view, uint32_t at, uint64_t* out) { return GetU64(view, at, ByteOrder::Little, out); }
inline bool GetU64BE(const ByteView& view, uint32_t at, uint64_t* out) { return GetU64(view, at, ByteOrder::Big, out); }

// True when the four bytes at `at` are inside the view and equal `name` byte for byte.
inline bool HasFourCc(const ByteView& view, uint32_t at, const char* name) {
    return HasBytes(view, at, 4) && std::memcmp(view.data + at, name, 4) == 0;
}
