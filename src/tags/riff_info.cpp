// The INFO list of a WAVE file: entries of id, size and UTF-8 text, with zero pad bytes between.
#include "tags/riff.h"

namespace {

// Zero bytes between the entries are pad bytes: one after a text of odd size, a few where a
// writer aligns its entries further. A run of a window (64 KB) or more is the empty rest of a
// list that claims more than its entries fill (room left for later edits, or a claim of 2 GB over a sparse file),
// and ends the list: passing over it would read every byte of it, so that the time of the read
// would follow the list's claim instead of its entries.
constexpr uint32_t kLongestPadRun = kWindowSize;

}  // namespace

void ParseInfoList(const FileRegion& list, TagFieldSet& fields) {
    uint32_t at = 4;  // after the list type
    while (at < list.size) {
        const uint32_t rest = list.size - at;
        FileRegion pad;
        SubRegion(list, at, rest < kLongestPadRun ? rest : kLongestPadRun, &pad);
        const uint32_t zeros = SkipZeros(pad, 0);
        if (zeros == pad.size) return;
        at += zeros;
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
