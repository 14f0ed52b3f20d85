// The kernel services on POSIX, with the effects the Windows layer has. Names cross this edge
// as the system's bytes; inside the program they are UTF-16.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/file_time.h"
#include "platform/platform.h"
#include "platform/posix_names.h"
#include "text/fold_case.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {

const Char kPathSeparator = u'/';

struct DirSearch {
    DIR* dir;
    int fd;
};

static bool FillEntry(DirSearch* search, DirEntry* entry) {
    while (dirent* d = readdir(search->dir)) {
        if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
        // Names that do not fit the program's buffers cannot be named by it; leave them out.
        if (!FromUtf8(d->d_name, entry->name, kPathCapacity)) continue;
        bool directory = d->d_type == DT_DIR;
        if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
            struct stat st;
            directory = fstatat(search->fd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        entry->isDirectory = directory;
        return true;
    }
    return false;
}

DirSearch* FindFirst(const Char* mask, DirEntry* entry) {
    // The mask is "<folder>/<pattern>"; every pattern the program uses means every member.
    SystemName path;
    if (!ToSystemName(mask, &path)) return nullptr;
    char* slash = strrchr(path.bytes, '/');
    if (slash) slash[1] = 0;
    DIR* dir = opendir(slash ? path.bytes : ".");
    if (!dir) return nullptr;
    DirSearch* search = new DirSearch{dir, dirfd(dir)};
    if (!FillEntry(search, entry)) {
        FindClose(search);
        errno = ENOENT;
        return nullptr;
    }
    return search;
}

DirSearch* FindFirstIn(FolderHandle folder, DirEntry* entry) {
    // A descriptor of its own for each listing, which starts at the folder's first entry.
    int fd = ReadableFolder(folder);
    if (fd < 0) return nullptr;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    DirSearch* search = new DirSearch{dir, fd};
    if (!FillEntry(search, entry)) {
        FindClose(search);
        errno = ENOENT;
        return nullptr;
    }
    return search;
}

bool FindNext(DirSearch* search, DirEntry* entry) { return FillEntry(search, entry); }

void FindClose(DirSearch* search) {
    if (!search) return;
    closedir(search->dir);
    delete search;
}

static FileHandle OpenWith(const Char* path, int flags) {
    SystemName name;
    if (!ToSystemName(InsideCurrentDirectory(path), &name)) return kInvalidFile;
    int fd;
    do fd = open(name.bytes, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? kInvalidFile : fd;
}

// Opens without waiting (a FIFO would block an open for ever) and keeps only a regular file:
// a folder, a FIFO, a device or a socket is refused, as Windows refuses them as files.
static FileHandle OpenRegularFile(const Char* path, int flags, uint64_t* size = nullptr) {
    FileHandle file = OpenWith(path, flags | O_NONBLOCK);
    if (file == kInvalidFile) {
        if (errno == ELOOP && (flags & O_NOFOLLOW)) errno = int(kErrorSymbolicLink);
        else if (errno == ENXIO) errno = int(kErrorNotRegularFile);  // a FIFO without a reader
        return kInvalidFile;
    }
    struct stat st;
    int error = 0;
    if (fstat(int(file), &st) != 0) error = errno;
    else if (!S_ISREG(st.st_mode)) error = S_ISDIR(st.st_mode) ? EISDIR : int(kErrorNotRegularFile);
    if (error == 0) {
        if (size) *size = uint64_t(st.st_size);
        return file;
    }
    close(int(file));
    errno = error;
    return kInvalidFile;
}

// Reading tags is no use of the file: its access time stays, where the system allows that
// (only the owner may ask; anyone else opens it plainly).
FileHandle OpenForReading(const Char* path, uint64_t* size) {
    FileHandle file = OpenRegularFile(path, O_RDONLY | O_NOATIME, size);
    return file == kInvalidFile && errno == EPERM ? OpenRegularFile(path, O_RDONLY, size) : file;
}
FileHandle OpenForWriting(const Char* path) { return OpenRegularFile(path, O_WRONLY | O_NOFOLLOW); }
FileHandle OpenForSettingTimes(const Char* path) {
    // Setting times asks for ownership, not for write access; a file its owner may not read is
    // opened for writing as before.
    FileHandle file = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW);
    return file == kInvalidFile && errno == EACCES ? OpenForWriting(path) : file;
}
FileHandle CreateForWriting(const Char* path) { return OpenWith(path, O_WRONLY | O_CREAT | O_TRUNC); }
FileHandle CreateNewForWriting(const Char* path) {
    return OpenWith(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
}
FileHandle CreateNewEmpty(const Char* path) { return OpenWith(path, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW); }
FileHandle OpenForAppending(const Char* path) {
    return OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW);
}

// One read, as ReadFile does: a regular file gives fewer bytes than asked only at its end.
int32_t Read(FileHandle file, void* buffer, uint32_t count) {
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    ssize_t n;
    do n = read(int(file), buffer, count);
    while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : int32_t(n);
}

int32_t ReadAt(FileHandle file, uint64_t offset, void* buffer, uint32_t count) {
    if (offset > uint64_t(INT64_MAX)) {
        errno = EINVAL;
        return -1;
    }
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    ssize_t n;
    do n = pread(int(file), buffer, count, off_t(offset));
    while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : int32_t(n);
}

int32_t Write(FileHandle file, const void* buffer, uint32_t count) {
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = write(int(file), static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done ? int32_t(done) : -1;
        done += uint32_t(n);
    }
    return int32_t(done);
}

int64_t Seek(FileHandle file, int64_t offset, SeekOrigin origin) {
    int whence = origin == SeekOrigin::Start ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    off_t at = lseek(int(file), off_t(offset), whence);
    return at < 0 ? -1 : int64_t(at);
}

void Close(FileHandle file) {
    if (file != kInvalidFile) close(int(file));
}

bool FlushFile(FileHandle file) { return fsync(int(file)) == 0; }

bool ClearAttributes(const Char* path) {
    // POSIX has no hidden or system mark; "read-only" is the owner's missing write permission.
    // A symbolic link has no marks of its own, and its target is never touched.
    SystemName name;
    if (!ToSystemName(path, &name)) return false;
    struct stat st;
    if (lstat(name.bytes, &st) != 0) return false;
    if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR)) return true;
    return chmod(name.bytes, (st.st_mode & 07777) | S_IWUSR) == 0;
}

void CarryMarks(const Char* from, FileHandle to) {
    SystemName old;
    struct stat st;
    if (!ToSystemName(from, &old) || lstat(old.bytes, &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The permission bits only: a set-user-ID or sticky bit is never handed on.
    fchmod(int(to), st.st_mode & 0777);
}

static PreciseTime FromTimespec(const timespec& t) { return PreciseTime{int64_t(t.tv_sec), uint32_t(t.tv_nsec)}; }
static timespec ToTimespec(const PreciseTime& t) {
    timespec out;
    out.tv_sec = time_t(t.seconds);
    out.tv_nsec = long(t.nanoseconds);
    return out;
}

bool SetFileTimes(FileHandle file, const FileTime& time) {
    // POSIX cannot set a creation time; the access and write times take the value.
    timespec both[2];
    both[0] = ToTimespec(FromFileTime(time));
    both[1] = both[0];
    return futimens(int(file), both) == 0;
}

bool ReadFileState(const Char* path, FileState* state) {
    SystemName name;
    struct stat st;
    if (!ToSystemName(path, &name) || lstat(name.bytes, &st) != 0) return false;
    state->access = FromTimespec(st.st_atim);
    state->write = FromTimespec(st.st_mtim);
    state->creation = PreciseTime{0, 0};
    state->hasCreation = false;
    state->attributes = uint32_t(st.st_mode & 07777);
    return true;
}

bool RestoreFileState(const Char* path, const FileState& state) {
    // Through the file itself, opened without following a link: the times, and of the mode only
    // the owner's write permission (the read-only state the date mode clears).
    FileHandle file = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW);
    if (file == kInvalidFile && errno == EACCES) file = OpenRegularFile(path, O_WRONLY | O_NOFOLLOW);
    if (file == kInvalidFile) return false;
    struct stat st;
    const timespec both[2] = {ToTimespec(state.access), ToTimespec(state.write)};
    bool done = fstat(int(file), &st) == 0 && futimens(int(file), both) == 0;
    const mode_t mode = (st.st_mode & 07777 & ~mode_t(S_IWUSR)) | (mode_t(state.attributes) & S_IWUSR);
    if (done && mode != (st.st_mode & 07777)) done = fchmod(int(file), mode) == 0;
    int error = errno;
    close(int(file));
    errno = error;
    return done;
}

FileTime CurrentUtcTime() {
    // GetSystemTime has whole milliseconds; so does this.
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return ToFileTime(PreciseTime{int64_t(now.tv_sec), uint32_t(now.tv_nsec / 1000000 * 1000000)});
}

int CompareNoCase(const Char* a, const Char* b) {
    for (;; ++a, ++b) {
        uint32_t x = FoldCase(*a), y = FoldCase(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

uint32_t LastError() { return uint32_t(errno); }
const uint32_t kErrorNameTooLong = ENAMETOOLONG;
const uint32_t kErrorInvalidName = EINVAL;
const uint32_t kErrorNameTaken = EEXIST;
const uint32_t kErrorNotFound = ENOENT;
const uint32_t kErrorIsFolder = EISDIR;
const uint32_t kErrorDiskFull = ENOSPC;
// Above every errno value.
const uint32_t kErrorNotRegularFile = 0x4B560001;
const uint32_t kErrorSymbolicLink = 0x4B560002;
const uint32_t kErrorFolderBusy = 0x4B560003;
const uint32_t kErrorNotOwnFile = 0x4B560004;
const uint32_t kErrorOutsideFolder = 0x4B560005;
const uint32_t kErrorNotMusicFile = 0x4B560006;
const uint32_t kErrorNotSubfolder = 0x4B560008;
const uint32_t kErrorCopyInTheWay = 0x4B560007;
const uint32_t kErrorContentLost = 0x4B560010;

// The texts of the program's own codes, where the system has none.
static const char* OwnErrorText(uint32_t code) {
    if (code == kErrorNotRegularFile) return "Not a regular file (a FIFO, device or socket)";
    if (code == kErrorSymbolicLink) return "Is a symbolic link, which is not followed";
    if (code == kErrorFolderBusy) return "Another korvane run is working in this folder";
    if (code == kErrorNotOwnFile) return "Not a regular file of the folder with a single link";
    if (code == kErrorOutsideFolder) return "The journal's record names something outside the folder";
    if (code == kErrorNotMusicFile) return "The journal's record names no music file of the folder";
    if (code == kErrorNotSubfolder) return "The journal's record names no subfolder of the folder";
    if (code == kErrorCopyInTheWay) return "Another file has the name of the journal's copy (.korvane-journal.new)";
    if (code == kErrorContentLost) return "The file is empty now; it had content when its rename was recorded";
    return nullptr;
}
void SetLastError(uint32_t code) { errno = int(code); }

uint32_t ErrorText(uint32_t code, Char* buffer, uint32_t capacity) {
    if (capacity < 3) return 0;
    char text[256];
    const char* message = OwnErrorText(code);
    if (!message) message = strerror_r(int(code), text, sizeof text);
    if (!message || !*message) return 0;
    // Cut to the buffer, keeping the line end.
    uint32_t length = 0;
    Char wide[sizeof text + 1];
    if (!FromUtf8(message, wide, sizeof text + 1, &length)) return 0;
    if (length > capacity - 3) length = capacity - 3;
    for (uint32_t k = 0; k < length; ++k) buffer[k] = wide[k];
    buffer[length++] = u'\r';
    buffer[length++] = u'\n';
    buffer[length] = 0;
    return length;
}

uint64_t MonotonicMicroseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

void ComInitialize() {}
void ComUninitialize() {}

uint64_t TimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec) ^ uint64_t(getpid()) << 32;
#endif
}

}  // namespace platform
