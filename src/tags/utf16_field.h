// UTF-16 little-endian bytes as the units of a result field, bound like the decoders: at most
// 259 characters, ending at the first NUL character, the field NUL-terminated.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "tags/tag_fields.h"

// The units of count bytes, at most a field's 259; an odd last byte becomes a unit of its own
// with a zero high byte. Gives how many units were made.
inline uint32_t Utf16LeUnits(const uint8_t* bytes, uint32_t count, Char* units) {
    uint32_t n = 0;
    for (uint32_t at = 0; at < count && n + 1 < platform::kPathCapacity; at += 2)
        units[n++] = Char(bytes[at] | (count - at >= 2 ? bytes[at + 1] << 8 : 0));
    return n;
}

// Replaces the field's content with the text of the bytes, an empty text included (which
// empties the field); the rest of the field is zeroed, as the decoders leave it.
inline void CopyUtf16LeField(const uint8_t* bytes, uint32_t count, Char* field) {
    Char units[platform::kPathCapacity - 1];
    uint32_t n = Utf16LeUnits(bytes, count, units);
    if (n == 0 || units[0] == 0) std::memset(field, 0, platform::kPathCapacity * sizeof(Char));
    else StoreUtf16Field(units, n, field);
}
