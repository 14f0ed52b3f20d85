// The rename floor: the least work a rename run over a folder can do. It lists the folder once,
// keeps the names that end in one of the program's 21 music extensions, and renames each of
// them once to "NNNN - <name>" with a random number, never replacing a file. It writes no report.
#include "floor_run.h"

int main(int argc, char** argv) {
    return RunFloor(argc, argv, "floor", [](int, const char*) {});
}
