// What the benchmark's own programs share: which members of a folder the program would take.
#pragma once

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include "engine/music_extensions.h"

inline char16_t AsciiLower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit; }

// A name's byte ending against one of the table's extensions, ASCII letters in either case.
inline bool SameExtension(const char* ending, const char16_t* extension) {
    for (; *ending && *extension; ++ending, ++extension) {
        if (AsciiLower(static_cast<unsigned char>(*ending)) != AsciiLower(*extension)) return false;
    }
    return *ending == 0 && *extension == 0;
}

// A name is taken by the program's extension behind its last dot, never a dot at its start.
inline bool HasMusicExtension(const char* name) {
    const char* dot = strrchr(name, '.');
    if (!dot || dot == name) return false;
    for (const char16_t* extension : kMusicExtensions) {
        if (SameExtension(dot, extension)) return true;
    }
    return false;
}

// A folder entry that is a folder, or a link to one.
inline bool IsDirectory(int folder, const dirent* entry) {
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return entry->d_type == DT_DIR;
    struct stat st;
    return fstatat(folder, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}
