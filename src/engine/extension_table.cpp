#include "engine/extension_table.h"

namespace {
// In table order; the first equal entry makes the name match.
const Char* const ExtensionTable[] = {
    u".mp3", u".ogg", u".ape", u".flac", u".aac", u".m4a", u".wav",
    u".wma", u".ac3", u".opus", u".wv", u".aiff", u".mpc", u".dsf",
    u".tta", u".m4r", u".alac", u".mqa", u".mlp", u".m4b", u".m4p",
};
}  // namespace

bool HasMusicExtension(const Char* name) {
    const Char* extension = FindExtension(name);
    if (*extension == 0) return false;
    for (const Char* entry : ExtensionTable) {
        if (platform::CompareNoCase(extension, entry) == 0) return true;
    }
    return false;
}
