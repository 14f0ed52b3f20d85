// APEv2 tags of Monkey's Audio, WavPack and Musepack files, found through the 32-byte footer at
// the very end of the file. A file without a valid footer goes on to the ID3 readers.
#include <cstring>

#include "tags/file_region.h"
#include "tags/readers.h"

namespace {

constexpr uint32_t kFooter = 32;
constexpr uint32_t kItemHeader = 8;  // value length and item flags

// The items from the tag's start: value length, flags, key with its NUL, value.
void ParseApeItems(const FileRegion& tag, uint32_t count, TagFieldSet& fields) {
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t valueLength, nul;
        if (!GetU32LE(tag, at, &valueLength) || !HasBytes(tag, at, kItemHeader)) return;
        uint32_t key = at + kItemHeader;
        if (!FindByte(tag, key, 0, &nul)) return;
        uint32_t keyLength = nul - key;
        // An item with neither key nor value is none: it is the empty rest of a tag that claims
        // more than its items fill, and walking it nine bytes at a time would read all
        // of it for as many items as the footer claims.
        if (keyLength == 0 && valueLength == 0) return;
        FileRegion value;
        if (!SubRegion(tag, key + keyLength + 1, valueLength, &value)) return;
        // A key shorter than four letters holds its NUL among them and matches neither.
        if (keyLength >= 4 && FoldedFourCcAt(tag, key, "titl")) {
            DecodeUtf8Region(value, fields.Title);
        } else if (keyLength >= 4 && FoldedFourCcAt(tag, key, "arti")) {
            DecodeUtf8Region(value, fields.Artist);
        }
        at = key + keyLength + 1 + valueLength;
    }
}

}  // namespace

bool ProbeApe(FileWindow& window, ProbeBuffer& head) {
    return ReadHead(window, head, 4) && (std::memcmp(head.bytes, "MAC ", 4) == 0 ||
                                         std::memcmp(head.bytes, "wvpk", 4) == 0 ||
                                         std::memcmp(head.bytes, "MPCK", 4) == 0);
}

ChainStep ReadApeTags(FileWindow& window, const ProbeBuffer&, TagFieldSet& fields) {
    const uint64_t size = window.file.size;
    if (size < kFooter) return ChainStep::FallThrough;
    uint8_t bytes[kFooter];
    if (!SeekTo(window, size - kFooter) || !ReadHere(window, bytes, kFooter)) return ChainStep::FallThrough;
    ByteView footer{bytes, kFooter};
    uint32_t tagSize, count;
    GetU32LE(footer, 12, &tagSize);
    GetU32LE(footer, 16, &count);
    if (std::memcmp(bytes, "APETAGEX", 8) != 0 || count == 0 || tagSize <= kFooter) return ChainStep::FallThrough;
    // A tag larger than the file is not read, as for a footer that fails.
    if (tagSize > size) return ChainStep::FallThrough;
    FileRegion tag;
    if (!SeekTo(window, size - tagSize) || !OpenRegion(window, tagSize, &tag)) return ChainStep::FallThrough;
    ParseApeItems(tag, count, fields);
    return ChainStep::End;
}
