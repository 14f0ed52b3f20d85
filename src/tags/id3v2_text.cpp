#include "tags/id3v2_text.h"

#include <cstring>

#include "tags/tag_fields.h"
#include "tags/utf16_field.h"

namespace {

constexpr uint32_t kFieldLength = platform::kPathCapacity - 1;

const uint8_t kJoinedMark[4] = {0x00, 0x00, 0xFF, 0xFE};  // a NUL unit and a little-endian mark
const uint8_t kJoiner[4] = {0x2C, 0x00, 0x20, 0x00};      // ", "

// Bytes copied unchanged as UTF-16 little-endian units; a NUL unit followed by a little-endian
// mark inside the text becomes ", ", so several strings arrive as one.
void CopyUtf16Text(const uint8_t* bytes, uint32_t count, Char* field) {
    uint8_t text[2 * kFieldLength + 8];
    uint32_t n = count < sizeof text ? count : uint32_t(sizeof text);
    std::memcpy(text, bytes, n);
    uint32_t length = n < 2 * kFieldLength ? n : 2 * kFieldLength;
    for (uint32_t k = 0; k < length; ++k) {
        if (n - (k + 1) >= 4 && std::memcmp(text + k + 1, kJoinedMark, 4) == 0) std::memcpy(text + k + 1, kJoiner, 4);
    }
    Char units[kFieldLength];
    StoreUtf16Field(units, Utf16LeUnits(text, length, units), field);
}

}  // namespace

void DecodeId3v2Text(const FileRegion& body, uint32_t at, uint32_t size, Id3v2Version version, Char* field) {
    if (size < 2) return;
    uint8_t encoding = RegionByte(body, at);
    // Bytes 1 and 2 of a UTF-16 text are the byte-order mark, skipped unread: the text is little-endian.
    uint32_t textAt = encoding == 1 ? 3 : 1;
    FileRegion value;
    if (size <= textAt || !SubRegion(body, at + textAt, size - textAt, &value)) return;
    ValueBytes text;
    TakeValue(value, &text);
    if (encoding == 1) CopyUtf16Text(text.bytes, text.count, field);
    else if (encoding == 3 && version == Id3v2Version::V23) DecodeUtf8Field(text.bytes, text.count, field);
    else DecodeCp1251Field(text.bytes, text.count, field);
}
