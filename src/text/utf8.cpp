/*
 * Converts text between UTF-8 and UTF-16, one character at a time. Utf8ToUtf16 lets DecodeUtf8At
 * take a sequence and move the position past it, then PutUnits writes the code point or, once the
 * buffer is full, only counts it. Utf16ToUtf8 goes the other way through EncodeUtf8. The rule
 * passed in decides what malformed input becomes; bytes escaped in decoding come back only if
 * encoding is given EscapeBytes too. Nothing is kept between calls.
 */
#include "text/utf8.h"

#include "text/utf16.h"

namespace {

// How many continuation bytes a lead byte announces; 0 for a byte that starts no sequence
// (a continuation byte, the overlong leads C0 and C1, and F5 to FF).
uint32_t TrailCount(uint32_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

bool IsContinuation(uint32_t byte) { return (byte & 0xC0) == 0x80; }

// The second byte's range that rules out overlong forms, UTF-16 surrogates and code points
// above U+10FFFF.
bool SecondByteFits(uint32_t lead, uint32_t second) {
    // Both callers have already checked that second is a continuation byte, so just four leads
    // need a tighter bound: E0 9F BF would be an overlong U+07FF, and ED A0 80 the surrogate
    // U+D800.
    switch (lead) {
        case 0xE0: return second >= 0xA0;
        case 0xED: return second <= 0x9F;
        case 0xF0: return second >= 0x90;
        case 0xF4: return second <= 0x8F;
        default: return true;
    }
}

// The Windows converter's reading of the sequence at *at.
uint32_t DecodeReplacing(const uint8_t* bytes, uint32_t count, uint32_t* at) {
    uint32_t lead = bytes[(*at)++];
    if (lead < 0x80) return lead;
    uint32_t trail = TrailCount(lead);
    if (trail == 0) return kReplacementCharacter;
    // This check covers the reads of all trail bytes below. E2 82 at the end of the input gives
    // one U+FFFD and takes both bytes.
    if (trail > count - *at) {
        *at = count;
        return kReplacementCharacter;
    }
    if (!IsContinuation(bytes[*at])) return kReplacementCharacter;
    uint32_t second = bytes[(*at)++];
    if (!SecondByteFits(lead, second)) return kReplacementCharacter;
    // The mask leaves 5, 4 or 3 payload bits of the lead for 1, 2 or 3 trail bytes.
    uint32_t code = (lead & (0x3Fu >> trail)) << 6 | (second & 0x3F);
    for (uint32_t k = 1; k < trail; ++k) {
        // The byte that breaks the sequence is not consumed: E2 82 41 gives U+FFFD, and the next
        // call reads 41 as A.
        if (!IsContinuation(bytes[*at])) return kReplacementCharacter;
        code = code << 6 | (bytes[(*at)++] & 0x3F);
    }
    return code;
}

// A whole valid sequence at *at, or its lead byte alone as an escaped byte.
uint32_t DecodeEscaping(const uint8_t* bytes, uint32_t count, uint32_t* at) {
    uint32_t lead = bytes[*at];
    uint32_t trail = TrailCount(lead);
    if (lead < 0x80 || trail == 0 || trail > count - *at - 1) {
        ++*at;
        return lead < 0x80 ? lead : 0xDC00 + lead;
    }
    uint32_t code = lead & (0x3Fu >> trail);
    for (uint32_t k = 1; k <= trail; ++k) {
        uint32_t next = bytes[*at + k];
        if (!IsContinuation(next) || (k == 1 && !SecondByteFits(lead, next))) {
            // Only the lead is passed over, so the bytes after it are decoded anew: E2 82 41
            // becomes U+DCE2, U+DC82 and A, which keeps every byte recoverable.
            ++*at;
            return 0xDC00 + lead;
        }
        code = code << 6 | (next & 0x3F);
    }
    *at += 1 + trail;
    return code;
}

// Writes the UTF-16 form of code at out[length] when it fits; returns the units it takes.
uint32_t PutUnits(uint32_t code, Char* out, uint32_t length, uint32_t capacity) {
    if (code < 0x10000) {
        if (length < capacity) out[length] = Char(code);
        return 1;
    }
    code -= 0x10000;
    // A pair is written whole or not at all, yet counts as 2 either way. U+1F600 leaves F600 here
    // and gives D83D DE00.
    if (length + 1 < capacity) {
        out[length] = Char(0xD800 | code >> 10);
        out[length + 1] = Char(0xDC00 | (code & 0x3FF));
    }
    return 2;
}

bool IsEscapedByte(uint32_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

}  // namespace

uint32_t EncodeUtf8(uint32_t code, uint8_t* out) {
    if (code < 0x80) {
        out[0] = uint8_t(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = uint8_t(0xC0 | code >> 6);
        out[1] = uint8_t(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = uint8_t(0xE0 | code >> 12);
        out[1] = uint8_t(0x80 | (code >> 6 & 0x3F));
        out[2] = uint8_t(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = uint8_t(0xF0 | code >> 18);
    out[1] = uint8_t(0x80 | (code >> 12 & 0x3F));
    out[2] = uint8_t(0x80 | (code >> 6 & 0x3F));
    out[3] = uint8_t(0x80 | (code & 0x3F));
    return 4;
}

uint32_t DecodeUtf8At(const uint8_t* bytes, uint32_t count, uint32_t* at, InvalidUtf8 rule) {
    return rule == InvalidUtf8::Replace ? DecodeReplacing(bytes, count, at) : DecodeEscaping(bytes, count, at);
}

uint32_t Utf8ToUtf16(const uint8_t* bytes, uint32_t count, Char* out, uint32_t capacity, InvalidUtf8 rule) {
    // One pass: units are written while they fit and counted all the same.
    uint32_t length = 0;
    for (uint32_t at = 0; at < count;) {
        if (bytes[at] < 0x80) {
            if (length < capacity) out[length] = Char(bytes[at]);
            ++length, ++at;
        } else {
            length += PutUnits(DecodeUtf8At(bytes, count, &at, rule), out, length, capacity);
        }
    }
    if (capacity == 0) return length;
    // An overrun returns 0 although out already holds the units that fitted.
    return length <= capacity ? length : 0;
}

uint32_t Utf8Length(const Char* at, InvalidUtf8 rule) {
    uint32_t unit = at[0];
    if (StartsSurrogatePair(at)) return 4;
    // Must come before the IsSurrogate test, which is also true for escaped bytes.
    if (rule == InvalidUtf8::EscapeBytes && IsEscapedByte(unit)) return 1;
    if (IsSurrogate(unit)) return 3;  // U+FFFD
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

uint32_t Utf16ToUtf8(const Char* text, uint32_t count, uint8_t* out, uint32_t capacity, InvalidUtf8 rule,
                     bool* complete) {
    uint32_t written = 0, i = 0;
    while (i < count && text[i]) {
        if (text[i] < 0x80) {
            if (written == capacity) break;
            out[written++] = uint8_t(text[i++]);
            continue;
        }
        // When count ends between the halves of a pair, the high unit is treated as a lone
        // surrogate and text[count] is not read.
        uint32_t units = (i + 1 < count) ? CharacterUnits(text + i) : 1;
        uint32_t code = units == 2 ? CodePointAt(text + i) : text[i];
        uint8_t bytes[4];
        uint32_t length;
        if (units == 1 && rule == InvalidUtf8::EscapeBytes && IsEscapedByte(code)) {
            bytes[0] = uint8_t(code - 0xDC00);
            length = 1;
        } else {
            length = EncodeUtf8(units == 1 && IsSurrogate(code) ? kReplacementCharacter : code, bytes);
        }
        // written never exceeds capacity, so the subtraction cannot wrap.
        if (length > capacity - written) break;
        for (uint32_t k = 0; k < length; ++k) out[written++] = bytes[k];
        i += units;
    }
    if (complete) *complete = i >= count || text[i] == 0;
    return written;
}
