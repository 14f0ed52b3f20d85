// A second process works against the walk: it swaps a subfolder of the tree with a link to a
// folder outside it (renameat2 with RENAME_EXCHANGE), over and over, while -r runs go through
// the tree. Whatever moment a swap meets, no run renames, re-dates or writes anything outside
// the tree: the walk enters the folder it looked at, and the run works in that folder alone.
// A stress test bounded by the number of runs, not by time.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "native/console_run.h"
#include "platform/posix_names.h"
#include "test_support.h"

namespace {

std::string Bytes(const Text& path) { return platform::ToUtf8(path.c_str()); }

// What a run could change of a file: its bytes and its write time (the date mode sets the
// access time with it; the test's own reads move the access time).
struct Seen {
    std::string bytes;
    int64_t write = 0, writeNs = 0;
    bool operator==(const Seen& o) const { return bytes == o.bytes && write == o.write && writeNs == o.writeNs; }
};

std::map<Text, Seen> LookAt(const Text& folder) {
    std::map<Text, Seen> view;
    for (const Text& name : ListFolder(folder)) {
        struct stat st {};
        lstat(Bytes(folder + name).c_str(), &st);
        Seen seen;
        seen.bytes = S_ISREG(st.st_mode) ? ReadFileBytes(folder + name) : "<not a file>";
        seen.write = st.st_mtim.tv_sec;
        seen.writeNs = st.st_mtim.tv_nsec;
        view[name] = seen;
    }
    return view;
}

// The swapping process: exchanges the two names as often as it can, up to a bound, until it is
// stopped.
pid_t StartSwapping(const std::string& a, const std::string& b) {
    pid_t child = fork();
    if (child == 0) {
        for (long k = 0; k < 20000000; ++k) renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
        _exit(0);
    }
    return child;
}

void StopSwapping(pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(HostileSwap, NoRunOfAWalkChangesAFolderOutsideTheTreeThatASwappedLinkLeadsTo) {
    TempFolder top;
    const Text tree = top / u"tree/", outside = top / u"outside/", sub = tree + u"sub";
    MakeFolder(top / u"tree");
    MakeFolder(top / u"outside");
    MakeFolder(sub);
    for (int k = 0; k < 6; ++k) {
        const Text number = Utf16(std::to_string(k));
        WriteFileBytes(tree + u"top " + number + u".mp3", "top");
        WriteFileBytes(sub + u"/inside " + number + u".mp3", "inside");
        WriteFileBytes(outside + u"0" + number + u" outside.mp3", "outside");
    }
    // The playlist a run in a folder named "sub" writes, and the folder's journal, stand outside
    // too: neither may be replaced or written.
    WriteFileBytes(outside + u"sub.m3u", "outside's own playlist\r\n");
    WriteFileBytes(outside + u".korvane-journal", "");
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const Text& name : ListFolder(outside)) utimensat(AT_FDCWD, Bytes(outside + name).c_str(), old, AT_SYMLINK_NOFOLLOW);
    const std::string link = Bytes(tree + u"link");
    ASSERT_EQ(symlink(Bytes(outside).c_str(), link.c_str()), 0);
    const std::map<Text, Seen> before = LookAt(outside);

    const char* const modes[] = {"", "--mode dates", "--tags", "-p", "--mode clean"};
    int runs = 0;
    for (int round = 0; round < 24; ++round) {
        for (const char* mode : modes) {
            SCOPED_TRACE(std::string("run ") + std::to_string(runs) + " (" + mode + ")");
            const pid_t swapper = StartSwapping(Bytes(sub), link);
            ASSERT_GT(swapper, 0);
            const ConsoleResult run = RunConsole(std::string("-q -r ") + mode + " " + QuotedPath(tree));
            StopSwapping(swapper);
            // The subfolder back under its own name for the next run.
            struct stat st {};
            if (lstat(Bytes(sub).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
                ASSERT_EQ(renameat2(AT_FDCWD, Bytes(sub).c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
            }
            ++runs;
            EXPECT_NE(run.exitCode, -1) << run.err;
            const std::map<Text, Seen> after = LookAt(outside);
            ASSERT_EQ(after, before) << "the folder outside the tree was changed\n" << run.out << run.err;
        }
    }
    EXPECT_GE(runs, 100);
}

}  // namespace
