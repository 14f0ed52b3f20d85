// The ID3v2 tag stored whole in an AIFF or WAVE chunk, read by rules of its own: frame sizes are
// plain numbers in both versions, and only encodings 0 and 3 are decoded as UTF-8.
#include <cstring>

#include "tags/id3_frame_id.h"
#include "tags/riff.h"
#include "tags/utf16_field.h"

namespace {

constexpr uint32_t kTagHeader = 10;
constexpr uint32_t kFrameHeader = 10;

bool HasFrameId(const FileRegion& tag, uint32_t at) {
    if (!HasBytes(tag, at, 4)) return false;
    for (uint32_t i = 0; i < 4; ++i) {
        if (!IsFrameIdByte(RegionByte(tag, at + i))) return false;
    }
    return true;
}

// Encoding 0 or 3 is UTF-8; any other is copied as UTF-16 little-endian, an FF FE mark dropped.
void StoreFrameText(const FileRegion& content, Char* target) {
    if (content.size == 0) return;
    FileRegion text;
    SubRegion(content, 1, content.size - 1, &text);
    uint8_t encoding = RegionByte(content, 0);
    if (encoding == 0 || encoding == 3) {
        DecodeUtf8Region(text, target);
        return;
    }
    static const uint8_t mark[2] = {0xFF, 0xFE};
    if (RegionMatches(text, 0, mark, 2)) SubRegion(text, 2, text.size - 2, &text);
    ValueBytes units;
    TakeValue(text, &units);
    CopyUtf16LeField(units.bytes, units.count, target);
}

}  // namespace

void ParseChunkId3(const FileRegion& chunk, TagFieldSet& fields) {
    uint32_t at = kTagHeader;
    // A zero byte where a frame would begin is the padding that fills the rest of the tag.
    while (at < chunk.size && RegionByte(chunk, at) != 0 && HasFrameId(chunk, at)) {
        uint32_t size;
        FileRegion content;
        if (!GetU32BE(chunk, at + 4, &size) || !HasBytes(chunk, at, kFrameHeader)) return;
        Char* target = HasFourCc(chunk, at, "TIT2")   ? fields.Title
                       : HasFourCc(chunk, at, "TPE1") ? fields.Artist
                                                      : nullptr;
        if (!SubRegion(chunk, at + kFrameHeader, size, &content)) return;
        if (target) StoreFrameText(content, target);
        at += kFrameHeader + size;
    }
}
