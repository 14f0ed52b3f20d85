// The current directory and full paths on POSIX. Full paths are made by the text alone, as
// GetFullPathNameW makes them, from the directory the process last entered.
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix_names.h"

namespace platform {

namespace {

constexpr uint32_t kDirectoryCapacity = PATH_MAX + 1;

// The current directory as the system last gave it, so that full paths need no system call;
// empty until first asked. Only SetCurrentDir and EnterFolder change the directory.
struct KnownDirectory {
    Char path[kDirectoryCapacity];
    uint32_t length;
};
KnownDirectory CurrentDirectory;

bool ReadCurrentDirectory(Char* buffer, uint32_t capacity, uint32_t* length) {
    char path[PATH_MAX];
    if (!getcwd(path, sizeof path)) return false;
    if (FromUtf8(path, buffer, capacity, length)) return true;
    errno = ERANGE;
    return false;
}

bool RefreshCurrentDirectory() {
    CurrentDirectory.length = 0;
    return ReadCurrentDirectory(CurrentDirectory.path, kDirectoryCapacity, &CurrentDirectory.length);
}

// Removes "." steps, empty steps and ".." steps with the step before them, in place; the
// path is absolute. A path that named a folder (ended with a slash) keeps its final slash.
uint32_t Normalise(Char* path, uint32_t length) {
    bool folder = length > 0 && path[length - 1] == u'/';
    uint32_t out = 0;
    for (uint32_t at = 0; at <= length;) {
        uint32_t end = at;
        while (end < length && path[end] != u'/') ++end;
        uint32_t step = end - at;
        bool dot = step == 1 && path[at] == u'.';
        bool dotDot = step == 2 && path[at] == u'.' && path[at + 1] == u'.';
        if (dotDot) {
            while (out > 0 && path[out - 1] != u'/') --out;
            if (out > 0) --out;
        } else if (step > 0 && !dot) {
            path[out++] = u'/';
            for (uint32_t k = 0; k < step; ++k) path[out++] = path[at + k];
        }
        at = end + 1;
    }
    if (out == 0 || folder) path[out++] = u'/';
    path[out] = 0;
    return out;
}

// The longest joined path, before its steps are normalised.
constexpr uint32_t kJoinedCapacity = kDirectoryCapacity + kPathCapacity + 1;

uint32_t JoinBareName(const Char* name, Char* buffer, uint32_t capacity) {
    const uint32_t directory = CurrentDirectory.length;
    const uint32_t nameLength = TextLength(name);
    if (directory + 1 + nameLength >= kJoinedCapacity) {
        errno = ENAMETOOLONG;
        return 0;
    }
    const bool slash = CurrentDirectory.path[directory - 1] != u'/';
    const uint32_t length = directory + (slash ? 1 : 0) + nameLength;
    if (length + 1 > capacity) return length + 1;
    Char* out = buffer;
    for (uint32_t k = 0; k < directory; ++k) *out++ = CurrentDirectory.path[k];
    if (slash) *out++ = u'/';
    for (const Char* at = name; *at;) *out++ = *at++;
    *out = 0;
    return length;
}

}  // namespace

uint32_t GetCurrentDir(Char* buffer, uint32_t capacity) {
    uint32_t length = 0;
    return ReadCurrentDirectory(buffer, capacity, &length) ? length : 0;
}

bool SetCurrentDir(const Char* path) {
    SystemName name;
    if (!ToSystemName(path, &name) || chdir(name.bytes) != 0) return false;
    RefreshCurrentDirectory();
    return true;
}

bool EnterFolder(FolderHandle folder) {
    if (fchdir(int(folder)) != 0) return false;
    // The path the folder has now, for the full paths of its files; a folder whose path cannot
    // be told (too long for the program) is still the current directory.
    RefreshCurrentDirectory();
    return true;
}

const Char* InsideCurrentDirectory(const Char* path) {
    const uint32_t directory = CurrentDirectory.length;
    if (directory == 0 || path[0] != u'/') return path;
    for (uint32_t k = 0; k < directory; ++k)
        if (path[k] != CurrentDirectory.path[k]) return path;
    const Char* name = path + directory;
    if (CurrentDirectory.path[directory - 1] != u'/') {
        if (*name != u'/') return path;
        ++name;
    }
    return *name && IsBareName(name) ? name : path;
}

uint32_t FullPath(const Char* name, Char* buffer, uint32_t capacity) {
    if (name[0] == 0) {
        errno = ENOENT;
        return 0;
    }
    // A bare name: the directory, a slash and the name are the full path as it stands, with
    // nothing to normalise.
    if (IsBareName(name)) {
        if (CurrentDirectory.length == 0 && !RefreshCurrentDirectory()) return 0;
        return JoinBareName(name, buffer, capacity);
    }
    Char joined[kJoinedCapacity];
    uint32_t length = 0;
    if (name[0] != u'/') {
        if (CurrentDirectory.length == 0 && !RefreshCurrentDirectory()) return 0;
        for (uint32_t k = 0; k < CurrentDirectory.length; ++k) joined[length++] = CurrentDirectory.path[k];
        joined[length++] = u'/';
    }
    for (const Char* at = name; *at; ++at) {
        if (length + 1 >= sizeof joined / sizeof joined[0]) {
            errno = ENAMETOOLONG;
            return 0;
        }
        joined[length++] = *at;
    }
    joined[length] = 0;
    length = Normalise(joined, length);
    if (length + 1 > capacity) return length + 1;
    for (uint32_t k = 0; k <= length; ++k) buffer[k] = joined[k];
    return length;
}

uint32_t ShortPath(const Char*, Char*, uint32_t) {
    errno = ENOTSUP;
    return 0;
}

}  // namespace platform
