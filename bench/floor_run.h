// What both floors share: the folder listed once, the names that end in one of the program's 21
// music extensions kept, then each of them renamed once to "NNNN - <name>" with a random number,
// never replacing a file. Before its rename, each file is handed to the floor's own work.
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

// Runs the floor over the folder argv[1]; work(folder, name) is called for every kept name
// before its rename. The exit status: 0, 1 when a rename failed, 2 when the folder cannot be read.
template <typename Work>
int RunFloor(int argc, char** argv, const char* usage, Work work) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", usage);
        return 2;
    }
    int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = folder < 0 ? nullptr : fdopendir(folder);
    if (!listing) {
        perror(argv[1]);
        return 2;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(listing)) {
        if (!IsDirectory(folder, entry) && HasMusicExtension(entry->d_name)) names.emplace_back(entry->d_name);
    }

    uint32_t state = uint32_t(time(nullptr)) ^ uint32_t(getpid()) << 16;
    int failures = 0;
    char newName[4096];
    for (const std::string& name : names) {
        work(folder, name.c_str());
        state = state * 1103515245u + 12345u;
        snprintf(newName, sizeof newName, "%04u - %s", (state >> 8) % 10000, name.c_str());
        if (renameat2(folder, name.c_str(), folder, newName, RENAME_NOREPLACE) != 0) ++failures;
    }
    closedir(listing);
    return failures ? 1 : 0;
}
