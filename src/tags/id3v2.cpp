// ID3v2 tags at the start of a file (ID3v2.2, 2.3 and 2.4) or at the metadata position that a
// DSF header names (2.3 and 2.4). The frames "TIT2"/"TPE1" and "TT2"/"TP1" give Title and Artist;
// the walk goes on to the end of the tag, so a later frame replaces an earlier one.
#include <cstring>

#include "tags/id3_frame_id.h"
#include "tags/id3v2_body.h"
#include "tags/id3v2_text.h"
#include "tags/readers.h"

namespace {

constexpr uint32_t kTagHeaderSize = 10;
constexpr uint32_t kDsfHeaderSize = 28;

struct FrameLayout {
    Id3v2Version version;
    uint32_t idLength;    // identifier bytes, and as many size bytes after them
    uint32_t headerSize;  // identifier, size and (ID3v2.3, 2.4) two flag bytes
    const char* artistId;
    const char* titleId;
};

const FrameLayout kId3v23Frames = {Id3v2Version::V23, 4, 10, "TPE1", "TIT2"};
const FrameLayout kId3v22Frames = {Id3v2Version::V22, 3, 6, "TP1", "TT2"};

// True when count identifier bytes start at `at`; bytes past the tag's end never count.
bool IdentifierAt(const FileRegion& body, uint64_t at, uint32_t count) {
    if (at > body.size || body.size - at < count) return false;
    for (uint32_t k = 0; k < count; ++k)
        if (!IsFrameIdByte(RegionByte(body, uint32_t(at + k)))) return false;
    return true;
}

// Shifts in the whole of each byte: a byte of 0x80 or more is not masked.
uint32_t SevenBitValue(const uint8_t* bytes, uint32_t count) {
    uint32_t value = 0;
    for (uint32_t k = 0; k < count; ++k) value = value << 7 | bytes[k];
    return value;
}

uint32_t PlainValue(const uint8_t* bytes, uint32_t count) {
    uint32_t value = 0;
    for (uint32_t k = 0; k < count; ++k) value = value << 8 | bytes[k];
    return value;
}

// ID3v2.4 writes seven-bit sizes and ID3v2.3 plain ones: a seven-bit size above 127 is taken
// when the frame it gives is followed by another frame's identifier, else the plain one. When
// that next frame would start too close to the tag's end for an identifier, the seven-bit size
// is taken: it is the one that keeps the frame inside the tag.
uint32_t FrameSize(const FileRegion& body, uint32_t at, const FrameLayout& layout) {
    uint8_t sizeBytes[4];
    CopyRegion(body, at + layout.idLength, layout.idLength, sizeBytes);
    uint32_t sevenBit = SevenBitValue(sizeBytes, layout.idLength);
    if (sevenBit <= 127) return sevenBit;
    uint64_t next = uint64_t(at) + layout.headerSize + sevenBit;
    uint32_t plain = PlainValue(sizeBytes, layout.idLength);
    if (next > body.size) return plain;
    if (body.size - next < layout.idLength) return sevenBit;
    return IdentifierAt(body, next, layout.idLength) ? sevenBit : plain;
}

Char* FieldFor(const FileRegion& body, uint32_t at, const FrameLayout& layout, TagFieldSet& fields) {
    uint8_t id[4];
    CopyRegion(body, at, layout.idLength, id);
    if (std::memcmp(id, layout.artistId, layout.idLength) == 0) return fields.Artist;
    if (std::memcmp(id, layout.titleId, layout.idLength) == 0) return fields.Title;
    return nullptr;
}

// Frames from the body's start until an invalid identifier or a frame that would run past the
// tag's end; every step moves forward by at least a frame header.
void WalkFrames(const FileRegion& body, const FrameLayout& layout, TagFieldSet& fields) {
    uint32_t at = 0;
    while (at < body.size && body.size - at >= layout.headerSize) {
        if (!IdentifierAt(body, at, layout.idLength)) return;
        uint32_t size = FrameSize(body, at, layout);
        if (size > body.size - at - layout.headerSize) return;
        if (Char* field = FieldFor(body, at, layout, fields))
            DecodeId3v2Text(body, at + layout.headerSize, size, layout.version, field);
        at += layout.headerSize + size;
    }
}

// Reads the 10-byte tag header at the current position into head; true when it begins with
// "ID3" and one of the two versions.
bool ReadTagHeader(FileWindow& window, ProbeBuffer& head, uint8_t version, uint8_t otherVersion) {
    std::memset(head.bytes, 0, sizeof head.bytes);
    ReadHeadHere(window, head, kTagHeaderSize);
    return head.length >= 4 && std::memcmp(head.bytes, "ID3", 3) == 0 &&
           (head.bytes[3] == version || head.bytes[3] == otherVersion);
}

// The metadata pointer of a DSF header, or 0 when the bytes are no DSF header.
uint64_t DsfMetadataPointer(const ProbeBuffer& head) {
    ByteView view{head.bytes, head.length};
    uint32_t chunkSize;
    uint64_t pointer;
    if (!HasFourCc(view, 0, "DSD ") || !GetU32LE(view, 4, &chunkSize) || chunkSize != kDsfHeaderSize) return 0;
    return GetU64LE(view, 20, &pointer) ? pointer : 0;
}

void ReadTagAndWalk(FileWindow& window, const ProbeBuffer& head, const FrameLayout& layout, TagFieldSet& fields) {
    FileRegion body;
    if (OpenId3v2Body(window, SevenBitValue(head.bytes + 6, 4), &body)) WalkFrames(body, layout, fields);
}

}  // namespace

bool ProbeId3v2(FileWindow& window, ProbeBuffer& head) {
    std::memset(head.bytes, 0, sizeof head.bytes);
    ReadHead(window, head, kDsfHeaderSize);
    uint64_t pointer = DsfMetadataPointer(head);
    // A pointer of 2^63 or more is a negative distance, which the seek refuses.
    if (pointer == 0 || !SeekTo(window, pointer)) SeekTo(window, 0);
    return ReadTagHeader(window, head, 3, 4);
}

ChainStep ReadId3v2Tags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields) {
    ReadTagAndWalk(window, head, kId3v23Frames, fields);
    return ChainStep::FallThrough;
}

bool ProbeId3v22(FileWindow& window, ProbeBuffer& head) {
    SeekTo(window, 0);
    return ReadTagHeader(window, head, 2, 2);
}

ChainStep ReadId3v22Tags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields) {
    ReadTagAndWalk(window, head, kId3v22Frames, fields);
    return ChainStep::FallThrough;
}
