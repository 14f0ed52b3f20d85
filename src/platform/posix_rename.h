// The system calls that renaming goes through on POSIX, replaceable so that a test can stand
// in for a file system without RENAME_NOREPLACE or hard links, or make a race happen.
#pragma once

namespace platform {

struct RenameCalls {
    int (*renameNoReplace)(const char* from, const char* to);  // renameat2(RENAME_NOREPLACE)
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*openExclusive)(const char* path);  // open(O_CREAT | O_EXCL), a descriptor or -1
    int (*rename)(const char* from, const char* to);  // replaces
};

const RenameCalls& CurrentRenameCalls();
// Null puts the system's own calls back.
void UseRenameCalls(const RenameCalls* calls);

}  // namespace platform
