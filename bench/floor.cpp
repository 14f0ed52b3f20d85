// The floor: the least work a rename run over a folder can do. It lists the folder once, keeps
// the names that end in one of the program's 21 music extensions, and renames each of them once
// to "NNNN - <name>" with a random number, never replacing a file. It writes no report.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "music_names.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: floor FOLDER\n");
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
        state = state * 1103515245u + 12345u;
        snprintf(newName, sizeof newName, "%04u - %s", (state >> 8) % 10000, name.c_str());
        if (renameat2(folder, name.c_str(), folder, newName, RENAME_NOREPLACE) != 0) ++failures;
    }
    closedir(listing);
    return failures ? 1 : 0;
}
