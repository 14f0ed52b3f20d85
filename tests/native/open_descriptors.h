// How many file descriptors the test process holds open, to show that nothing leaks one.
#pragma once

#include <dirent.h>

inline int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}
