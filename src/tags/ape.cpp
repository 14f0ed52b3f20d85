// APEv2 tags of Monkey's Audio, WavPack and Musepack files, found through the 32-byte footer at
// the very end of the file. A file without a valid footer goes on to the ID3 readers.
#include <cstring>

#include "tags/byte_view.h"
#include "tags/readers.h"

namespace {

constexpr uint32_t kFooter = 32;
constexpr uint32_t kItemHeader = 8;  // value length and item flags

// The items from the block's start: value length, flags, key with its NUL, value.
void ParseApeItems(const ByteView& tag, uint32_t count, TagFieldSet& fields) {
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t valueLength;
        if (!GetU32LE(tag, at, &valueLength) || !HasBytes(tag, at, kItemHeader)) return;
        uint32_t key = at + kItemHeader;
        const void* nul = std::memchr(tag.data + key, 0, tag.size - key);
        if (!nul) return;
        uint32_t keyLength = uint32_t(static_cast<const uint8_t*>(nul) - (tag.data + key));
        ByteView value;
        if (!SubView(tag, key + keyLength + 1, valueLength, &value)) return;
        // A key shorter than four letters holds its NUL among them and matches neither.
        if (keyLength >= 4 && FoldedFourCcMatch(tag.data + key, "titl")) {
            DecodeUtf8Field(value.data, value.size, fields.Title);
        } else if (keyLength >= 4 && FoldedFourCcMatch(tag.data + key, "arti")) {
            DecodeUtf8Field(value.data, value.size, fields.Artist);
        }
        at = key + keyLength + 1 + valueLength;
    }
}

}  // namespace

bool ProbeApe(TagFile& file, ProbeBuffer& head) {
    return ReadHead(file, head, 4) && (std::memcmp(head.bytes, "MAC ", 4) == 0 ||
                                std::memcmp(head.bytes, "wvpk", 4) == 0 ||
                                std::memcmp(head.bytes, "MPCK", 4) == 0);
}

ChainStep ReadApeTags(TagFile& file, const ProbeBuffer&, TagFieldSet& fields) {
    if (file.size < kFooter) return ChainStep::FallThrough;
    if (FileSeek(file, int64_t(file.size - kFooter), platform::SeekOrigin::Start) < 0) return ChainStep::FallThrough;
    uint8_t bytes[kFooter];
    if (!ReadWhole(file, bytes, kFooter)) return ChainStep::FallThrough;
    ByteView footer{bytes, kFooter};
    uint32_t tagSize, count;
    GetU32LE(footer, 12, &tagSize);
    GetU32LE(footer, 16, &count);
    if (std::memcmp(bytes, "APETAGEX", 8) != 0 || count == 0 || tagSize <= kFooter) return ChainStep::FallThrough;
    // A tag larger than the file is neither allocated nor read, as for a footer that fails.
    if (tagSize > file.size) return ChainStep::FallThrough;
    if (FileSeek(file, int64_t(file.size - tagSize), platform::SeekOrigin::Start) < 0) return ChainStep::FallThrough;
    Block tag;
    if (!ReadBlock(file, tagSize, &tag)) return ChainStep::FallThrough;
    ParseApeItems(tag.View(), count, fields);
    return ChainStep::End;
}
