// Small UTF-16 string helpers over fixed buffers. Every writer is given its buffer's capacity
// in units (terminator included) and never writes past it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline uint32_t TextLength(const Char* text) {
    uint32_t n = 0;
    while (text[n]) ++n;
    return n;
}

inline bool TextEqual(const Char* a, const Char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Appends as much of text as fits behind the string in buffer; false when it was cut.
inline bool TextAppend(Char* buffer, uint32_t capacity, const Char* text) {
    uint32_t at = TextLength(buffer);
    while (*text) {
        if (at + 1 >= capacity) {
            buffer[at] = 0;
            return false;
        }
        buffer[at++] = *text++;
    }
    buffer[at] = 0;
    return true;
}

// Copies text into buffer, cut to capacity - 1 units; false when it was cut.
inline bool TextCopy(Char* buffer, uint32_t capacity, const Char* text) {
    if (capacity == 0) return false;
    buffer[0] = 0;
    return TextAppend(buffer, capacity, text);
}

// Appends the decimal digits of value, at least minDigits of them, zero-filled ("%.4u").
inline bool TextAppendUnsigned(Char* buffer, uint32_t capacity, uint32_t value, uint32_t minDigits = 1) {
    Char digits[16];
    uint32_t n = 0;
    do {
        digits[n++] = Char(u'0' + value % 10);
        value /= 10;
    } while (value);
    while (n < minDigits && n < 10) digits[n++] = u'0';
    Char text[16];
    for (uint32_t i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = 0;
    return TextAppend(buffer, capacity, text);
}
