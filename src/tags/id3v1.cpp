// The ID3v1 trailer: the last 128 bytes of the file. It only fills a field that the ID3v2 tags
// left empty, so their values win.
#include <cstring>

#include "tags/readers.h"

namespace {

constexpr uint32_t kTrailerSize = 128;
constexpr uint32_t kTextSize = 30;

// The length of the text without the NULs and blanks that pad it.
uint32_t TrimmedLength(const uint8_t* text) {
    uint32_t length = kTextSize;
    while (length > 0 && (text[length - 1] == 0x00 || text[length - 1] == 0x20)) --length;
    return length;
}

void FillIfEmpty(const uint8_t* text, Char* field) {
    if (field[0] == 0) DecodeCp1251Field(text, TrimmedLength(text), field);
}

}  // namespace

// A file shorter than a trailer has none; the reader itself looks for the "TAG" mark.
bool ProbeId3v1(FileWindow& window, ProbeBuffer&) { return window.file.size >= kTrailerSize; }

ChainStep ReadId3v1Tags(FileWindow& window, const ProbeBuffer&, TagFieldSet& fields) {
    // The trailer only fills empty fields: with both filled there is nothing to read it for.
    if (fields.Title[0] != 0 && fields.Artist[0] != 0) return ChainStep::End;
    uint8_t trailer[kTrailerSize];
    if (!SeekTo(window, window.file.size - kTrailerSize) || !ReadHere(window, trailer, kTrailerSize) ||
        std::memcmp(trailer, "TAG", 3) != 0)
        return ChainStep::End;
    FillIfEmpty(trailer + 3, fields.Title);
    FillIfEmpty(trailer + 33, fields.Artist);
    return ChainStep::End;
}
