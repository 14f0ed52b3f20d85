#include "tags/id3v2_text.h"

#include <cstring>

#include "tags/tag_fields.h"

namespace {

constexpr uint32_t kFieldLength = platform::kPathCapacity - 1;
// The most text bytes any decoder looks at: the UTF-8 decoder never looks past its first
// 1048 bytes, the UTF-16 copy past its first 259 units and their look-ahead.
constexpr uint32_t kTextWindow = 4096;

const uint8_t kJoinedMark[4] = {0x00, 0x00, 0xFF, 0xFE};  // a NUL unit and a little-endian mark
const uint8_t kJoiner[4] = {0x2C, 0x00, 0x20, 0x00};      // ", "

// The text bytes as one run: straight from the block when the file held them all, else a copy
// of the first window of them with zeros where the file ended.
struct TextBytes {
    const uint8_t* bytes;
    uint32_t count;
    uint8_t copy[kTextWindow];
};

void GetTextBytes(const Id3v2Body& body, uint32_t at, uint32_t count, TextBytes* text) {
    text->bytes = BodyBytesInBlock(body, at, count);
    text->count = count;
    if (text->bytes) return;
    text->count = count < kTextWindow ? count : kTextWindow;
    CopyBodyBytes(body, at, text->count, text->copy);
    text->bytes = text->copy;
}

// Bytes copied unchanged as UTF-16 little-endian units; a NUL unit followed by a little-endian
// mark inside the text becomes ", ", so several strings arrive as one.
void CopyUtf16Text(const uint8_t* bytes, uint32_t count, Char* field) {
    uint8_t text[2 * kFieldLength + 8];
    uint32_t n = count < sizeof text ? count : uint32_t(sizeof text);
    std::memcpy(text, bytes, n);
    uint8_t copied[2 * kFieldLength + 1] = {};
    uint32_t length = n < 2 * kFieldLength ? n : 2 * kFieldLength;
    for (uint32_t k = 0; k < length; ++k) {
        copied[k] = text[k];
        if (n - (k + 1) >= 4 && std::memcmp(text + k + 1, kJoinedMark, 4) == 0) std::memcpy(text + k + 1, kJoiner, 4);
    }
    Char units[kFieldLength];
    for (uint32_t u = 0; u < kFieldLength; ++u) units[u] = Char(copied[2 * u] | copied[2 * u + 1] << 8);
    StoreUtf16Field(units, (length + 1) / 2, field);
}

}  // namespace

void DecodeId3v2Text(const Id3v2Body& body, uint32_t at, uint32_t size, Id3v2Version version, Char* field) {
    if (size < 2) return;
    uint8_t encoding = BodyByte(body, at);
    if (encoding == 1) {
        // Bytes 1 and 2 are the byte-order mark, skipped unread: the text is little-endian.
        if (size <= 3) return;
        TextBytes text;
        GetTextBytes(body, at + 3, size - 3, &text);
        CopyUtf16Text(text.bytes, text.count, field);
        return;
    }
    TextBytes text;
    GetTextBytes(body, at + 1, size - 1, &text);
    if (encoding == 3 && version == Id3v2Version::V23) DecodeUtf8Field(text.bytes, text.count, field);
    else DecodeCp1251Field(text.bytes, text.count, field);
}
