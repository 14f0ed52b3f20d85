// Whether a name's extension is one of the music extensions that select a folder's files (the
// table itself is engine/music_extensions.h).
#pragma once

#include "platform/platform.h"

// True when the name's last dot (never its first character) starts an extension of the table,
// compared without regard to letter case.
bool HasMusicExtension(const Char* name);
// True when a file of this name is music: its extension is one of the table's, and it does not
// begin with a dot where skipDotNames leaves such names alone.
bool IsMusicName(const Char* name, bool skipDotNames);
