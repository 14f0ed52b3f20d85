// The INFO list of a WAVE file: entries of id, size and UTF-8 text, with zero pad bytes between.
#include "tags/riff.h"

void ParseInfoList(const FileRegion& list, TagFieldSet& fields) {
    uint32_t at = 4;  // after the list type
    while (at < list.size) {
        // Zero bytes between the entries are pad bytes.
        at = SkipZeros(list, at);
        if (at >= list.size) return;
        uint32_t size;
        FileRegion text;
        if (!HasBytes(list, at, 8) || !GetU32LE(list, at + 4, &size)) return;
        if (!SubRegion(list, at + 8, size, &text)) return;
        if (FoldedFourCcAt(list, at, "iart")) DecodeUtf8Region(text, fields.Artist);
        if (FoldedFourCcAt(list, at, "inam")) DecodeUtf8Region(text, fields.Title);
        // An odd size is followed by a pad byte, which the zero-byte step passes over.
        at += 8 + size;
    }
}
