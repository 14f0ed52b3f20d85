// The tags-mode work done with TagLib, for comparison: lists the folder once, and for each name
// with one of the program's 21 music extensions reads Title and Artist and renames the file to
// "NNNN - Artist - Title.ext" (the old name without its numeric prefix when there is no Title),
// never replacing a file. It writes no report. A benchmark tool only: the program itself uses
// its own readers.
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

#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace {

std::string Trimmed(const TagLib::String& text) {
    std::string s = text.to8Bit(true);
    size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// The old name without its leading digits and the blanks, dots, minus signs and underscores
// after them.
std::string Stripped(const std::string& name) {
    size_t at = 0;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
    while (at < name.size() && strchr(" .-_", name[at])) ++at;
    return name.substr(at);
}

std::string BaseName(const std::string& name) {
    TagLib::FileRef file(name.c_str(), false);
    if (file.isNull() || !file.tag()) return Stripped(name);
    std::string title = Trimmed(file.tag()->title()), artist = Trimmed(file.tag()->artist());
    if (title.empty()) return Stripped(name);
    std::string base = artist.empty() ? title : artist + " - " + title;
    base += name.substr(name.rfind('.'));
    for (char& c : base) {
        if (strchr("\\/?*:|\"<>", c)) c = '_';
    }
    return base;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: taglib_rename FOLDER\n");
        return 2;
    }
    DIR* listing = chdir(argv[1]) == 0 ? opendir(".") : nullptr;
    if (!listing) {
        perror(argv[1]);
        return 2;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(listing)) {
        if (!IsDirectory(dirfd(listing), entry) && HasMusicExtension(entry->d_name)) names.emplace_back(entry->d_name);
    }
    closedir(listing);

    uint32_t state = uint32_t(time(nullptr)) ^ uint32_t(getpid()) << 16;
    int failures = 0;
    char newName[8192];
    for (const std::string& name : names) {
        std::string base = BaseName(name);
        state = state * 1103515245u + 12345u;
        snprintf(newName, sizeof newName, "%04u - %s", (state >> 8) % 10000, base.c_str());
        if (renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, newName, RENAME_NOREPLACE) != 0) ++failures;
    }
    return failures ? 1 : 0;
}
