// Renaming without ever replacing a file, on POSIX.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix_names.h"

namespace platform {

bool RenameNoReplace(const Char* oldName, const Char* newName) {
    SystemName from, to;
    if (!ToSystemName(oldName, &from) || !ToSystemName(newName, &to)) return false;
    if (renameat2(AT_FDCWD, from.bytes, AT_FDCWD, to.bytes, RENAME_NOREPLACE) == 0) return true;
    int error = errno;
    if (error == EEXIST) {
        // The target exists: a success only when it is this very file, under its own name or
        // under a case variant of it on a case-insensitive file system (as MoveFileW allows).
        struct stat a, b;
        if (stat(from.bytes, &a) == 0 && stat(to.bytes, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
            if (strcmp(from.bytes, to.bytes) == 0) return true;
            if (CompareNoCase(oldName, newName) == 0 && rename(from.bytes, to.bytes) == 0) return true;
        }
        errno = EEXIST;
        return false;
    }
    if (error == EINVAL || error == ENOSYS) {
        // A file system without RENAME_NOREPLACE: a hard link fails when the name exists.
        if (link(from.bytes, to.bytes) == 0) {
            unlink(from.bytes);
            return true;
        }
        if (errno == EEXIST) return false;
        struct stat st;
        if (lstat(to.bytes, &st) == 0) {
            errno = EEXIST;
            return false;
        }
        if (rename(from.bytes, to.bytes) == 0) return true;
    }
    errno = error;
    return false;
}

}  // namespace platform
