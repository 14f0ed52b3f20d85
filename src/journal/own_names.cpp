/*
 * Makes names around four hex digits and recognizes such names by their form. The makers try up to
 * 64 numbers from a clock-seeded generator against the current folder, so the right folder must be
 * current by then. They create nothing, so a name found free can be taken before the caller uses
 * it.
 */
#include "journal/own_names.h"

#include <algorithm>
#include <cstring>

#include "text/text.h"

std::u16string FreeOwnName(const Char* start, const Char* end, bool smallDigits,
                           const std::vector<std::u16string>& chosen) {
    const char* digits = smallDigits ? kSmallHexDigits : kCapitalHexDigits;
    uint32_t number = uint32_t(platform::TimeStampCounter() ^ platform::MonotonicMicroseconds());
    for (uint32_t attempt = 0; attempt < 64; ++attempt, number = number * 1103515245u + 12345u) {
        std::u16string name = start;
        // The digits are the upper 16 bits of number: 0x1A2B3C4D gives 1A2B.
        for (int shift = 28; shift >= 16; shift -= 4) name += Char(digits[number >> shift & 0xF]);
        name += end;
        if (std::find(chosen.begin(), chosen.end(), name) == chosen.end() &&
            platform::MemberKind(name.c_str()) == platform::Member::None)
            return name;
    }
    return std::u16string();
}

bool IsOwnName(const std::u16string& name, const Char* start, const Char* end, const char* digits, bool dashes) {
    const std::u16string head(start), tail(end);
    // The length is tested first, so that start and end cannot overlap and the subtraction cannot
    // wrap.
    if (name.size() < head.size() + 4 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    // strchr finds the terminator when asked for a NUL and narrows its argument to a char: without
    // the range test U+0141 would pass as 'A' (0x41).
    for (size_t k = head.size(); k < head.size() + 4; ++k)
        if (name[k] == 0 || name[k] > 0x7F || !std::strchr(digits, int(name[k]))) return false;
    for (size_t k = head.size() + 4; k < name.size() - tail.size(); ++k)
        if (!dashes || name[k] != u'-') return false;
    return true;
}

bool IsNumberedName(const std::u16string& name) {
    return IsOwnName(name, kNumberedNameStart, u"", kCapitalHexDigits, true);
}

bool IsFillerName(const std::u16string& name) {
    return IsOwnName(name, kFillerNameStart, kFillerNameEnd, kSmallHexDigits, true);
}

std::u16string FreeNumberedCopyName() {
    uint32_t number = uint32_t(platform::TimeStampCounter());
    for (uint32_t attempt = 0; attempt < 64; ++attempt, number = number * 1103515245u + 12345u) {
        std::u16string name = kNumberedNameStart;
        // Here the lower 16 bits serve; the generator takes them through all 65536 values before
        // one repeats, so the 64 tries differ.
        for (int shift = 12; shift >= 0; shift -= 4) name += Char(kCapitalHexDigits[number >> shift & 0xF]);
        name += kNumberedCopyEnd;
        if (platform::MemberKind(name.c_str()) == platform::Member::None) return name;
    }
    return std::u16string();
}

void AppendPlaylistPartName(Char* path, uint32_t capacity, uint32_t number) {
    TextAppend(path, capacity, kNumberedNameStart);
    TextAppendUnsigned(path, capacity, number, 4);
    TextAppend(path, capacity, kPlaylistPartEnd);
}
