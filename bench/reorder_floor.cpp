// The reorder floor: the least work that writes a folder's entries in a new order on FAT, where
// a folder's entries stand in the order they were written. It lists the folder once, moves each
// music file into a fresh subfolder and then back in the sorted order of the names, never
// replacing a file; no rename to a new name, no report. The exit status: 0, 1 when a move
// failed, 2 when the folder cannot be read or the subfolder made.
#include <sys/stat.h>

#include <algorithm>

#include "floor_run.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: reorder_floor FOLDER\n");
        return 2;
    }
    MusicListing music(argv[1]);
    if (!music.ok()) return 2;
    const char sub[] = ".floor-sort";
    if (mkdirat(music.folder, sub, 0700) != 0) {
        perror(sub);
        return 2;
    }
    int inside = openat(music.folder, sub, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (inside < 0) {
        perror(sub);
        return 2;
    }
    std::vector<std::string> names = music.names;
    int failures = 0;
    for (const std::string& name : names) {
        if (renameat2(music.folder, name.c_str(), inside, name.c_str(), RENAME_NOREPLACE) != 0) ++failures;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (renameat2(inside, name.c_str(), music.folder, name.c_str(), RENAME_NOREPLACE) != 0) ++failures;
    }
    close(inside);
    if (unlinkat(music.folder, sub, AT_REMOVEDIR) != 0) ++failures;
    return failures ? 1 : 0;
}
