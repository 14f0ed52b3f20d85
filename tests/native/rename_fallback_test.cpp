// Renaming where the file system has no RENAME_NOREPLACE (FAT and exFAT through FUSE, some
// network file systems): it stands in for such a file system through the platform's table of
// system calls, and makes the races happen on purpose. A rename never replaces a file, and
// every outcome is reported truly.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix_names.h"
#include "platform/posix_rename.h"
#include "test_support.h"

namespace {

int NoRenameNoReplace(const char*, const char*) {
    errno = EINVAL;
    return -1;
}
int LinksRefused(const char*, const char*) {
    errno = EPERM;
    return -1;
}
// The old name cannot be removed (the file system refuses it); other names can.
int OldNameStays(const char* path) {
    std::string name = path;
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, "a.mp3") == 0) {
        errno = EBUSY;
        return -1;
    }
    return unlink(path);
}

// Another program takes the new name at the last moment: just before the reservation.
int TakenBeforeReservation(const char* path) {
    int other = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (other >= 0) {
        if (write(other, "theirs", 6) != 6) {}
        close(other);
    }
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// The rename onto the reservation fails; the reservation must go again.
int RenameFails(const char*, const char*) {
    errno = EIO;
    return -1;
}

struct FileSystemWithout {
    explicit FileSystemWithout(platform::RenameCalls calls) { platform::UseRenameCalls(&calls); }
    ~FileSystemWithout() { platform::UseRenameCalls(nullptr); }
};

platform::RenameCalls Real() { return platform::CurrentRenameCalls(); }

bool Rename(const TempFolder& folder, const Text& from, const Text& to) {
    return platform::RenameNoReplace((folder / from).c_str(), (folder / to).c_str());
}

TEST(RenameFallback, WithLinksTheNewNameIsLinkedAndTheOldRemoved) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "a");
    WriteFileBytes(folder / u"taken.mp3", "t");
    platform::RenameCalls calls = Real();
    calls.renameNoReplace = NoRenameNoReplace;
    FileSystemWithout fs(calls);
    EXPECT_TRUE(Rename(folder, u"a.mp3", u"b.mp3"));
    EXPECT_FALSE(Rename(folder, u"b.mp3", u"taken.mp3"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"b.mp3", u"taken.mp3"}));
    EXPECT_EQ(ReadFileBytes(folder / u"b.mp3"), "a");
    EXPECT_EQ(ReadFileBytes(folder / u"taken.mp3"), "t");
}

TEST(RenameFallback, AnUnlinkThatFailsTakesTheNewLinkBackAndIsReported) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "a");
    platform::RenameCalls calls = Real();
    calls.renameNoReplace = NoRenameNoReplace;
    calls.unlink = OldNameStays;
    FileSystemWithout fs(calls);
    EXPECT_FALSE(Rename(folder, u"a.mp3", u"b.mp3"));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"a.mp3"});
    EXPECT_EQ(ReadFileBytes(folder / u"a.mp3"), "a");
}

TEST(RenameFallback, WithoutLinksTheNewNameIsReservedFirst) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "a");
    WriteFileBytes(folder / u"taken.mp3", "t");
    platform::RenameCalls calls = Real();
    calls.renameNoReplace = NoRenameNoReplace;
    calls.link = LinksRefused;
    FileSystemWithout fs(calls);
    EXPECT_TRUE(Rename(folder, u"a.mp3", u"b.mp3"));
    EXPECT_EQ(ReadFileBytes(folder / u"b.mp3"), "a");
    EXPECT_FALSE(Rename(folder, u"b.mp3", u"taken.mp3"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"b.mp3", u"taken.mp3"}));
    EXPECT_EQ(ReadFileBytes(folder / u"taken.mp3"), "t");
}

TEST(RenameFallback, ANameTakenAtTheLastMomentIsKeptAndTheFailureReported) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "mine");
    platform::RenameCalls calls = Real();
    calls.renameNoReplace = NoRenameNoReplace;
    calls.link = LinksRefused;
    calls.openExclusive = TakenBeforeReservation;
    FileSystemWithout fs(calls);
    EXPECT_FALSE(Rename(folder, u"a.mp3", u"b.mp3"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFileBytes(folder / u"a.mp3"), "mine");
    EXPECT_EQ(ReadFileBytes(folder / u"b.mp3"), "theirs");
}

TEST(RenameFallback, AFailedRenameRemovesItsReservationAndReportsItsOwnError) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "a");
    platform::RenameCalls calls = Real();
    calls.renameNoReplace = NoRenameNoReplace;
    calls.link = LinksRefused;
    calls.rename = RenameFails;
    FileSystemWithout fs(calls);
    EXPECT_FALSE(Rename(folder, u"a.mp3", u"b.mp3"));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"a.mp3"});
}

TEST(RenameFallback, ARealErrorIsNotHiddenByTheMissingFlag) {
    TempFolder folder;
    platform::RenameCalls calls = Real();
    calls.renameNoReplace = NoRenameNoReplace;
    FileSystemWithout fs(calls);
    EXPECT_FALSE(Rename(folder, u"gone.mp3", u"b.mp3"));
    EXPECT_EQ(errno, ENOENT);
}

TEST(RenameFallback, AFileRenamedToItselfSucceeds) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "a");
    platform::RenameCalls calls = Real();
    calls.renameNoReplace = NoRenameNoReplace;
    calls.link = LinksRefused;
    FileSystemWithout fs(calls);
    EXPECT_TRUE(Rename(folder, u"a.mp3", u"a.mp3"));
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"a.mp3"});
}

}  // namespace
