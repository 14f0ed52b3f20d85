#include "engine/extension_match.h"

#include "engine/music_extensions.h"

bool HasMusicExtension(const Char* name) {
    const Char* extension = FindExtension(name);
    if (*extension == 0) return false;
    // In table order; the first equal entry makes the name match.
    for (const Char* entry : kMusicExtensions) {
        if (platform::CompareNoCase(extension, entry) == 0) return true;
    }
    return false;
}

bool IsMusicName(const Char* name, bool skipDotNames) {
    if (!HasMusicExtension(name)) return false;
    return !(skipDotNames && name[0] == u'.');
}
