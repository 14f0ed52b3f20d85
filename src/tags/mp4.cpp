// MP4 boxes: Title and Artist from the item list at moov / udta / meta / ilst. Only the first
// "moov" box is parsed, as a region of the file; everything before it is passed over by seeks.
#include <cstring>

#include "tags/file_region.h"
#include "tags/readers.h"

namespace {

constexpr uint32_t kBoxHeader = 8;
constexpr char kTitleItem[4] = {char(0xA9), 'n', 'a', 'm'};
constexpr char kArtistItem[4] = {char(0xA9), 'A', 'R', 'T'};

bool IsType(const FileRegion& moov, uint32_t at, const char* type) { return HasFourCc(moov, at + 4, type); }

// The header of the box at `at`, when it lies inside the moov body. A size below the header's
// own (0: to the end of the file, 1: a 64-bit size follows) is not interpreted and ends the walk.
bool BoxAt(const FileRegion& moov, uint32_t at, uint32_t* size) {
    return HasBytes(moov, at, kBoxHeader) && GetU32BE(moov, at, size) && *size >= kBoxHeader;
}

// The box that follows a box of `size` at `at`: only while its header ends before the moov body end.
bool NextBox(const FileRegion& moov, uint32_t at, uint32_t size, uint32_t* next) {
    uint64_t following = uint64_t(at) + size;
    if (following >= moov.size || moov.size - following <= kBoxHeader) return false;
    *next = uint32_t(following);
    return true;
}

// Looks for a box of `type` from `at` on, bounded by the moov body end alone; gives its start.
bool ScanFor(const FileRegion& moov, uint32_t at, const char* type, uint32_t* found) {
    for (;;) {
        uint32_t size;
        if (!BoxAt(moov, at, &size)) return false;
        if (HasFourCc(moov, at + 4, type)) {
            *found = at;
            return true;
        }
        if (!NextBox(moov, at, size, &at)) return false;
    }
}

// Reads the value of the item at `at` when its first child is a "data" box; gives the position
// after that child, or false when the walk cannot go on.
bool ReadItem(const FileRegion& moov, uint32_t at, Char* target, uint32_t* next) {
    uint32_t child = at + kBoxHeader;
    uint32_t childSize;
    if (!BoxAt(moov, child, &childSize)) return false;
    if (HasFourCc(moov, child + 4, "data") && childSize > 16) {
        FileRegion value;
        if (!SubRegion(moov, child + 16, childSize - 16, &value)) return false;
        DecodeUtf8Region(value, target);
    }
    return NextBox(moov, child, childSize, next);
}

// The items of the list whose body begins at `at`.
void WalkItems(const FileRegion& moov, uint32_t at, TagFieldSet& fields) {
    for (;;) {
        uint32_t size;
        if (!BoxAt(moov, at, &size)) return;
        Char* target = IsType(moov, at, kTitleItem)    ? fields.Title
                       : IsType(moov, at, kArtistItem) ? fields.Artist
                                                       : nullptr;
        bool more = target ? ReadItem(moov, at, target, &at) : NextBox(moov, at, size, &at);
        if (!more) return;
    }
}

// The moov / udta / meta / ilst path inside the moov body; false when a step is missing.
bool ReadMoovBody(const FileRegion& moov, TagFieldSet& fields) {
    uint32_t udta, meta, ilst;
    if (!ScanFor(moov, 0, "udta", &udta)) return false;
    if (!ScanFor(moov, udta + kBoxHeader, "meta", &meta)) return false;
    // The meta box's version and flags are passed over unread.
    if (!ScanFor(moov, meta + kBoxHeader + 4, "ilst", &ilst)) return false;
    WalkItems(moov, ilst + kBoxHeader, fields);
    return true;
}

}  // namespace

bool ProbeMp4(FileWindow&, ProbeBuffer& head) {
    return head.length >= 10 && std::memcmp(head.bytes + 4, "ftyp", 4) == 0;
}

ChainStep ReadMp4Tags(FileWindow& window, const ProbeBuffer&, TagFieldSet& fields) {
    if (!SeekTo(window, 0)) return ChainStep::FallThrough;
    for (;;) {
        uint8_t header[kBoxHeader];
        if (!ReadHere(window, header, kBoxHeader)) return ChainStep::FallThrough;
        ByteView view{header, kBoxHeader};
        uint32_t size;
        GetU32BE(view, 0, &size);
        // Sizes 0 (to the end of the file) and 1 (64-bit size) are not followed.
        if (size < kBoxHeader) return ChainStep::FallThrough;
        if (HasFourCc(view, 4, "moov")) {
            FileRegion moov;
            if (!OpenRegion(window, size - kBoxHeader, &moov)) return ChainStep::FallThrough;
            return ReadMoovBody(moov, fields) ? ChainStep::End : ChainStep::FallThrough;
        }
        if (!SeekBy(window, size - kBoxHeader)) return ChainStep::FallThrough;
    }
}
