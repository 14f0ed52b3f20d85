// UTF-8 to and from the program's UTF-16, the one encoder and the one decoder of the program.
// Bytes that are no valid UTF-8 are decoded by one of two rules: as the Windows converter
// renders them (tag text, so that both builds read the same titles), or losslessly (file
// names on POSIX, which are bytes that need not be UTF-8 and must name the same file again).
#pragma once

#include <cstdint>

#include "text/text.h"

constexpr uint32_t kReplacementCharacter = 0xFFFD;

enum class InvalidUtf8 {
    // U+FFFD where MultiByteToWideChar (code page 65001, flags 0) puts it: once per byte that
    // starts nothing; once for a lead and the continuation bytes before the first that does not
    // fit; once for a sequence the end of the input cuts short, with everything after its lead.
    Replace,
    // Each byte of an invalid sequence becomes the lone surrogate U+DC00 + byte (U+DC80 to
    // U+DCFF), which valid UTF-8 never gives; encoding gives the byte back.
    EscapeBytes,
};

// The UTF-8 form of a code point below U+110000 (1 to 4 bytes) written to out; returns the count.
uint32_t EncodeUtf8(uint32_t code, uint8_t* out);

// Decodes the character at bytes[*at] (count bytes in all) and moves *at past the bytes it
// took; returns its code point, which may be U+FFFD or an escaped byte as the rule says.
uint32_t DecodeUtf8At(const uint8_t* bytes, uint32_t count, uint32_t* at, InvalidUtf8 rule);

// UTF-8 bytes to UTF-16 units: the count of units written, or with capacity 0 the count
// needed; 0 when they do not fit. Never writes more than capacity. No terminator is added.
uint32_t Utf8ToUtf16(const uint8_t* bytes, uint32_t count, Char* out, uint32_t capacity, InvalidUtf8 rule);

// UTF-16 text up to its terminator (or `count` units) to UTF-8 bytes; whole characters only,
// stopping before one that does not fit capacity. A lone surrogate becomes U+FFFD, except
// U+DC80 to U+DCFF under EscapeBytes, which become their byte. Returns the bytes written; no
// terminator is added. *complete (when given) says whether all of the text fitted.
uint32_t Utf16ToUtf8(const Char* text, uint32_t count, uint8_t* out, uint32_t capacity, InvalidUtf8 rule,
                     bool* complete = nullptr);

// The bytes one unit at `at` of text takes in UTF-8 (a surrogate pair counted at its first unit).
uint32_t Utf8Length(const Char* at, InvalidUtf8 rule);

// No count limit on Utf16ToUtf8: the text's terminator ends it.
constexpr uint32_t kWholeText = 0xFFFFFFFFu;
