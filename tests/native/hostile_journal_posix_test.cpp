// What only POSIX lets a folder hold for a journal: links, a second name of a file outside, a
// FIFO, mode bits. The journal is the folder's own regular file of one link or it is refused
// before any change; no record sets a mode bit but the owner's write permission.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "journal/journal_text.h"
#include "native/console_run.h"
#include "platform/posix_names.h"
#include "test_support.h"

namespace {

std::string Bytes(const Text& path) { return platform::ToUtf8(path.c_str()); }

mode_t ModeOf(const Text& path) {
    struct stat st {};
    lstat(Bytes(path).c_str(), &st);
    return st.st_mode;
}

struct LinkedPlace {
    LinkedPlace() {
        WriteFileBytes(outside / u"journal", std::string(kJournalHeader) + "run\t2026-01-01T00:00:00.000000000Z\trename\n");
        WriteFileBytes(folder / u"song.mp3", "song");
    }
    TempFolder outside, folder;
};

TEST(HostileJournalPosix, AJournalThatIsALinkAHardLinkOrAFifoIsRefusedBeforeAnyChange) {
    struct Case {
        const char* what;
        int (*make)(const char* target, const char* journal);
    };
    const Case cases[] = {
        {"a symbolic link", [](const char* target, const char* journal) { return symlink(target, journal); }},
        {"a hard link", [](const char* target, const char* journal) { return link(target, journal); }},
        {"a FIFO", [](const char*, const char* journal) { return mkfifo(journal, 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedPlace place;
        const std::string journal = Bytes(place.folder / u".korvane-journal");
        ASSERT_EQ(c.make(Bytes(place.outside / u"journal").c_str(), journal.c_str()), 0);
        const std::string outsideBefore = ReadFileBytes(place.outside / u"journal");
        for (const char* command : {"-q", "-q --undo", "-q --undo -n", "-q --mode dates"}) {
            ConsoleResult run = RunConsole(std::string(command) + " " + QuotedPath(place.folder.path));
            EXPECT_EQ(run.exitCode, 2) << command << run.out << run.err;
            EXPECT_NE(run.err.find("cannot use the journal of"), std::string::npos) << command << run.err;
            EXPECT_EQ(ListFolder(place.folder.path), (std::vector<Text>{u".korvane-journal", u"song.mp3"})) << command;
        }
        EXPECT_EQ(ReadFileBytes(place.outside / u"journal"), outsideBefore);
    }
}

TEST(HostileJournalPosix, ACopyOfTheJournalThatIsALinkIsNeverTaken) {
    LinkedPlace place;
    WriteFileBytes(place.folder / u"old.ogg", "old");
    ASSERT_EQ(symlink(Bytes(place.outside / u"journal").c_str(), Bytes(place.folder / u".korvane-journal.new").c_str()), 0);
    ConsoleResult run = RunConsole("-q " + QuotedPath(place.folder.path));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(S_ISLNK(ModeOf(place.folder / u".korvane-journal.new")));
    EXPECT_TRUE(S_ISREG(ModeOf(place.folder / u".korvane-journal")));
    // The run's own journal undoes it; the link stays a link to the untouched file outside.
    ConsoleResult undo = RunConsole("-q --undo " + QuotedPath(place.folder.path));
    EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
    EXPECT_TRUE(FileExists(place.folder / u"old.ogg"));
    EXPECT_EQ(ReadFileBytes(place.outside / u"journal"),
              std::string(kJournalHeader) + "run\t2026-01-01T00:00:00.000000000Z\trename\n");
}

TEST(HostileJournalPosix, NoRecordReachesAFileThroughALinkOrSetsAModeBitButTheOwnersWrite) {
    LinkedPlace place;
    ASSERT_EQ(chmod(Bytes(place.outside / u"journal").c_str(), 0640), 0);
    ASSERT_EQ(symlink(Bytes(place.outside / u"journal").c_str(), Bytes(place.folder / u"link.mp3").c_str()), 0);
    ASSERT_EQ(chmod(Bytes(place.folder / u"song.mp3").c_str(), 0444), 0);
    std::string text = std::string(kJournalHeader) + "run\t2026-01-01T00:00:00.000000000Z\tdates\nbatch\t0123456789ABCDEF\n";
    for (const char* name : {"link.mp3", "song.mp3"})
        text += std::string("times\t") + name +
                "\t2001-09-09T01:46:40.000000000Z\t2001-09-09T01:46:40.000000000Z\t-\tFFFFFFFF\t-\n";
    text += "rename\tpulled.mp3\tlink.mp3\nsynced\nend\n";
    WriteFileBytes(place.folder / u".korvane-journal", text);
    const std::string outsideBefore = ReadFileBytes(place.outside / u"journal");
    ConsoleResult undo = RunConsole("-q --undo " + QuotedPath(place.folder.path));
    EXPECT_EQ(undo.exitCode, 1) << undo.out;
    EXPECT_NE(undo.out.find("link.mp3 - FAILED (undo times)\n  ERROR: Is a symbolic link"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("link.mp3 - FAILED (undo rename)\n  ERROR: Is a symbolic link"), std::string::npos) << undo.out;
    EXPECT_EQ(ModeOf(place.outside / u"journal") & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(place.outside / u"journal"), outsideBefore);
    EXPECT_TRUE(S_ISLNK(ModeOf(place.folder / u"link.mp3")));
    // The song: its times back, writable as the record's owner bit says, nothing else set.
    EXPECT_EQ(ModeOf(place.folder / u"song.mp3") & 07777, 0644u);
    struct stat st {};
    ASSERT_EQ(stat(Bytes(place.folder / u"song.mp3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

}  // namespace

namespace {

// A change's record comes before the change, the read-only mark the date mode clears too: a
// run whose first records cannot be written changes nothing at all.
TEST(HostileJournalPosix, ARunWhoseRecordsCannotBeWrittenChangesNoFileAndNoMode) {
    TempFolder folder;
    for (int i = 0; i < 40; ++i) {
        const Text name = folder / (Text(60, u'a') + Utf16(std::to_string(i)) + u".mp3");
        WriteFileBytes(name, "x");
        ASSERT_EQ(chmod(Bytes(name).c_str(), 0444), 0);
    }
    // A limit of one kilobyte on the files the run writes stands in for a full disk.
    ConsoleResult run = RunConsole("-q --mode dates " + QuotedPath(folder.path), "trap '' XFSZ; ulimit -f 1");
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.err.find("stopped: a change could not be recorded in the journal first"), std::string::npos) << run.err;
    for (const Text& name : ListFolder(folder.path)) {
        if (name == u".korvane-journal") continue;
        EXPECT_EQ(ModeOf(folder / name) & 07777, 0444u) << Utf8(name);
    }
}

}  // namespace
