// What the floors share: the folder listed once, the names that end in one of the program's 21
// music extensions kept; for the rename and tags floors, each of them then renamed once to
// "NNNN - <name>" with a random number, never replacing a file, after the floor's own work on it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "music_names.h"

// A folder's listing, read once: the names that end in a music extension, files only, and the
// subfolders (not links) whose names do not begin with a dot. The folder stays open (folder) until the
// listing goes.
struct MusicListing {
    int folder = -1;
    DIR* listing = nullptr;
    std::vector<std::string> names;
    std::vector<std::string> subfolders;

    explicit MusicListing(const char* path) {
        folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        listing = folder < 0 ? nullptr : fdopendir(folder);
        if (!listing) {
            perror(path);
            return;
        }
        while (dirent* entry = readdir(listing)) {
            if (!IsDirectory(folder, entry)) {
                if (HasMusicExtension(entry->d_name)) names.emplace_back(entry->d_name);
            } else if (entry->d_name[0] != '.' && entry->d_type != DT_LNK) {
                subfolders.emplace_back(entry->d_name);
            }
        }
    }
    ~MusicListing() {
        if (listing) closedir(listing);
        else if (folder >= 0) close(folder);
    }
    bool ok() const { return listing != nullptr; }
};

// Renames each listed name once, after work(folder, name); returns how many renames failed.
template <typename Work>
int RenameListed(const MusicListing& music, uint32_t* state, Work work) {
    int failures = 0;
    char newName[4096];
    for (const std::string& name : music.names) {
        work(music.folder, name.c_str());
        *state = *state * 1103515245u + 12345u;
        snprintf(newName, sizeof newName, "%04u - %s", (*state >> 8) % 10000, name.c_str());
        if (renameat2(music.folder, name.c_str(), music.folder, newName, RENAME_NOREPLACE) != 0) ++failures;
    }
    return failures;
}

inline uint32_t FloorSeed() { return uint32_t(time(nullptr)) ^ uint32_t(getpid()) << 16; }

// "--sync" before the folder: the floor ends with one syncfs of the folder's file system (the
// durable floor: its renames on the medium). Returns where the folder's argument is, 0 when the
// arguments are wrong.
inline int FloorArguments(int argc, char** argv, bool* sync) {
    *sync = argc == 3 && std::string(argv[1]) == "--sync";
    return argc == 2 || *sync ? argc - 1 : 0;
}

// Runs the floor over the folder argv[1] ([--sync] FOLDER); work(folder, name) is called for
// every kept name before its rename. The exit status: 0, 1 when a rename failed, 2 when the
// folder cannot be read (or synced).
template <typename Work>
int RunFloor(int argc, char** argv, const char* usage, Work work) {
    bool sync = false;
    const int at = FloorArguments(argc, argv, &sync);
    if (at == 0) {
        fprintf(stderr, "usage: %s [--sync] FOLDER\n", usage);
        return 2;
    }
    MusicListing music(argv[at]);
    if (!music.ok()) return 2;
    uint32_t state = FloorSeed();
    const int failures = RenameListed(music, &state, work);
    if (sync && syncfs(music.folder) != 0) return 2;
    return failures ? 1 : 0;
}
