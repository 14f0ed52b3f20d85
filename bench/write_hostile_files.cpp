// Writes every hostile layout of the tag-bounds tests into a folder as a sparse file named after
// it, and prints each file's name and group ("claim", "picture" or "tiny"): write_hostile_files DIR.
#include <cstdio>
#include <string>

#include "hostile_layouts.h"
#include "native/sparse_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_files DIR\n");
        return 2;
    }
    for (const HostileLayout& layout : hostile::Layouts()) {
        std::string name = std::string(layout.name) + "." + layout.extension;
        if (!WriteSparseFile(std::string(argv[1]) + "/" + name, layout.file)) {
            std::perror(name.c_str());
            return 1;
        }
        std::printf("%s %s\n", name.c_str(), layout.group);
    }
    return 0;
}
