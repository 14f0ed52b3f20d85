#include "platform/posix_names.h"

#include <errno.h>
#include <string.h>

#include "text/utf8.h"

namespace platform {

namespace {
// A name is bytes that need not be UTF-8: each byte that is not part of valid UTF-8 is kept as
// an escaped byte, so that every name the system gives names the same file again and no two
// names read alike.
constexpr InvalidUtf8 kNameRule = InvalidUtf8::EscapeBytes;
}  // namespace

bool ToSystemName(const Char* text, SystemName* out) {
    bool complete = false;
    uint32_t length = Utf16ToUtf8(text, kWholeText, reinterpret_cast<uint8_t*>(out->bytes),
                                  sizeof out->bytes - 1, kNameRule, &complete);
    out->bytes[length] = 0;
    if (!complete) errno = ENAMETOOLONG;
    return complete;
}

std::string ToUtf8(const Char* text) {
    // No character takes more than three bytes per unit.
    std::string out(3 * size_t(TextLength(text)), '\0');
    out.resize(Utf16ToUtf8(text, kWholeText, reinterpret_cast<uint8_t*>(&out[0]), uint32_t(out.size()), kNameRule));
    return out;
}

uint32_t NameToUtf8(const Char* name, uint8_t* out, uint32_t capacity) {
    return Utf16ToUtf8(name, kWholeText, out, capacity, kNameRule);
}

bool FromUtf8(const char* text, Char* buffer, uint32_t capacity, uint32_t* length) {
    if (capacity == 0) return false;
    uint32_t count = uint32_t(strlen(text));
    uint32_t units = 0;
    if (count > 0) {
        // Every byte gives at least one unit: none is a text that did not fit (a capacity of 0
        // units would only count them).
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
        if (capacity > 1) units = Utf8ToUtf16(bytes, count, buffer, capacity - 1, kNameRule);
        if (units == 0) return false;
    }
    buffer[units] = 0;
    if (length) *length = units;
    return true;
}

const bool kNamesAreBytes = true;
const bool kNamesIgnoreCase = false;

uint32_t NameUnitsOf(const Char* at) { return Utf8Length(at, kNameRule); }

}  // namespace platform
