// The code-page conversions done by the system's own converters.
#include <windows.h>

#include "platform/codepages.h"
#include "platform/wide_text_win32.h"

namespace codepages {
namespace {

constexpr uint32_t kLargestCount = 0x7FFFFFFF;  // the converters take their counts as int

int Capacity(uint32_t capacity) { return int(capacity > kLargestCount ? kLargestCount : capacity); }

uint32_t ToUtf16(UINT codePage, const uint8_t* bytes, uint32_t count, Char* out, uint32_t capacity) {
    if (count == 0 || count > kLargestCount) return 0;
    int length = MultiByteToWideChar(codePage, 0, reinterpret_cast<LPCCH>(bytes), int(count),
                                     capacity ? W(out) : nullptr, Capacity(capacity));
    return length > 0 ? uint32_t(length) : 0;
}

}  // namespace

uint32_t Utf8ToUtf16(const uint8_t* bytes, uint32_t count, Char* out, uint32_t capacity) {
    return ToUtf16(CP_UTF8, bytes, count, out, capacity);
}

uint32_t Cp1251ToUtf16(const uint8_t* bytes, uint32_t count, Char* out, uint32_t capacity) {
    return ToUtf16(1251, bytes, count, out, capacity);
}

// Without best-fit replacements (WC_NO_BEST_FIT_CHARS): a character with no Windows-1251 form of
// its own becomes "?", never a look-alike such as "e" for "é" or "/" for a full-width solidus.
// The playlist depends on it: a line must name its file, and the look-alike "Cafe.mp3" names no
// file (or another one) where "Café.mp3" lies, while the "?" tells the playlist to write the
// file's 8.3 alias instead.
uint32_t Utf16ToCp1251(const Char* text, uint32_t count, uint8_t* out, uint32_t capacity) {
    if (count == 0 || count > kLargestCount) return 0;
    int length = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, W(text), int(count),
                                     capacity ? reinterpret_cast<LPSTR>(out) : nullptr, Capacity(capacity),
                                     nullptr, nullptr);
    return length > 0 ? uint32_t(length) : 0;
}

}  // namespace codepages
