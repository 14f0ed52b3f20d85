// FLAC and Ogg comments: the comment block of a FLAC file or the comment header on page 1 of an
// Ogg stream, opened as one region and handed to the one Vorbis comment parse.
#include "tags/vorbis.h"

#include <cstring>

#include "tags/readers.h"

namespace {

constexpr uint32_t kFlacVorbisComment = 4;
constexpr uint32_t kOggPageHeader = 27;

// KEY=value: the target's value is everything after the first "=".
void StoreComment(const FileRegion& text, TagFieldSet& fields) {
    Char* target = FoldedFourCcAt(text, 0, "titl")   ? fields.Title
                   : FoldedFourCcAt(text, 0, "arti") ? fields.Artist
                                                     : nullptr;
    uint32_t equals;
    FileRegion value;
    if (!target || !FindByte(text, 0, '=', &equals)) return;
    SubRegion(text, equals + 1, text.size - equals - 1, &value);
    DecodeUtf8Region(value, target);
}

bool IsLastFlacBlock(const uint8_t* header) { return (header[0] & 0x80) != 0; }
uint32_t FlacBlockLength(const uint8_t* header) {
    return uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
}

// Parses the comment block whose header was just read; the chain then ends.
ChainStep ReadFlacComments(FileWindow& window, uint32_t length, TagFieldSet& fields) {
    FileRegion block;
    if (OpenRegion(window, length, &block)) ParseVorbisComments(block, 0, fields);
    return ChainStep::End;
}

// Page 1's body holds the comment header of a Vorbis or an Opus stream.
void ParseOggCommentPage(const FileRegion& body, TagFieldSet& fields) {
    static const uint8_t vorbis[7] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    if (RegionMatches(body, 0, vorbis, 7)) {
        ParseVorbisComments(body, 7, fields);
    } else if (HasFourCc(body, 0, "Opus") && HasFourCc(body, 4, "Tags")) {
        ParseVorbisComments(body, 8, fields);
    }
}

}  // namespace

void ParseVorbisComments(const FileRegion& block, uint32_t start, TagFieldSet& fields) {
    uint32_t vendorLength, count;
    if (!GetU32LE(block, start, &vendorLength)) return;
    if (!HasBytes(block, start + 4, vendorLength)) return;
    uint32_t at = start + 4 + vendorLength;
    if (!GetU32LE(block, at, &count)) return;
    at += 4;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length;
        FileRegion text;
        if (!GetU32LE(block, at, &length) || !SubRegion(block, at + 4, length, &text)) return;
        StoreComment(text, fields);
        at += 4 + length;
    }
}

bool ProbeFlac(FileWindow& window, ProbeBuffer& head) {
    return ReadHead(window, head, 8) && std::memcmp(head.bytes, "fLaC", 4) == 0;
}

ChainStep ReadFlacTags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields) {
    const uint8_t* first = head.bytes + 4;
    if (IsLastFlacBlock(first)) return ChainStep::End;
    if (!SeekTo(window, 8 + uint64_t(FlacBlockLength(first)))) return ChainStep::FallThrough;
    for (;;) {
        uint8_t header[4];
        // A header of four zero bytes (a second, empty STREAMINFO block) is none: the zeros
        // that fill a file past its blocks end the walk, which would otherwise read them four
        // bytes at a time to the end of the file.
        if (!ReadHere(window, header, 4) || (header[0] | header[1] | header[2] | header[3]) == 0) return ChainStep::End;
        if ((header[0] & 0x7F) == kFlacVorbisComment) return ReadFlacComments(window, FlacBlockLength(header), fields);
        if (IsLastFlacBlock(header)) return ChainStep::End;
        if (!SeekBy(window, FlacBlockLength(header))) return ChainStep::End;
    }
}

bool ProbeOgg(FileWindow& window, ProbeBuffer& head) {
    return ReadHead(window, head, kOggPageHeader) && std::memcmp(head.bytes, "OggS", 4) == 0;
}

ChainStep ReadOggTags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields) {
    uint8_t page[kOggPageHeader];
    std::memcpy(page, head.bytes, kOggPageHeader);
    // The probe has read the first page header; its segment table follows it.
    if (!SeekTo(window, kOggPageHeader)) return ChainStep::End;
    for (;;) {
        if (std::memcmp(page, "OggS", 4) != 0) return ChainStep::FallThrough;
        uint8_t lacing[255];
        uint32_t segments = page[26], body = 0;
        if (!ReadHere(window, lacing, segments)) return ChainStep::End;
        for (uint32_t i = 0; i < segments; ++i) body += lacing[i];
        uint32_t sequence;
        GetU32LE(ByteView{page, kOggPageHeader}, 18, &sequence);
        if (sequence == 1) {
            FileRegion block;
            if (OpenRegion(window, body, &block)) ParseOggCommentPage(block, fields);
            return ChainStep::End;
        }
        if (!SeekBy(window, body)) return ChainStep::End;
        if (!ReadHere(window, page, kOggPageHeader)) return ChainStep::End;
    }
}
