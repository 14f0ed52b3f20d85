// The surrogate code units of UTF-16: a high unit followed by a low unit is one character
// above U+FFFF; either one alone is a lone surrogate.
#pragma once

#include <cstdint>

#include "text/text.h"

inline bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline bool IsSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
// A C0 or C1 control or DEL: never shown or stored as it stands (a line break, an escape
// sequence), in the report, the journal or a new name.
inline bool IsControlCode(uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// True when the units at `at` are a high and a low surrogate: one character in two units.
inline bool StartsSurrogatePair(const Char* at) { return IsHighSurrogate(at[0]) && IsLowSurrogate(at[1]); }

// How many units the character at `at` takes: 2 for a surrogate pair, else 1.
inline uint32_t CharacterUnits(const Char* at) { return StartsSurrogatePair(at) ? 2 : 1; }

// The code point of the character at `at` (a lone surrogate stands for itself).
inline uint32_t CodePointAt(const Char* at) {
    if (!StartsSurrogatePair(at)) return at[0];
    return 0x10000 + ((uint32_t(at[0]) - 0xD800) << 10) + (uint32_t(at[1]) - 0xDC00);
}
