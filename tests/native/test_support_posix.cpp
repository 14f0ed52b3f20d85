#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/posix_names.h"
#include "test_support.h"

namespace {
void RemoveTree(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* d = readdir(dir)) {
            std::string name = d->d_name;
            if (name == "." || name == "..") continue;
            std::string child = path + "/" + name;
            struct stat st;
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                chmod(child.c_str(), 0700);
                RemoveTree(child);
            } else {
                unlink(child.c_str());
            }
        }
        closedir(dir);
    }
    rmdir(path.c_str());
}
}  // namespace

TempFolder::TempFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-test-XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    path = made ? Utf16(std::string(made) + "/") : Text();
}

TempFolder::~TempFolder() {
    if (!path.empty()) RemoveTree(platform::ToUtf8(path.c_str()));
}

bool RunningUnderWine() { return false; }

void MakeFolder(const Text& path) { mkdir(platform::ToUtf8(path.c_str()).c_str(), 0755); }

void SetReadOnly(const Text& path, bool readOnly) {
    std::string name = platform::ToUtf8(path.c_str());
    struct stat st;
    if (stat(name.c_str(), &st) != 0) return;
    chmod(name.c_str(), readOnly ? (st.st_mode & ~0222) : (st.st_mode | S_IWUSR));
}

bool IsReadOnly(const Text& path) {
    struct stat st;
    return stat(platform::ToUtf8(path.c_str()).c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

std::vector<Text> ListFolder(const Text& folder) {
    std::vector<Text> names;
    if (DIR* dir = opendir(platform::ToUtf8(folder.c_str()).c_str())) {
        while (dirent* d = readdir(dir)) {
            std::string name = d->d_name;
            if (name != "." && name != "..") names.push_back(Utf16(name));
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}
