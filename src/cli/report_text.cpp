#include "cli/report_text.h"

#include <cstdio>

#include "text/utf16.h"
#include "text/utf8.h"

namespace {

void AppendEscape(std::string& out, const char* form, uint32_t value) {
    char escape[12];
    std::snprintf(escape, sizeof escape, form, unsigned(value));
    out += escape;
}

}  // namespace

void PrintableReport(const Char* text, std::string* out) {
    out->clear();
    for (const Char* at = text; *at; at += CharacterUnits(at)) {
        uint32_t code = CodePointAt(at);
        if (code >= 0x20 && code < 0x7F) {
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

std::string PrintableMessage(const std::string& utf8) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    std::u16string units(utf8.size() + 1, u'\0');  // never more units than bytes
    units.resize(Utf8ToUtf16(bytes, uint32_t(utf8.size()), &units[0], uint32_t(units.size()), InvalidUtf8::EscapeBytes));
    std::string out;
    PrintableReport(units.c_str(), &out);
    return out;
}
