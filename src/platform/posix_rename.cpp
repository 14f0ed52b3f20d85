// Renaming without ever replacing a file, on POSIX, and the moves of the program's own files.
//
// renameat2(RENAME_NOREPLACE) does it in one step. File systems without it (it gives EINVAL:
// FAT and exFAT through FUSE, some network file systems) get the same guarantee in steps that
// never let a rename replace a name that was merely checked: a hard link, which fails when the
// name is taken, then the old name removed; where links are refused too, the new name is first
// reserved by creating it exclusively, and the rename replaces only that empty reservation.
#include "platform/posix_rename.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix_names.h"

namespace platform {

namespace {

int RealRenameNoReplace(const char* from, const char* to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int RealOpenExclusive(const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the reservation at `to` only while it is still the empty file made for it.
void DropReservation(const char* to, const struct stat& made) {
    struct stat now;
    if (lstat(to, &now) == 0 && SameFile(now, made) && S_ISREG(now.st_mode) && now.st_size == 0) unlink(to);
}

// Links refused: reserve `to` exclusively, then rename onto that reservation.
bool RenameOntoReservation(const char* from, const char* to) {
    const RenameCalls& calls = CurrentRenameCalls();
    int fd = calls.openExclusive(to);
    if (fd < 0) return false;  // EEXIST when the name is taken: nothing was touched
    struct stat made;
    int statResult = fstat(fd, &made);
    close(fd);
    if (statResult != 0) {
        int error = errno;
        unlink(to);
        errno = error;
        return false;
    }
    // The reservation is the program's own empty file; anything else there now is not replaced.
    struct stat now;
    if (lstat(to, &now) != 0 || !SameFile(now, made) || now.st_size != 0) {
        errno = EEXIST;
        return false;
    }
    if (calls.rename(from, to) == 0) return true;
    int error = errno;
    DropReservation(to, made);
    errno = error;
    return false;
}

// Without RENAME_NOREPLACE: link then unlink, else the reservation.
bool RenameWithoutNoReplace(const char* from, const char* to) {
    const RenameCalls& calls = CurrentRenameCalls();
    if (calls.link(from, to) == 0) {
        if (calls.unlink(from) == 0) return true;
        // Two names would remain: the new link goes again and the unlink's error is reported.
        int error = errno;
        calls.unlink(to);
        errno = error;
        return false;
    }
    // Only where links themselves are refused; any other error (the name taken, the file
    // gone, no permission) is the outcome.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return false;
    return RenameOntoReservation(from, to);
}

// One no-replace rename, whatever the file system offers.
bool RenameExclusive(const char* from, const char* to) {
    if (CurrentRenameCalls().renameNoReplace(from, to) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    return RenameWithoutNoReplace(from, to);
}

// A case variant of the same file on a case-insensitive file system: through a free name of
// the program's own, each step a no-replace rename, and back again if the second step fails.
bool RenameToCaseVariant(const char* from, const char* to) {
    // The step's name lies in the same folder as from.
    char step[sizeof(SystemName::bytes) + 48];
    const char* slash = strrchr(from, '/');
    int folder = slash ? int(slash - from + 1) : 0;
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        snprintf(step, sizeof step, "%.*s.korvane-case-%u-%u", folder, from, unsigned(getpid()), attempt);
        if (RenameExclusive(from, step)) {
            if (RenameExclusive(step, to)) return true;
            int error = errno;
            RenameExclusive(step, from);
            errno = error;
            return false;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

RenameCalls RealCalls() {
    return RenameCalls{RealRenameNoReplace, link, unlink, RealOpenExclusive, rename};
}

RenameCalls ActiveCalls = RealCalls();

}  // namespace

const RenameCalls& CurrentRenameCalls() { return ActiveCalls; }
void UseRenameCalls(const RenameCalls* calls) { ActiveCalls = calls ? *calls : RealCalls(); }

bool RenameNoReplace(const Char* oldName, const Char* newName) {
    SystemName from, to;
    if (!ToSystemName(oldName, &from) || !ToSystemName(newName, &to)) return false;
    if (RenameExclusive(from.bytes, to.bytes)) return true;
    if (errno != EEXIST) return false;
    // The name is taken: a success only when it is this very file, under its own name or
    // under a case variant of it on a case-insensitive file system (as MoveFileW allows).
    struct stat a, b;
    if (lstat(from.bytes, &a) == 0 && lstat(to.bytes, &b) == 0 && SameFile(a, b)) {
        if (strcmp(from.bytes, to.bytes) == 0) return true;
        if (CompareNoCase(oldName, newName) == 0) return RenameToCaseVariant(from.bytes, to.bytes);
    }
    errno = EEXIST;
    return false;
}

bool ReplaceWith(const Char* from, const Char* to) {
    SystemName a, b;
    if (!ToSystemName(from, &a) || !ToSystemName(to, &b)) return false;
    return rename(a.bytes, b.bytes) == 0;
}

bool RemoveFile(const Char* path) {
    SystemName name;
    return ToSystemName(path, &name) && unlink(name.bytes) == 0;
}

bool IsEmptyFile(const Char* path) {
    SystemName name;
    struct stat st;
    return ToSystemName(path, &name) && lstat(name.bytes, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

bool IsFolder(const Char* path) {
    SystemName name;
    struct stat st;
    return ToSystemName(path, &name) && lstat(name.bytes, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
