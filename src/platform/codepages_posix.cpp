// The code-page conversions done in portable code, with the results that the Windows converters
// give (MultiByteToWideChar with flags 0; WideCharToMultiByte without best-fit replacements).
#include "platform/codepages.h"

namespace codepages {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kLargestCount = 0x7FFFFFFF;  // the converters take their counts as int

// Windows-1251 bytes 0x80 to 0xFF; 0x98, which the code page leaves unassigned, maps to U+0098.
const Char kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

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
    switch (lead) {
        case 0xE0: return second >= 0xA0;
        case 0xED: return second <= 0x9F;
        case 0xF0: return second >= 0x90;
        case 0xF4: return second <= 0x8F;
        default: return true;
    }
}

// Decodes the sequence at *at and moves *at past it. An invalid sequence gives U+FFFD once for
// the bytes it consumed: a byte that starts nothing alone; a lead with the continuation bytes
// before the first that does not fit; a lead whose sequence the end cuts short, everything left.
uint32_t DecodeOne(const uint8_t* bytes, uint32_t count, uint32_t* at) {
    uint32_t lead = bytes[(*at)++];
    if (lead < 0x80) return lead;
    uint32_t trail = TrailCount(lead);
    if (trail == 0) return kReplacement;
    if (trail > count - *at) {
        *at = count;
        return kReplacement;
    }
    if (!IsContinuation(bytes[*at])) return kReplacement;
    uint32_t second = bytes[(*at)++];
    if (!SecondByteFits(lead, second)) return kReplacement;
    uint32_t code = (lead & (0x3Fu >> trail)) << 6 | (second & 0x3F);
    for (uint32_t k = 1; k < trail; ++k) {
        if (!IsContinuation(bytes[*at])) return kReplacement;
        code = code << 6 | (bytes[(*at)++] & 0x3F);
    }
    return code;
}

// Writes the UTF-16 form of code at out[length] when it fits; returns the units it takes.
uint32_t PutCode(uint32_t code, Char* out, uint32_t length, uint32_t capacity) {
    if (code < 0x10000) {
        if (length < capacity) out[length] = Char(code);
        return 1;
    }
    code -= 0x10000;
    if (length + 1 < capacity) {
        out[length] = Char(0xD800 | code >> 10);
        out[length + 1] = Char(0xDC00 | (code & 0x3FF));
    }
    return 2;
}

uint32_t Cp1251Byte(Char unit) {
    if (unit < 0x80) return unit;
    for (uint32_t k = 0; k < 128; ++k)
        if (kCp1251High[k] == unit) return 0x80 + k;
    return '?';
}

}  // namespace

uint32_t Utf8ToUtf16(const uint8_t* bytes, uint32_t count, Char* out, uint32_t capacity) {
    if (count == 0 || count > kLargestCount) return 0;
    uint32_t needed = 0;
    for (uint32_t at = 0; at < count;) needed += PutCode(DecodeOne(bytes, count, &at), out, 0, 0);
    if (capacity == 0) return needed;
    if (needed > capacity) return 0;
    uint32_t length = 0;
    for (uint32_t at = 0; at < count;)
        length += PutCode(DecodeOne(bytes, count, &at), out, length, capacity);
    return length;
}

uint32_t Cp1251ToUtf16(const uint8_t* bytes, uint32_t count, Char* out, uint32_t capacity) {
    if (count == 0 || count > kLargestCount) return 0;
    if (capacity == 0) return count;
    if (count > capacity) return 0;
    for (uint32_t k = 0; k < count; ++k) out[k] = bytes[k] < 0x80 ? Char(bytes[k]) : kCp1251High[bytes[k] - 0x80];
    return count;
}

uint32_t Utf16ToCp1251(const Char* text, uint32_t count, uint8_t* out, uint32_t capacity) {
    if (count == 0 || count > kLargestCount) return 0;
    if (capacity == 0) return count;
    if (count > capacity) return 0;
    for (uint32_t k = 0; k < count; ++k) out[k] = uint8_t(Cp1251Byte(text[k]));
    return count;
}

}  // namespace codepages
