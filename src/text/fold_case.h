// Letter case folded for comparisons that ignore it: Latin and Cyrillic letters, which is what
// the names of a music folder hold.
#pragma once

#include <cstdint>
#include <string>

inline uint32_t FoldCase(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// A name with its letter case folded: the key under which names that differ only in case meet.
inline std::u16string FoldedName(const std::u16string& name) {
    std::u16string key = name;
    for (char16_t& unit : key) unit = char16_t(FoldCase(unit));
    return key;
}
