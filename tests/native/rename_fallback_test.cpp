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

// `calls` with one of them swapped for `call`.
template <typename Call>
platform::RenameCalls With(platform::RenameCalls calls, Call platform::RenameCalls::*entry, Call call) {
    calls.*entry = call;
    return calls;
}
// The calls of a file system without RENAME_NOREPLACE, and of one that refuses links as well.
platform::RenameCalls WithoutNoReplace() {
    return With(platform::CurrentRenameCalls(), &platform::RenameCalls::renameNoReplace, NoRenameNoReplace);
}
platform::RenameCalls WithoutLinks() { return With(WithoutNoReplace(), &platform::RenameCalls::link, LinksRefused); }

class RenameFallback : public ::testing::Test {
protected:
    // Renames go through `calls` until the test ends.
    void Use(const platform::RenameCalls& calls) { platform::UseRenameCalls(&calls); }
    void TearDown() override { platform::UseRenameCalls(nullptr); }

    bool Rename(const Text& from, const Text& to) {
        return platform::RenameNoReplace((folder / from).c_str(), (folder / to).c_str());
    }
    // a.mp3 becomes b.mp3, which is then refused taken.mp3; both files keep their content.
    void ExpectRenamedButNeverOntoATakenName() {
        WriteFileBytes(folder / u"a.mp3", "a");
        WriteFileBytes(folder / u"taken.mp3", "t");
        EXPECT_TRUE(Rename(u"a.mp3", u"b.mp3"));
        EXPECT_FALSE(Rename(u"b.mp3", u"taken.mp3"));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"b.mp3", u"taken.mp3"}));
        EXPECT_EQ(ReadFileBytes(folder / u"b.mp3"), "a");
        EXPECT_EQ(ReadFileBytes(folder / u"taken.mp3"), "t");
    }
    // The rename of a.mp3 to b.mp3 fails with `error`, and a.mp3 stays alone as it was.
    void ExpectRefusedAndKept(int error) {
        WriteFileBytes(folder / u"a.mp3", "a");
        EXPECT_FALSE(Rename(u"a.mp3", u"b.mp3"));
        EXPECT_EQ(errno, error);
        EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"a.mp3"});
        EXPECT_EQ(ReadFileBytes(folder / u"a.mp3"), "a");
    }

    TempFolder folder;
};

TEST_F(RenameFallback, WithLinksTheNewNameIsLinkedAndTheOldRemoved) {
    Use(WithoutNoReplace());
    ExpectRenamedButNeverOntoATakenName();
}

TEST_F(RenameFallback, AnUnlinkThatFailsTakesTheNewLinkBackAndIsReported) {
    Use(With(WithoutNoReplace(), &platform::RenameCalls::unlink, OldNameStays));
    ExpectRefusedAndKept(EBUSY);
}

TEST_F(RenameFallback, WithoutLinksTheNewNameIsReservedFirst) {
    Use(WithoutLinks());
    ExpectRenamedButNeverOntoATakenName();
}

TEST_F(RenameFallback, ANameTakenAtTheLastMomentIsKeptAndTheFailureReported) {
    WriteFileBytes(folder / u"a.mp3", "mine");
    Use(With(WithoutLinks(), &platform::RenameCalls::openExclusive, TakenBeforeReservation));
    EXPECT_FALSE(Rename(u"a.mp3", u"b.mp3"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFileBytes(folder / u"a.mp3"), "mine");
    EXPECT_EQ(ReadFileBytes(folder / u"b.mp3"), "theirs");
}

TEST_F(RenameFallback, AFailedRenameRemovesItsReservationAndReportsItsOwnError) {
    Use(With(WithoutLinks(), &platform::RenameCalls::rename, RenameFails));
    ExpectRefusedAndKept(EIO);
}

TEST_F(RenameFallback, ARealErrorIsNotHiddenByTheMissingFlag) {
    Use(WithoutNoReplace());
    EXPECT_FALSE(Rename(u"gone.mp3", u"b.mp3"));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(RenameFallback, AFileRenamedToItselfSucceeds) {
    WriteFileBytes(folder / u"a.mp3", "a");
    Use(WithoutLinks());
    EXPECT_TRUE(Rename(u"a.mp3", u"a.mp3"));
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"a.mp3"});
}

}  // namespace
