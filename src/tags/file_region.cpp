/*
 * Opens stretches of the file as regions and reads them through one shared window, so that a long
 * value is walked span by span. Copying, searching and skipping zeros loop over RegionSpan, which
 * refills the window where needed; a null span ends the loop and the rest counts as zeros. A
 * refill may move the window's bytes, so a span holds only until the next one.
 */
#include "tags/file_region.h"

#include <cstring>

bool OpenRegion(FileWindow& window, uint64_t declaredSize, FileRegion* region) {
    // Compared in 64 bits before the casts below narrow it: 0x100000010 would otherwise pass as
    // 16.
    if (declaredSize > RemainingBytes(window) || declaredSize > 0x7FFFFFFFu) return false;
    return OpenRegionHolding(window, uint32_t(declaredSize), uint32_t(declaredSize), region);
}

bool OpenRegionHolding(FileWindow& window, uint32_t declaredSize, uint32_t held, FileRegion* region) {
    if (!window.bytes) return false;
    *region = FileRegion{&window, window.position, declaredSize, held};
    // Moves by the declared size, not by held, so the reader may come to stand past the file's
    // end.
    window.position += declaredSize;
    // The region's first window is read now: a region whose start cannot be read is not opened.
    if (held == 0 || HeldBytes(window, region->start, held < kWindowSize ? held : kWindowSize)) return true;
    return FillWindow(window, region->start, held) >= 0;
}

const uint8_t* RegionSpan(const FileRegion& region, uint32_t at, uint32_t* count) {
    FileWindow& window = *region.window;
    uint64_t offset = region.start + at;
    // Needs at below held, or the subtraction wraps.
    uint32_t wanted = region.held - at;
    const uint8_t* held = HeldBytes(window, offset, 1);
    if (!held) {
        if (FillWindow(window, offset, wanted) <= 0) return nullptr;
        held = HeldBytes(window, offset, 1);
    }
    // The window may run on past the region: with 100 bytes left in it and 30 in the region, count
    // becomes 30.
    uint32_t inWindow = window.length - uint32_t(offset - window.start);
    *count = inWindow < wanted ? inWindow : wanted;
    return held;
}

void CopyRegionThroughWindow(const FileRegion& region, uint32_t at, uint32_t count, uint8_t* out) {
    while (count > 0 && at < region.held) {
        uint32_t spanLength;
        const uint8_t* span = RegionSpan(region, at, &spanLength);
        if (!span) break;
        uint32_t n = count < spanLength ? count : spanLength;
        std::memcpy(out, span, n);
        out += n, at += n, count -= n;
    }
    // Here count is what was not copied: of 10 bytes with 6 held, the last 4 become zeros.
    std::memset(out, 0, count);
}

bool FindByteThroughWindow(const FileRegion& region, uint32_t from, uint8_t byte, uint32_t* found) {
    uint32_t at = from;
    while (at < region.held) {
        uint32_t count;
        const uint8_t* span = RegionSpan(region, at, &count);
        if (!span) break;
        if (const void* hit = std::memchr(span, byte, count)) {
            *found = at + uint32_t(static_cast<const uint8_t*>(hit) - span);
            return true;
        }
        at += count;
    }
    // What the file does not hold reads as zeros.
    if (byte != 0 || at >= region.size) return false;
    *found = at;
    return true;
}

uint32_t SkipZeros(const FileRegion& region, uint32_t from) {
    uint32_t at = from;
    while (at < region.held) {
        uint32_t count;
        const uint8_t* span = RegionSpan(region, at, &count);
        if (!span) break;
        uint32_t k = 0;
        // With the first nonzero byte at 13, the words stop at k = 8 and the byte loop goes on to
        // 13.
        for (uint64_t word = 0; count - k >= 8; k += 8) {
            std::memcpy(&word, span + k, 8);
            if (word != 0) break;
        }
        while (k < count && span[k] == 0) ++k;
        if (k < count) return at + k;
        at += count;
    }
    return region.size;
}

void TakeValue(const FileRegion& value, ValueBytes* out) {
    // Bytes past count stay unset, so decoders are given count with them.
    out->count = value.size < kValueWindow ? value.size : kValueWindow;
    CopyRegion(value, 0, out->count, out->bytes);
}

void DecodeUtf8Region(const FileRegion& value, Char* field) {
    ValueBytes text;
    TakeValue(value, &text);
    DecodeUtf8Field(text.bytes, text.count, field);
}

void DecodeCp1251Region(const FileRegion& value, Char* field) {
    ValueBytes text;
    TakeValue(value, &text);
    DecodeCp1251Field(text.bytes, text.count, field);
}
