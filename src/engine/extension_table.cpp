#include "engine/extension_table.h"

#include "engine/music_extensions.h"
#include "engine/text.h"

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
    for (const Char* extension : kMusicExtensions) {
        if (platform::CompareNoCase(name + dot, extension) == 0) return true;
    }
    return false;
}
