// What the benchmark's own programs share: which members of a folder the program would take.
#pragma once

#include <dirent.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

// The program's 21 music extensions; a name is taken by the extension behind its last dot,
// never a dot at its start.
inline bool HasMusicExtension(const char* name) {
    static const char* const kExtensions[] = {".mp3", ".ogg", ".ape", ".flac", ".aac", ".m4a", ".wav",
                                              ".wma", ".ac3", ".opus", ".wv",  ".aiff", ".mpc", ".dsf",
                                              ".tta", ".m4r", ".alac", ".mqa", ".mlp", ".m4b", ".m4p"};
    const char* dot = strrchr(name, '.');
    if (!dot || dot == name) return false;
    for (const char* extension : kExtensions) {
        if (strcasecmp(dot, extension) == 0) return true;
    }
    return false;
}

// A folder entry that is a folder, or a link to one.
inline bool IsDirectory(int folder, const dirent* entry) {
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return entry->d_type == DT_DIR;
    struct stat st;
    return fstatat(folder, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}
