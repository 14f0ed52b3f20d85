#include <sys/stat.h>
#include <unistd.h>

#include "file_state.h"
#include "platform/posix_names.h"

namespace file_state {

namespace {
uint64_t FileTimeOf(const timespec& t) {
    return uint64_t(int64_t(t.tv_sec) * 10000000 + t.tv_nsec / 100 + 116444736000000000LL);
}
}  // namespace

bool ReadTimes(const Text& path, Times* times) {
    struct stat st;
    if (stat(platform::ToUtf8(path.c_str()).c_str(), &st) != 0) return false;
    times->hasCreation = false;
    times->creation = 0;
    times->access = FileTimeOf(st.st_atim);
    times->write = FileTimeOf(st.st_mtim);
    return true;
}

intptr_t BlockFile(const Text& path) {
    std::string name = platform::ToUtf8(path.c_str());
    unlink(name.c_str());
    return symlink((name + ".nowhere").c_str(), name.c_str()) == 0 ? 1 : 0;
}

void UnblockFile(intptr_t) {}

}  // namespace file_state
