// Conversions between the code pages the program meets in files and UTF-16, with the results
// that MultiByteToWideChar gives with flags 0 on Windows and WideCharToMultiByte without
// best-fit replacements, so that both builds give the same names.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace codepages {

// MultiByteToWideChar(65001, 0, bytes, count, out, capacity): the count of units written,
// or with capacity 0 the count needed; 0 when it does not fit. Never writes more than capacity.
uint32_t Utf8ToUtf16(const uint8_t* bytes, uint32_t count, Char* out, uint32_t capacity);
// The same with code page 1251 (Windows-1251).
uint32_t Cp1251ToUtf16(const uint8_t* bytes, uint32_t count, Char* out, uint32_t capacity);
// WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, text, count, out, capacity, NULL, NULL): a
// character without a Windows-1251 form of its own (a look-alike does not count, nor does a
// surrogate) becomes "?". Same counting rules as above.
uint32_t Utf16ToCp1251(const Char* text, uint32_t count, uint8_t* out, uint32_t capacity);

}  // namespace codepages
