// Folders that arrive with a journal, leftovers and names of the program's own that a stranger
// made: whatever they say, a run of the console program (either build) changes nothing outside
// the folder and nothing in it but its music, and leaves the user's own files as they are.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hostile_place.h"

namespace {

using namespace hostile;

// A record that an undo must not carry out: every file outside stays, the folder keeps its
// music and its other files as they were, and the record is reported as a failure of its own.
struct RefusedRecord {
    const char* what;
    std::function<std::string(const Place&)> record;
    std::string reason;
};

void ExpectRefused(const RefusedRecord& c) {
    SCOPED_TRACE(c.what);
    Place place;
    place.Journal({kRun, kBatch, c.record(place), "synced", "end"});
    const TreeView outside = LookAt(place.outside), folder = LookAt(place.folder);
    ConsoleResult undo = RunConsole({"-q", "--undo", place.Argument()});
    EXPECT_EQ(undo.exitCode, 1) << undo.out << undo.err;
    EXPECT_NE(undo.out.find(std::string(" - FAILED (undo ")), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find(c.reason), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("Undone: 0 files, errors: 1\n"), std::string::npos) << undo.out;
    EXPECT_EQ(LookAt(place.outside), outside);
    TreeView after = LookAt(place.folder);
    after.erase(u".korvane-journal");
    TreeView before = folder;
    before.erase(u".korvane-journal");
    EXPECT_EQ(after, before);
}

const char kOutsideText[] = "names something outside the folder";
const char kNotMusicText[] = "names no music file of the folder";

TEST(HostileJournal, AnUndoCarriesOutNoRecordThatNamesAnythingButTheFoldersMusic) {
    const Text up = u".." + kSeparator;
    const RefusedRecord cases[] = {
        {"a file outside pulled in", [](const Place& p) { return Rename(u"pulled.mp3", p.outside + u"else.mp3"); },
         kOutsideText},
        {"a song pushed out", [&](const Place&) { return Rename(up + u"outside" + kSeparator + u"pushed.mp3", u"song.mp3"); },
         kOutsideText},
        {"a slash written as an escape", [](const Place&) { return "rename\t..\\x2fpushed.mp3\tsong.mp3"; }, kOutsideText},
        {"a NUL written as an escape", [](const Place&) { return "rename\tsong.mp3\\x00x\tother.ogg"; }, kOutsideText},
        {"the name of the folder itself", [](const Place&) { return Rename(u"..", u"song.mp3"); }, kOutsideText},
        {"a subfolder", [](const Place&) { return Rename(u"moved.mp3", u"album.mp3"); },
         SystemText(platform::kErrorIsFolder)},
        {"a file that is no music", [](const Place&) { return Rename(u"notes.mp3", u"notes.txt"); }, kNotMusicText},
        {"music renamed to no music", [](const Place&) { return Rename(u"song.txt", u"song.mp3"); }, kNotMusicText},
        {"a hidden name", [](const Place&) { return Rename(u".song.mp3", u"song.mp3"); }, kNotMusicText},
        {"times of a file outside", [](const Place& p) { return Times(p.outside + u"else.mp3", "00000001"); },
         kOutsideText},
        {"times of a file that is no music", [](const Place&) { return Times(u"notes.txt", "00000001"); }, kNotMusicText},
    };
    for (const RefusedRecord& c : cases) ExpectRefused(c);
}

// Names that Windows would take for something else than a member of the folder.
TEST(HostileJournal, AnUndoOnWindowsCarriesOutNoDrivePathDeviceOrDroppedEnding) {
    if (platform::kPathSeparator != u'\\') GTEST_SKIP() << "Windows names only";
    const RefusedRecord cases[] = {
        {"a drive path", [](const Place& p) { return Rename(p.outside + u"pulled.mp3", u"song.mp3"); }, kOutsideText},
        {"a long path", [](const Place& p) { return Rename(u"\\\\?\\" + p.outside + u"pulled.mp3", u"song.mp3"); },
         kOutsideText},
        {"a drive-relative name", [](const Place&) { return Rename(u"Z:pulled.mp3", u"song.mp3"); }, kOutsideText},
        {"a forward slash", [](const Place&) { return Rename(u"../pushed.mp3", u"song.mp3"); }, kOutsideText},
        {"a device", [](const Place&) { return Rename(u"NUL.mp3", u"song.mp3"); }, kOutsideText},
        {"a device in small letters", [](const Place&) { return Rename(u"com1.mp3", u"song.mp3"); }, kOutsideText},
        {"a device and a blank", [](const Place&) { return Rename(u"NUL .mp3", u"song.mp3"); }, kOutsideText},
        {"a port and a blank", [](const Place&) { return Rename(u"COM1 .mp3", u"song.mp3"); }, kOutsideText},
        {"blanks before a flac", [](const Place&) { return Rename(u"AUX  .flac", u"song.mp3"); }, kOutsideText},
        {"the console's input", [](const Place&) { return Rename(u"CONIN$.mp3", u"song.mp3"); }, kOutsideText},
        {"the console's output", [](const Place&) { return Rename(u"song.mp3", u"conout$.mp3"); }, kOutsideText},
        {"a superscript port", [](const Place&) { return Rename(u"COM\u00B9.mp3", u"song.mp3"); }, kOutsideText},
        {"a superscript printer", [](const Place&) { return Rename(u"lpt\u00B3.mp3", u"song.mp3"); }, kOutsideText},
        {"times of a device", [](const Place&) { return Times(u"LPT\u00B2 .mp3", "00000001"); }, kOutsideText},
        {"a trailing dot", [](const Place&) { return Rename(u"new.mp3", u"song.mp3."); }, kOutsideText},
        {"a trailing blank", [](const Place&) { return Rename(u"new.mp3", u"song.mp3 "); }, kOutsideText},
    };
    for (const RefusedRecord& c : cases) ExpectRefused(c);
}

TEST(HostileJournal, ATimesRecordPutsBackTheTimesOfAFileOfTheFolder) {
    Place place;
    place.Journal({"run\t2026-01-01T00:00:00.000000000Z\tdates", kBatch, Times(u"song.mp3", "00000000"), "synced", "end"});
    ConsoleResult undo = RunConsole({"-q", "--undo", place.Argument()});
    EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
    file_state::Times times{};
    ASSERT_TRUE(file_state::ReadTimes(place.folder + u"song.mp3", &times));
    EXPECT_EQ(times.write, 126444736000000000u);  // 2001-09-09 01:46:40 UTC
    EXPECT_EQ(ReadFileBytes(place.folder + u"song.mp3"), "song");
}

// A run that was stopped before its end leaves a batch of records whose changes may not have
// happened; the next run looks at them, and removes only a reservation that holds the mark.
TEST(HostileJournal, NoRunRemovesAFileAStoppedRunsRecordNamesUnlessItHoldsTheRunsMark) {
    Place place;
    WriteFileBytes(place.folder + u"empty.txt", "");
    WriteFileBytes(place.folder + u"empty.mp3", "");
    WriteFileBytes(place.folder + u"marked.mp3", "");
    // The program's own reservation, where the system has them: empty, dated by the run's mark.
    const platform::PreciseTime dated = platform::ReservationTime("0123456789ABCDEF");
    const uint64_t units = uint64_t(dated.seconds) * 10000000u + 116444736000000000u;
    {
        platform::OwnedFile file(platform::OpenForWriting((place.folder + u"marked.mp3").c_str()));
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(platform::SetFileTimes(file.get(), platform::FileTime{uint32_t(units), uint32_t(units >> 32)}));
    }
    const bool reservations = dated.seconds != 0;
    place.Journal({kRun, kBatch, Rename(u"song.mp3", place.outside + u"empty.mp3"), Rename(u"other.ogg", u"empty.txt"),
                   Rename(u"song.mp3", u"empty.mp3"), Rename(u"other.ogg", u"marked.mp3")});
    const TreeView outside = LookAt(place.outside);
    for (const char* mode : {"rename", "dates", "clean"}) {
        ConsoleResult run = RunConsole({"-q", "--mode", mode, place.Argument()});
        EXPECT_EQ(run.exitCode, 0) << mode << run.out << run.err;
    }
    EXPECT_EQ(LookAt(place.outside), outside);
    EXPECT_TRUE(FileExists(place.folder + u"empty.txt"));
    EXPECT_EQ(ReadFileBytes(place.folder + u"notes.txt"), "notes");
    // The user's empty song was shuffled as any song is; the program's own reservation is gone
    // (Windows renames without reservations: there it is a user's empty song too).
    size_t empty = 0;
    for (const auto& file : LookAt(place.folder)) empty += file.second.bytes.empty() && file.first != u"empty.txt" ? 1 : 0;
    EXPECT_EQ(empty, reservations ? 1u : 2u);
}

// Sets a file's write time to a moment in seconds since 1970.
void DateFile(const Text& path, int64_t seconds) {
    const uint64_t units = uint64_t(seconds) * 10000000u + 116444736000000000u;
    platform::OwnedFile file(platform::OpenForWriting(path.c_str()));
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(platform::SetFileTimes(file.get(), platform::FileTime{uint32_t(units), uint32_t(units >> 32)}));
}

// The date a reservation of a mark would have if the program dated it by the mark alone (FNV-1a):
// what anyone can compute for a mark of their choosing.
int64_t DateOfMarkAlone(const char* mark) {
    uint64_t hash = 14695981039346656037ull;
    for (const char* at = mark; *at; ++at) hash = (hash ^ uint8_t(*at)) * 1099511628211ull;
    return 946684800 + int64_t(hash % (uint64_t(1) << 28)) * 2;
}

// A journal's words are a stranger's as much as the user's: a batch or an undo dated 1970, and a
// file dated as a mark of the journal's would be, prove nothing. The user's empty songs stay,
// the recovery says so, and nothing is renamed onto them.
TEST(HostileJournal, NoTimeOrMarkAJournalNamesMakesAnEmptyFileTheProgramsOwn) {
    const char kMark[] = "0123456789ABCDEF";
    const char kLongAgo[] = "1970-01-01T00:00:01.000000000Z";
    auto prepare = [&](Place& place) {
        WriteFileBytes(place.folder + u"empty.mp3", "");
        DateFile(place.folder + u"empty.mp3", 1262304000);  // 2010-01-01
        WriteFileBytes(place.folder + u"dated.mp3", "");
        DateFile(place.folder + u"dated.mp3", DateOfMarkAlone(kMark));
    };
    {
        SCOPED_TRACE("a stopped run's batch");
        Place place;
        prepare(place);
        place.Journal({kRun, "batch\t" + std::string(kMark) + "\t" + kLongAgo, Rename(u"song.mp3", u"empty.mp3"),
                       Rename(u"other.ogg", u"dated.mp3")});
        ConsoleResult run = RunConsole({"--mode", "dates", place.Argument()});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(FileExists(place.folder + u"empty.mp3"));
        EXPECT_TRUE(FileExists(place.folder + u"dated.mp3"));
        if (platform::ReservationTime(kMark).seconds != 0) {
            for (const char* name : {"empty.mp3", "dated.mp3"})
                EXPECT_NE(run.out.find(std::string(name) + " - left alone: an empty file under a name a stopped run"),
                          std::string::npos)
                    << run.out;
        }
    }
    for (const Text& empty : {Text(u"empty.mp3"), Text(u"dated.mp3")}) {
        SCOPED_TRACE("an undo's line, " + Utf8(empty));
        Place place;
        prepare(place);
        place.Journal({kRun, kBatch, Rename(empty, u"song.mp3"), "synced", "end",
                       "undo\t" + std::string(kLongAgo) + "\t0\t" + kMark});
        ConsoleResult undo = RunConsole({"-q", "--undo", place.Argument()});
        EXPECT_EQ(undo.exitCode, 1) << undo.out << undo.err;
        EXPECT_NE(undo.out.find("song.mp3 - FAILED (undo rename)"), std::string::npos) << undo.out;
        EXPECT_EQ(ReadFileBytes(place.folder + empty), "");
        EXPECT_EQ(ReadFileBytes(place.folder + u"song.mp3"), "song");
    }
}

// A journal whose last run "began a reorder" in a hidden folder of the user's that is named like
// the program's own, with "moved" files, fillers and a set-aside folder of its own: on a file
// system that keeps no entry order, where no reorder of the program's ever runs, the runs that
// follow move nothing out of that folder, remove nothing, and go on. (On FAT, what a recovery
// may bring back is tests/fat/reorder_records_test.sh.)
TEST(HostileJournal, ACraftedReorderMovesNothingWhereNoEntryOrderIsKept) {
    Place place;
    const Text hidden = place.folder + u".korvane-3F9A" + kSeparator;
    MakeFolder(place.folder + u".korvane-3F9A");
    WriteFileBytes(hidden + u"moved.mp3", "moved");
    WriteFileBytes(hidden + u"notes.txt", "the user's notes");
    WriteFileBytes(hidden + u"korv00b1.tmp", "");
    MakeFolder(hidden + u"Sub");
    WriteFileBytes(hidden + u"Sub" + kSeparator + u"inner.mp3", "inner");
    MakeFolder(place.folder + u".korvane-77AA");
    WriteFileBytes(place.folder + u".korvane-77AA" + kSeparator + u"kept.mp3", "kept");
    WriteFileBytes(place.folder + u"korv00a1.tmp", "");
    WriteFileBytes(place.folder + u"moved.mp3", "");  // the user's empty song, a twin of the one above
    for (const char* moves : {"", "\tmoves"}) {
        SCOPED_TRACE(moves);
        place.Journal({kRun, kBatch, Rename(u"first.mp3", u"moved.mp3"), "synced",
                       std::string("reorder\t.korvane-3F9A\tnames\t0123456789ABCDEF\tfolders") + moves,
                       "subfolder\tkorv00a1.tmp", "subfolder\tkorv00b1.tmp", "out\tmoved.mp3", "out\tnotes.txt",
                       "out\tSub\tfolder", "aside\tAlbum\t.korvane-77AA"});
        const TreeView before = WithoutMusic(LookAt(place.folder));
        const TreeView hiddenBefore = LookAt(hidden);
        for (const char* mode : {"dates", "rename"}) {
            ConsoleResult run = RunConsole({"-q", "--mode", mode, place.Argument()});
            EXPECT_EQ(run.exitCode, 0) << mode << run.out << run.err;
            EXPECT_EQ(run.err.find("could not come back"), std::string::npos) << run.err;
        }
        EXPECT_EQ(LookAt(hidden), hiddenBefore);
        EXPECT_EQ(WithoutMusic(LookAt(place.folder)), before);
        EXPECT_TRUE(FileExists(place.folder + u".korvane-77AA" + kSeparator + u"kept.mp3"));
        EXPECT_FALSE(FileExists(place.folder + u"Album"));
        EXPECT_TRUE(FileExists(place.folder + u"korv00a1.tmp"));
    }
}

TEST(HostileJournal, ACopyOfTheJournalIsTakenOnlyByARunThatChangesTheFolder) {
    Place place;
    place.Journal({kRun, kBatch, Rename(u"old.mp3", u"song.mp3"), "synced", "end"});
    const std::string copy = std::string(kJournalHeader) + kRun + "\n" + kBatch + "\n" + Rename(u"first.ogg", u"other.ogg") +
                             "\nsynced\nend\n";
    WriteFileBytes(place.folder + u".korvane-journal.new", copy);
    const TreeView before = LookAt(place.folder);
    ConsoleResult preview = RunConsole({"-q", "--undo", "-n", place.Argument()});
    EXPECT_EQ(preview.exitCode, 0) << preview.err;
    EXPECT_NE(preview.out.find("other.ogg -> first.ogg\n"), std::string::npos) << preview.out;  // the copy was read
    EXPECT_EQ(LookAt(place.folder), before);                                               // and not taken

    // A copy that holds no journal is no copy of the program's.
    WriteFileBytes(place.folder + u".korvane-journal.new", "my own notes\n");
    ConsoleResult undo = RunConsole({"-q", "--undo", place.Argument()});
    EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
    EXPECT_TRUE(FileExists(place.folder + u"old.mp3"));
    EXPECT_EQ(ReadFileBytes(place.folder + u".korvane-journal.new"), "my own notes\n");
}

// Folders and files of the user's under names like the program's own are the user's.
TEST(HostileJournal, TheUsersFilesUnderNamesLikeTheProgramsStayAsTheyAre) {
    Place place;
    MakeFolder(place.folder + u".korvane-sort");
    WriteFileBytes(place.folder + u".korvane-sort" + kSeparator + u"diary.txt", "diary");
    WriteFileBytes(place.folder + u".korvane-sort" + kSeparator + u"mine.mp3", "mine");
    WriteFileBytes(place.folder + u".korvane-sort" + kSeparator + u"empty.mp3", "");
    WriteFileBytes(place.folder + u".korvane-srt2", "a file of mine");
    WriteFileBytes(place.folder + u".korvane-journal.tmp", "mine too");
    WriteFileBytes(place.folder + u".korvane-1A2B", "and this");
    const TreeView before = WithoutMusic(LookAt(place.folder));
    for (const std::vector<std::string>& words : {std::vector<std::string>{"-q"}, {"-q", "--reorder"}, {"-q", "--undo"},
                                                    {"-q", "--mode", "dates"}, {"-q", "--undo"}}) {
        std::vector<std::string> command = words;
        command.push_back(place.Argument());
        ConsoleResult run = RunConsole(command);
        EXPECT_NE(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.out.find("FAILED"), std::string::npos) << run.out;
    }
    EXPECT_EQ(WithoutMusic(LookAt(place.folder)), before);
}

// The journal itself is refused before anything changes when it is not the folder's own file.
TEST(HostileJournal, AJournalThatIsAFolderIsRefusedBeforeAnyChange) {
    Place place;
    MakeFolder(place.folder + u".korvane-journal");
    const TreeView before = LookAt(place.folder);
    for (const std::vector<std::string>& words : {std::vector<std::string>{"-q"}, {"-q", "--undo"}}) {
        std::vector<std::string> command = words;
        command.push_back(place.Argument());
        ConsoleResult run = RunConsole(command);
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_NE(run.err.find("cannot use the journal of"), std::string::npos) << run.err;
        EXPECT_EQ(LookAt(place.folder), before);
    }
}

// One run at a time: a second one finds the folder held and changes nothing; the hold goes
// with the run that had it.
TEST(HostileJournal, ASecondRunOnAFolderInUseIsRefusedAtOnce) {
    Place place;
    platform::FolderHold hold;
    platform::OwnedFolder folder(platform::OpenFolder(place.folder.c_str()));
    ASSERT_TRUE(platform::HoldFolder(folder.get(), &hold));
    const TreeView before = LookAt(place.folder);
    ConsoleResult second = RunConsole({"-q", place.Argument()});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find("another korvane run is working in"), std::string::npos) << second.err;
    EXPECT_EQ(LookAt(place.folder), before);
    platform::ReleaseFolder(&hold);
    ConsoleResult after = RunConsole({"-q", place.Argument()});
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

}  // namespace
