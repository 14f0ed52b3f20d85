// The tags floor: the least work a tags run over a folder can do. Reading a file's tags needs at
// least an open, one read of its head and a close: this does exactly that for every file of the
// rename floor before its rename (one 4 KB read, a disk block; no decoding, no report).
#include "floor_run.h"

int main(int argc, char** argv) {
    return RunFloor(argc, argv, "tags_floor", [](int folder, const char* name) {
        static char head[4096];
        int file = openat(folder, name, O_RDONLY | O_NOATIME | O_CLOEXEC);
        if (file < 0) return;
        if (read(file, head, sizeof head) < 0) perror(name);
        close(file);
    });
}
