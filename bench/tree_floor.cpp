// The rename floor over a tree: the rename floor run once in each folder of it, one process for
// the whole tree. Each folder is listed once, its music files renamed, and then its subfolders
// (not those whose names begin with a dot, nor links) are walked, depth first. It writes no
// report; the program's walk does more (the order of the subfolders, a link or another file
// system told apart), which is what the ratio against this floor shows.
#include "floor_run.h"

namespace {

int RenameTree(const std::string& path, uint32_t* state, bool* unreadable) {
    int failures;
    std::vector<std::string> subfolders;
    {
        MusicListing music(path.c_str());
        if (!music.ok()) {
            *unreadable = true;
            return 0;
        }
        failures = RenameListed(music, state, [](int, const char*) {});
        subfolders.swap(music.subfolders);
    }
    for (const std::string& name : subfolders) failures += RenameTree(path + "/" + name, state, unreadable);
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    bool sync = false;
    const int at = FloorArguments(argc, argv, &sync);
    if (at == 0) {
        fprintf(stderr, "usage: tree_floor [--sync] FOLDER\n");
        return 2;
    }
    uint32_t state = FloorSeed();
    bool unreadable = false;
    int failures = RenameTree(argv[at], &state, &unreadable);
    if (unreadable) return 2;
    // The durable floor of a walk: one syncfs at the end covers every folder.
    if (sync) {
        MusicListing root(argv[at]);
        if (!root.ok() || syncfs(root.folder) != 0) return 2;
    }
    return failures ? 1 : 0;
}
