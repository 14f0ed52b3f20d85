// The program's own files in the run's folder on POSIX: the journal and its copies are opened by
// their bare names only as regular files of one link, never through a link and never waiting
// on a FIFO; members are told for regular files without following links.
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

bool IsOwnFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

}  // namespace

namespace {

// A regular file of one link at path (which may lie in a subfolder), opened without following
// a link or waiting on a FIFO.
FileHandle OpenOwnPath(const Char* name, OwnFileAccess access) {
    SystemName path;
    if (!ToSystemName(name, &path)) return kInvalidFile;
    int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (access == OwnFileAccess::Read) flags |= O_RDONLY;
    else flags |= O_RDWR;
    if (access == OwnFileAccess::Create) flags |= O_CREAT | O_EXCL;
    int fd;
    do fd = open(path.bytes, flags, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A link, a folder or a FIFO without a reader under the name: not the program's file.
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO) errno = int(kErrorNotOwnFile);
        return kInvalidFile;
    }
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0) error = errno;
    else if (!IsOwnFile(st)) error = int(kErrorNotOwnFile);
    if (error != 0) {
        close(fd);
        errno = error;
        return kInvalidFile;
    }
    // Reads and writes wait as for any file again.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

FileHandle OpenOwnFile(const Char* name, OwnFileAccess access) {
    if (!IsBareName(name)) {
        errno = int(kErrorNotOwnFile);
        return kInvalidFile;
    }
    return OpenOwnPath(name, access);
}

FileHandle ReopenForReading(FileHandle file) {
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", int(file));
    int fd;
    do fd = open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return kInvalidFile;
    // The same file it must be, whatever /proc holds.
    struct stat a, b;
    if (fstat(fd, &a) != 0 || fstat(int(file), &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino) {
        close(fd);
        errno = int(kErrorNotOwnFile);
        return kInvalidFile;
    }
    return fd;
}

bool FileLength(FileHandle file, uint64_t* length) {
    struct stat st;
    if (fstat(int(file), &st) != 0) return false;
    *length = uint64_t(st.st_size);
    return true;
}

bool TruncateFile(FileHandle file, uint64_t length) {
    int result;
    do result = ftruncate(int(file), off_t(length));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool IsBareName(const Char* name) {
    if (name[0] == 0) return false;
    if (name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0))) return false;
    for (const Char* at = name; *at; ++at)
        if (*at == u'/') return false;
    return true;
}

Member MemberKind(const Char* name) {
    SystemName path;
    struct stat st;
    if (!ToSystemName(name, &path) || lstat(path.bytes, &st) != 0) return Member::None;
    if (S_ISREG(st.st_mode)) return Member::File;
    if (S_ISLNK(st.st_mode)) return Member::Link;
    return S_ISDIR(st.st_mode) ? Member::Folder : Member::Other;
}

PreciseTime ReservationTime(const char* mark) {
    // FNV-1a of the mark, as an even second from 2000-01-01 on.
    uint64_t hash = 14695981039346656037ull;
    for (const char* at = mark; *at; ++at) hash = (hash ^ uint8_t(*at)) * 1099511628211ull;
    return PreciseTime{946684800 + int64_t(hash % (uint64_t(1) << 28)) * 2, 0};
}

bool IsReservation(const Char* name, const char* mark) {
    if (!*mark) return false;
    FileHandle file = OpenOwnPath(name, OwnFileAccess::Read);
    if (file == kInvalidFile) return false;
    struct stat st;
    bool reservation = fstat(int(file), &st) == 0 && st.st_size == 0 && st.st_mtim.tv_sec == ReservationTime(mark).seconds;
    Close(file);
    return reservation;
}

bool IsEmptyFileSince(const Char* name, int64_t since) {
    FileHandle file = OpenOwnPath(name, OwnFileAccess::Read);
    if (file == kInvalidFile) return false;
    struct stat st;
    bool empty = fstat(int(file), &st) == 0 && st.st_size == 0 && int64_t(st.st_mtim.tv_sec) >= since;
    Close(file);
    return empty;
}

}  // namespace platform
