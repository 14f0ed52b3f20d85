// The INFO list of a WAVE file: entries of id, size and UTF-8 text, with zero pad bytes between.
#include "tags/riff.h"

void ParseInfoList(const ByteView& list, TagFieldSet& fields) {
    uint32_t at = 4;  // after the list type
    while (at < list.size) {
        if (list.data[at] == 0) {
            ++at;
            continue;
        }
        uint32_t size;
        ByteView text;
        if (!HasBytes(list, at, 8) || !GetU32LE(list, at + 4, &size)) return;
        if (!SubView(list, at + 8, size, &text)) return;
        if (FoldedFourCcMatch(list.data + at, "iart")) DecodeUtf8Field(text.data, text.size, fields.Artist);
        if (FoldedFourCcMatch(list.data + at, "inam")) DecodeUtf8Field(text.data, text.size, fields.Title);
        // An odd size is followed by a pad byte, which the zero-byte step passes over.
        at += 8 + size;
    }
}
