// The INFO list of a WAVE file: entries of id, size and UTF-8 text, with zero pad bytes between.
#include "tags/riff.h"

void ParseInfoList(const FileRegion& list, TagFieldSet& fields) {
    uint32_t at = 4;  // after the list type
    while (at < list.size) {
        // Zero bytes between the entries are pad bytes.
        at = SkipZeros(list, at);
        if (at >= list.size) return;
        uint32_t size;
        uint8_t id[4];
        FileRegion text;
        if (!HasBytes(list, at, 8) || !GetU32LE(list, at + 4, &size)) return;
        if (!SubRegion(list, at + 8, size, &text)) return;
        CopyRegion(list, at, 4, id);
        if (FoldedFourCcMatch(id, "iart")) DecodeUtf8Region(text, fields.Artist);
        if (FoldedFourCcMatch(id, "inam")) DecodeUtf8Region(text, fields.Title);
        // An odd size is followed by a pad byte, which the zero-byte step passes over.
        at += 8 + size;
    }
}
