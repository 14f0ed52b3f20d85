// Building binary fixtures in tests: numbers in either byte order, appended to std::string.
#pragma once

#include <cstdint>
#include <string>

inline std::string Be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
inline std::string Be24(uint32_t v) { return {char(v >> 16), char(v >> 8), char(v)}; }
inline std::string Le16(uint32_t v) { return {char(v), char(v >> 8)}; }
inline std::string Le32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
inline std::string Le64(uint64_t v) { return Le32(uint32_t(v)) + Le32(uint32_t(v >> 32)); }
inline std::string Byte(uint32_t v) { return std::string(1, char(v)); }
inline std::string Zeros(size_t n) { return std::string(n, '\0'); }
// ASCII text as UTF-16 little-endian bytes.
inline std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += Le16(uint8_t(c));
    return out;
}
