// Renaming without ever replacing a file, on POSIX, and the moves of the program's own files.
//
// renameat2(RENAME_NOREPLACE) does it in one step. File systems without it (it gives EINVAL:
// FAT and exFAT through FUSE, some network file systems) get the same guarantee in steps that
// never let a rename replace a name that was merely checked: a hard link, which fails when the
// name is taken, then the old name removed; where links are refused too, the new name is first
// reserved by creating it exclusively, and the rename replaces only that reservation. The
// reservation carries the run's mark (the one the rename is given) as its write time, so that one
// a stopped run left can be told for the program's own (its bytes cannot hold the mark: fusefat
// loses entries of a FAT16 folder when a rename lands on a file with content), and is made
// without permissions, so that no other user's program opens it in the moment before the
// rename; it is checked again right before. A file system that gives the renamed file the reservation's entry (fusefat) also
// gives it the reservation's times: the file's own go back.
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
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The reservation at `to` is still the file made for it, as it was made: empty, and untouched
// since (its write time the mark's).
bool IsStillReservation(const char* to, const struct stat& made) {
    struct stat now;
    return lstat(to, &now) == 0 && SameFile(now, made) && S_ISREG(now.st_mode) && now.st_size == 0 &&
           now.st_nlink == 1 && now.st_mtim.tv_sec == made.st_mtim.tv_sec;
}

// Removes the reservation at `to` only while it is still the file made for it.
void DropReservation(const char* to, const struct stat& made) {
    if (IsStillReservation(to, made)) unlink(to);
}

// The file's own access and write times onto the name it now has.
void KeepTimes(const char* to, const struct stat& own) {
    const timespec both[2] = {own.st_atim, own.st_mtim};
    utimensat(AT_FDCWD, to, both, AT_SYMLINK_NOFOLLOW);
}

// Links refused: reserve `to` exclusively, then rename onto that reservation.
bool RenameOntoReservation(const char* from, const char* to, const char* mark) {
    const RenameCalls& calls = CurrentRenameCalls();
    struct stat own;
    if (lstat(from, &own) != 0) return false;
    int fd = calls.openExclusive(to);
    if (fd < 0) return false;  // EEXIST when the name is taken: nothing was touched
    struct stat made;
    const PreciseTime time = ReservationTime(mark);
    const timespec marked[2] = {{time_t(time.seconds), 0}, {time_t(time.seconds), 0}};
    bool ready = (!*mark || futimens(fd, marked) == 0) && fstat(fd, &made) == 0;
    int error = errno;
    close(fd);
    if (!ready) {
        unlink(to);
        errno = error ? error : EIO;
        return false;
    }
    // The reservation is the program's own file; anything else there now is not replaced.
    if (!IsStillReservation(to, made)) {
        errno = EEXIST;
        return false;
    }
    if (calls.rename(from, to) == 0) {
        KeepTimes(to, own);
        return true;
    }
    error = errno;
    DropReservation(to, made);
    errno = error;
    return false;
}

// Without RENAME_NOREPLACE: link then unlink, else the reservation.
bool RenameWithoutNoReplace(const char* from, const char* to, const char* mark) {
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
    return RenameOntoReservation(from, to, mark);
}

// One no-replace rename, whatever the file system offers.
bool RenameExclusive(const char* from, const char* to, const char* mark) {
    if (CurrentRenameCalls().renameNoReplace(from, to) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    return RenameWithoutNoReplace(from, to, mark);
}

// A case variant of the same file on a case-insensitive file system: through a free name of
// the program's own, each step a no-replace rename, and back again if the second step fails.
bool RenameToCaseVariant(const char* from, const char* to, const char* mark) {
    // The step's name lies in the same folder as from.
    char step[sizeof(SystemName::bytes) + 48];
    const char* slash = strrchr(from, '/');
    int folder = slash ? int(slash - from + 1) : 0;
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        snprintf(step, sizeof step, "%.*s.korvane-case-%u-%u", folder, from, unsigned(getpid()), attempt);
        if (RenameExclusive(from, step, mark)) {
            if (RenameExclusive(step, to, mark)) return true;
            int error = errno;
            RenameExclusive(step, from, mark);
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

bool RenameNoReplace(const Char* oldName, const Char* newName, const char* reservationMark) {
    SystemName from, to;
    if (!ToSystemName(oldName, &from) || !ToSystemName(newName, &to)) return false;
    if (RenameExclusive(from.bytes, to.bytes, reservationMark)) return true;
    if (errno != EEXIST) return false;
    // The name is taken: a success only when it is this very file, under its own name or
    // under a case variant of it on a case-insensitive file system (as MoveFileW allows).
    struct stat a, b;
    if (lstat(from.bytes, &a) == 0 && lstat(to.bytes, &b) == 0 && SameFile(a, b)) {
        if (strcmp(from.bytes, to.bytes) == 0) return true;
        if (CompareNoCase(oldName, newName) == 0) return RenameToCaseVariant(from.bytes, to.bytes, reservationMark);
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

bool FileSize(const Char* path, uint64_t* size) {
    SystemName name;
    struct stat st;
    if (!ToSystemName(path, &name) || lstat(name.bytes, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *size = uint64_t(st.st_size);
    return true;
}

bool FolderSize(const Char* path, uint64_t* size) {
    SystemName name;
    struct stat st;
    if (!ToSystemName(path, &name) || lstat(name.bytes, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    *size = uint64_t(st.st_size);
    return true;
}

bool IsFolder(const Char* path) {
    SystemName name;
    struct stat st;
    return ToSystemName(path, &name) && lstat(name.bytes, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
