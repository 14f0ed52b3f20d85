// The kernel services on POSIX, with the effects the Windows layer has. Names cross this edge
// as UTF-8; inside the program they are UTF-16.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix_names.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {

const Char kPathSeparator = u'/';

// UTF-16 to UTF-8 for the system's calls.
std::string ToUtf8(const Char* text) {
    std::string out;
    for (; *text; ++text) {
        uint32_t c = *text;
        if (c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-8 from the system to UTF-16.
bool FromUtf8(const char* text, Char* buffer, uint32_t capacity, uint32_t* length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    uint32_t n = 0;
    auto put = [&](uint32_t unit) {
        if (n + 1 >= capacity) return false;
        buffer[n++] = Char(unit);
        return true;
    };
    while (*p) {
        uint32_t c = *p, extra = 0;
        if (c < 0x80) extra = 0;
        else if (c >= 0xC2 && c <= 0xDF) extra = 1, c &= 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2, c &= 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3, c &= 0x07;
        else c = 0xFFFD, extra = 0;
        ++p;
        uint32_t i = 0;
        for (; i < extra && (p[i] & 0xC0) == 0x80; ++i) c = c << 6 | (p[i] & 0x3F);
        if (i < extra || (extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (extra == 3 && (c < 0x10000 || c > 0x10FFFF))) {
            c = 0xFFFD;
        }
        p += i;
        bool ok = c >= 0x10000 ? put(0xD800 + ((c - 0x10000) >> 10)) && put(0xDC00 + ((c - 0x10000) & 0x3FF))
                               : put(c);
        if (!ok) return false;
    }
    if (capacity == 0) return false;
    buffer[n] = 0;
    if (length) *length = n;
    return true;
}

namespace {

// FILETIME counts from 1601; the Unix epoch lies this many 100-ns units later.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;

}  // namespace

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
    std::string path = ToUtf8(mask);
    size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    DIR* dir = opendir(path.c_str());
    if (!dir) return nullptr;
    DirSearch* search = new DirSearch{dir, dirfd(dir)};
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

uint32_t GetCurrentDir(Char* buffer, uint32_t capacity) {
    char path[4096];
    if (!getcwd(path, sizeof path)) return 0;
    uint32_t length = 0;
    if (!FromUtf8(path, buffer, capacity, &length)) {
        errno = ERANGE;
        return 0;
    }
    return length;
}

// The current directory as the system last gave it, so that full paths need no system call;
// empty until first asked. Only SetCurrentDir changes the directory.
static std::string CurrentDirectory;

static bool RefreshCurrentDirectory() {
    char path[4096];
    if (!getcwd(path, sizeof path)) return false;
    CurrentDirectory = path;
    return true;
}

bool SetCurrentDir(const Char* path) {
    if (chdir(ToUtf8(path).c_str()) != 0) return false;
    if (!RefreshCurrentDirectory()) CurrentDirectory.clear();
    return true;
}

static FileHandle OpenWith(const Char* path, int flags) {
    int fd;
    do fd = open(ToUtf8(path).c_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? kInvalidFile : fd;
}

// A folder opens for reading here, unlike on Windows, but every read of it fails, which is
// all the program's readers see.
// Reading tags is no use of the file: its access time stays, where the system allows that
// (only the owner may ask; anyone else opens it plainly).
FileHandle OpenForReading(const Char* path) {
    FileHandle file = OpenWith(path, O_RDONLY | O_NOATIME);
    return file == kInvalidFile && errno == EPERM ? OpenWith(path, O_RDONLY) : file;
}
FileHandle OpenForWriting(const Char* path) { return OpenWith(path, O_WRONLY); }
FileHandle CreateForWriting(const Char* path) { return OpenWith(path, O_WRONLY | O_CREAT | O_TRUNC); }

// One read, as ReadFile does: a regular file gives fewer bytes than asked only at its end.
int32_t Read(FileHandle file, void* buffer, uint32_t count) {
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    ssize_t n;
    do n = read(int(file), buffer, count);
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

bool ClearAttributes(const Char* path) {
    // POSIX has no hidden or system mark; "read-only" is the owner's missing write permission.
    std::string name = ToUtf8(path);
    struct stat st;
    if (stat(name.c_str(), &st) != 0) return false;
    if (st.st_mode & S_IWUSR) return true;
    return chmod(name.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool SetFileTimes(FileHandle file, const FileTime& time) {
    // POSIX cannot set a creation time; the access and write times take the value.
    int64_t units = int64_t(uint64_t(time.high) << 32 | time.low) - kUnixEpochInFileTime;
    int64_t seconds = units / 10000000, rest = units % 10000000;
    if (rest < 0) rest += 10000000, seconds -= 1;
    timespec both[2];
    both[0].tv_sec = time_t(seconds);
    both[0].tv_nsec = long(rest * 100);
    both[1] = both[0];
    return futimens(int(file), both) == 0;
}

FileTime CurrentUtcTime() {
    // GetSystemTime has whole milliseconds; so does this.
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t units = uint64_t(kUnixEpochInFileTime) + uint64_t(now.tv_sec) * 10000000u +
                     uint64_t(now.tv_nsec / 1000000) * 10000u;
    return FileTime{uint32_t(units), uint32_t(units >> 32)};
}

bool RenameNoReplace(const Char* oldName, const Char* newName) {
    std::string from = ToUtf8(oldName), to = ToUtf8(newName);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int error = errno;
    if (error == EEXIST) {
        // The target exists: a success only when it is this very file, under its own name or
        // under a case variant of it on a case-insensitive file system (as MoveFileW allows).
        struct stat a, b;
        if (stat(from.c_str(), &a) == 0 && stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino) {
            if (from == to) return true;
            if (CompareNoCase(oldName, newName) == 0 && rename(from.c_str(), to.c_str()) == 0) return true;
        }
        errno = EEXIST;
        return false;
    }
    if (error == EINVAL || error == ENOSYS) {
        // A file system without RENAME_NOREPLACE: a hard link fails when the name exists.
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return true;
        }
        if (errno == EEXIST) return false;
        struct stat st;
        if (lstat(to.c_str(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        if (rename(from.c_str(), to.c_str()) == 0) return true;
    }
    errno = error;
    return false;
}

uint32_t FullPath(const Char* name, Char* buffer, uint32_t capacity) {
    // Like GetFullPathNameW: made absolute against the current directory and freed of "." and
    // ".." steps by the text alone; the path need not exist.
    std::string path = ToUtf8(name);
    if (path.empty()) {
        errno = ENOENT;
        return 0;
    }
    if (path[0] != '/') {
        if (CurrentDirectory.empty() && !RefreshCurrentDirectory()) return 0;
        path = CurrentDirectory + "/" + path;
    }
    std::string out;
    size_t at = 0;
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        std::string step = path.substr(at, next - at);
        if (step == "..") {
            size_t cut = out.rfind('/');
            out.resize(cut == std::string::npos ? 0 : cut);
        } else if (!step.empty() && step != ".") {
            out += "/" + step;
        }
        at = next + 1;
    }
    if (out.empty() || path.back() == '/') out += "/";
    std::u16string wide(out.size() + 1, u'\0');
    uint32_t length = 0;
    if (!FromUtf8(out.c_str(), &wide[0], uint32_t(wide.size()), &length)) return 0;
    if (length + 1 > capacity) return length + 1;
    memcpy(buffer, wide.data(), (length + 1) * sizeof(Char));
    return length;
}

uint32_t ShortPath(const Char*, Char*, uint32_t) {
    errno = ENOTSUP;
    return 0;
}

static uint32_t FoldCase(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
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
void SetLastError(uint32_t code) { errno = int(code); }

uint32_t ErrorText(uint32_t code, Char* buffer, uint32_t capacity) {
    if (capacity == 0) return 0;
    char text[256];
    const char* message = strerror_r(int(code), text, sizeof text);
    if (!message || !*message) return 0;
    std::string line = std::string(message) + "\r\n";
    // Cut to the buffer, keeping the line end.
    std::u16string wide(line.size() + 1, u'\0');
    uint32_t length = 0;
    if (!FromUtf8(line.c_str(), &wide[0], uint32_t(wide.size()), &length)) return 0;
    if (length + 1 > capacity) {
        length = capacity - 1;
        if (length >= 2) wide[length - 2] = u'\r', wide[length - 1] = u'\n';
    }
    memcpy(buffer, wide.data(), length * sizeof(Char));
    buffer[length] = 0;
    return length;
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
