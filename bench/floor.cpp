// The floor: the least work a rename run over a folder can do. It lists the folder once, keeps
// the names that end in one of the program's 21 music extensions, and renames each of them once
// to "NNNN - <name>" with a random number, never replacing a file. It writes no report.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const char* const kExtensions[] = {".mp3", ".ogg", ".ape", ".flac", ".aac", ".m4a", ".wav",
                                   ".wma", ".ac3", ".opus", ".wv",  ".aiff", ".mpc", ".dsf",
                                   ".tta", ".m4r", ".alac", ".mqa", ".mlp", ".m4b", ".m4p"};

bool HasMusicExtension(const char* name) {
    const char* dot = strrchr(name, '.');
    if (!dot || dot == name) return false;
    for (const char* extension : kExtensions) {
        if (strcasecmp(dot, extension) == 0) return true;
    }
    return false;
}

bool IsDirectory(int folder, const dirent* entry) {
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return entry->d_type == DT_DIR;
    struct stat st;
    return fstatat(folder, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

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
