// The system's text for an error code, the same on every system: the platform's own words,
// without the line end Windows puts after them.
#include <string>

#include "cli/console_system.h"
#include "platform/platform.h"
#include "text/utf8.h"

namespace console {

std::string SystemText(uint32_t code) {
    Char text[platform::kPathCapacity];
    uint32_t length = platform::ErrorText(code, text, platform::kPathCapacity);
    while (length > 0 && (text[length - 1] == u'\r' || text[length - 1] == u'\n' || text[length - 1] == u' ')) --length;
    if (length == 0) return "error code " + std::to_string(code);
    std::string bytes(size_t(length) * 3, '\0');
    bytes.resize(Utf16ToUtf8(text, length, reinterpret_cast<uint8_t*>(&bytes[0]), uint32_t(bytes.size()), InvalidUtf8::Replace));
    return bytes;
}

}  // namespace console
