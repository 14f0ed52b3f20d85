// Temporary stand-ins for the shared decoders until the chain lands; removed at that merge.
#include "tags/tag_fields.h"

namespace {
// Writes at most 259 units and a terminator, so field needs room for 260.
void Store(const uint8_t* bytes, uint32_t count, Char* field, bool utf8) {
    // Empty input leaves the earlier value standing, which EmptyUtf8TextKeepsTheTarget expects.
    if (count == 0) return;
    uint32_t n = 0;
    for (uint32_t i = 0; i < count && n < 259;) {
        uint32_t c = bytes[i++];
        if (c == 0) break;
        if (utf8 && c >= 0xC0) {
            uint32_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            // Keeps the lead byte's payload: five, four or three bits for one, two or three
            // following bytes.
            c &= 0x3F >> extra;
            for (uint32_t k = 0; k < extra && i < count; ++k) c = c << 6 | (bytes[i++] & 0x3F);
            if (c >= 0x10000) {
                // Stops before a surrogate pair that would be split by the limit.
                if (n + 2 > 259) break;
                c -= 0x10000;
                field[n++] = Char(0xD800 + (c >> 10));
                c = 0xDC00 + (c & 0x3FF);
            }
        } else if (!utf8 && c >= 0xC0) {
            // Maps 0xC0 to 0xFF onto U+0410 to U+044F.
            c = 0x410 + (c - 0xC0);
        }
        field[n++] = Char(c);
    }
    field[n] = 0;
}
}  // namespace

void DecodeUtf8Field(const uint8_t* bytes, uint32_t count, Char* field) { Store(bytes, count, field, true); }
void DecodeCp1251Field(const uint8_t* bytes, uint32_t count, Char* field) { Store(bytes, count, field, false); }
bool FoldedFourCcMatch(const uint8_t* bytes, const char* pattern) {
    for (int i = 0; i < 4; ++i) {
        // Only the input is folded, so pattern must be lower case; digits and spaces stay
        // unchanged.
        if ((bytes[i] | 0x20) != uint8_t(pattern[i])) return false;
    }
    return true;
}
