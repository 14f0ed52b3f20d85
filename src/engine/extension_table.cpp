#include "engine/extension_table.h"

#include "engine/text.h"

namespace {
// In table order; the first equal entry makes the name match.
const Char* const ExtensionTable[] = {
    u".mp3", u".ogg", u".ape", u".flac", u".aac", u".m4a", u".wav",
    u".wma", u".ac3", u".opus", u".wv", u".aiff", u".mpc", u".dsf",
    u".tta", u".m4r", u".alac", u".mqa", u".mlp", u".m4b", u".m4p",
};
}  // namespace

bool HasMusicExtension(const Char* name) {
    uint32_t length = TextLength(name);
    // Positions L-1 down to 1: a dot at position 0 starts no extension.
    uint32_t dot = length;
    for (uint32_t at = length; at-- > 1;) {
        if (name[at] == u'.') {
            dot = at;
            break;
        }
    }
    if (dot == length) return false;
    for (const Char* extension : ExtensionTable) {
        if (platform::CompareNoCase(name + dot, extension) == 0) return true;
    }
    return false;
}
