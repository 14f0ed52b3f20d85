// A copy of UTF-16 little-endian bytes into a result field, bound like the decoders: at most
// 259 characters, ending at the first NUL character, the field NUL-terminated.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

// Replaces the field's content, an empty text included; the rest of the field is zeroed, as the
// decoders leave it. An odd last byte becomes a character of its own with a zero high byte.
inline void CopyUtf16LeField(const uint8_t* bytes, uint32_t count, Char* field) {
    uint32_t n = 0;
    for (uint32_t at = 0; at < count && n + 1 < platform::kPathCapacity; at += 2) {
        Char unit = Char(bytes[at] | (count - at >= 2 ? bytes[at + 1] << 8 : 0));
        if (unit == 0) break;
        field[n++] = unit;
    }
    std::memset(field + n, 0, (platform::kPathCapacity - n) * sizeof(Char));
}
