// Small UTF-16 string helpers over fixed buffers, below the engine, the tag readers and the
// platform layer. Every writer is given its buffer's capacity in units (terminator included)
// and never writes past it.
#pragma once

#include <cstdint>

// The program's text unit: names, paths and messages are UTF-16 everywhere inside the program.
using Char = char16_t;

// The longest name a folder entry takes on NTFS and FAT (in UTF-16 units) and on most POSIX
// file systems (in bytes).
constexpr uint32_t kLongestFileName = 255;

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

// A name's extension: from its last dot to its end. A dot at position 0 starts none (".mp3" is
// a name without an extension). Points at the terminator when the name has no extension.
inline const Char* FindExtension(const Char* name) {
    uint32_t length = TextLength(name);
    for (uint32_t at = length; at-- > 1;)
        if (name[at] == u'.') return name + at;
    return name + length;
}
