#include "cli/report_text.h"

#include <cstdio>

#include "platform/platform.h"
#include "text/utf16.h"
#include "text/utf8.h"

namespace {

void AppendEscape(std::string& out, const char* form, uint32_t value) {
    char escape[12];
    std::snprintf(escape, sizeof escape, form, unsigned(value));
    out += escape;
}

// True when the character at `at` is printed as an escape.
bool PrintedAsEscape(const Char* at) {
    const uint32_t code = CodePointAt(at);
    if (code >= 0x20 && code < 0x7F) return false;
    if (code == u'\r' && at[1] == u'\n') return false;
    return (code >= 0xDC80 && code <= 0xDCFF) || IsSurrogate(code) || IsControlCode(code);
}

// True when the text at `at` reads as what follows the backslash of an escape: x and two, or u
// and four, of the digits the escapes are written with.
bool ReadsAsEscape(const Char* at) {
    const uint32_t digits = *at == u'x' ? 2 : *at == u'u' ? 4 : 0;
    for (uint32_t k = 1; k <= digits; ++k)
        if (!((at[k] >= u'0' && at[k] <= u'9') || (at[k] >= u'A' && at[k] <= u'F'))) return false;
    return digits != 0;
}

// How many backslashes stand for the run of `count` of them at `at`. Where a name may hold one
// (POSIX), each is written as two, so that no name reads as another's escape. On Windows a
// backslash can only be a path's separator and is written as it is, but for a run before an
// escape or before text that reads as one ("uD800"): that run is written twice as long, so that
// an odd run before such text starts an escape and an even one does not.
uint32_t WrittenBackslashes(const Char* at, uint32_t count) {
    if (platform::kPathSeparator != u'\\') return 2 * count;
    const Char* next = at + count;
    return ReadsAsEscape(next) || (*next != 0 && PrintedAsEscape(next)) ? 2 * count : count;
}

}  // namespace

void PrintableReport(const Char* text, std::string* out) {
    out->clear();
    for (const Char* at = text; *at; at += CharacterUnits(at)) {
        uint32_t code = CodePointAt(at);
        if (code == u'\\') {
            uint32_t count = 1;
            while (at[count] == u'\\') ++count;
            out->append(WrittenBackslashes(at, count), '\\');
            at += count - 1;
        } else if (code >= 0x20 && code < 0x7F) {
            *out += char(code);
        } else if (code == u'\r' && at[1] == u'\n') {
            *out += '\n';
            ++at;
        } else if (code >= 0xDC80 && code <= 0xDCFF) {
            AppendEscape(*out, "\\x%02X", code - 0xDC00);  // a byte of a name that is not UTF-8
        } else if (IsSurrogate(code)) {
            AppendEscape(*out, "\\u%04X", code);
        } else if (IsControlCode(code)) {
            AppendEscape(*out, code < 0x80 ? "\\x%02X" : "\\u%04X", code);
        } else {
            uint8_t bytes[4];
            out->append(reinterpret_cast<const char*>(bytes), EncodeUtf8(code, bytes));
        }
    }
}

bool PrintsAsItIs(const std::string& utf8) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    std::u16string units(utf8.size() + 1, u'\0');
    units.resize(Utf8ToUtf16(bytes, uint32_t(utf8.size()), &units[0], uint32_t(units.size()), InvalidUtf8::EscapeBytes));
    for (const Char* at = units.c_str(); *at; at += CharacterUnits(at))
        if (PrintedAsEscape(at) || *at == u'\r' || *at == u'\n') return false;
    return true;
}

std::string PrintableMessage(const std::string& utf8) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    std::u16string units(utf8.size() + 1, u'\0');  // never more units than bytes
    units.resize(Utf8ToUtf16(bytes, uint32_t(utf8.size()), &units[0], uint32_t(units.size()), InvalidUtf8::EscapeBytes));
    std::string out;
    PrintableReport(units.c_str(), &out);
    return out;
}
