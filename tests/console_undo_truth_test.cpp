// The journal tells the truth about a folder: an undo that was stopped is taken up where it
// stopped, also across renames that chain (one file's old name is another's new one); a record
// whose change may not have happened is looked up in the folder and never reported done when
// it was not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_program.h"
#include "journal/journal_text.h"
#include "test_support.h"

namespace {

std::string Name(const Text& name) {
    std::string field;
    AppendJournalName(field, name.c_str());
    return field;
}
std::string Rename(const Text& from, const Text& to) { return "rename\t" + Name(from) + "\t" + Name(to); }

struct Folder {
    void Write(const Text& name, const std::string& bytes) { WriteFileBytes(dir.path + name, bytes); }
    void Journal(const std::vector<std::string>& lines) {
        std::string text = kJournalHeader;
        for (const std::string& line : lines) text += line + "\n";
        Write(u".korvane-journal", text);
    }
    std::string Argument() const { return Utf8(dir.path); }
    TempFolder dir;
};

// A clean that chained: "10 b.mp3" became "b.mp3", then "01 - 10 b.mp3" took "10 b.mp3". The
// two renames share a name, so they stand in batches of their own.
const std::vector<std::string> kChainedRun = {
    "run\t2026-01-01T00:00:00.000000000Z\trename",
    "batch\t0123456789ABCDEF",
    Rename(u"10 b.mp3", u"b.mp3"),
    "synced",
    "batch\t0123456789ABCDEF",
    Rename(u"01 - 10 b.mp3", u"10 b.mp3"),
    "synced",
    "end",
};

TEST(UndoTruth, AnUndoStoppedAcrossChainedRenamesIsTakenUpWhereItStopped) {
    struct Case {
        const char* what;
        std::vector<std::string> progress;  // what the stopped undo wrote
        Text first, second;                 // the files of "10 b.mp3" and "01 - 10 b.mp3" now
    };
    const Case cases[] = {
        {"stopped before anything", {"undo\t2026-01-02T00:00:00.000000000Z\t0"}, u"b.mp3", u"10 b.mp3"},
        {"stopped after the last record, its progress on the medium",
         {"undo\t2026-01-02T00:00:00.000000000Z\t0", "undone\t1"}, u"b.mp3", u"01 - 10 b.mp3"},
        {"stopped after both, the second one's progress lost",
         {"undo\t2026-01-02T00:00:00.000000000Z\t0", "undone\t1"}, u"10 b.mp3", u"01 - 10 b.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        folder.Write(c.first, "first");
        folder.Write(c.second, "second");
        std::vector<std::string> journal = kChainedRun;
        journal.insert(journal.end(), c.progress.begin(), c.progress.end());
        folder.Journal(journal);
        ConsoleResult undo = RunConsole({"-q", "--undo", folder.Argument()});
        EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
        EXPECT_EQ(undo.out.find("FAILED"), std::string::npos) << undo.out;
        EXPECT_EQ(ListFolder(folder.dir.path), (std::vector<Text>{u"01 - 10 b.mp3", u"10 b.mp3"}));
        EXPECT_EQ(ReadFileBytes(folder.dir.path + u"10 b.mp3"), "first");
        EXPECT_EQ(ReadFileBytes(folder.dir.path + u"01 - 10 b.mp3"), "second");
    }
}

// The last batch of a run that was killed: its records were on the medium before the renames,
// which may or may not have happened.
TEST(UndoTruth, TheRecordsOfABatchThatWasCutOffAreUndoneAsTheFolderTellsAndNoMore) {
    Folder folder;
    folder.Write(u"0417 - one.mp3", "one");    // renamed before the cut
    folder.Write(u"two.mp3", "two");           // not reached
    folder.Write(u"three.mp3", "three");       // not reached...
    folder.Write(u"0003 - three.mp3", "new");  // ...and someone's file under its new name since
    folder.Journal({"run\t2026-01-01T00:00:00.000000000Z\trename", "batch\t0123456789ABCDEF",
                    Rename(u"one.mp3", u"0417 - one.mp3"), Rename(u"two.mp3", u"0002 - two.mp3"),
                    Rename(u"three.mp3", u"0003 - three.mp3")});
    ConsoleResult undo = RunConsole({"-q", "--undo", folder.Argument()});
    // one.mp3 back; two.mp3 never changed and is not reported; three.mp3 cannot be told and is
    // reported, never said to be done.
    EXPECT_EQ(undo.exitCode, 1) << undo.out << undo.err;
    EXPECT_NE(undo.out.find("one.mp3 - OK\n"), std::string::npos) << undo.out;
    EXPECT_EQ(undo.out.find("two.mp3"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("0003 - three.mp3 - FAILED (undo rename)\n"), std::string::npos) << undo.out;
    EXPECT_EQ(undo.out.find("three.mp3 - OK"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("Undone: 1 files, errors: 1\n"), std::string::npos) << undo.out;
    EXPECT_EQ(ReadFileBytes(folder.dir.path + u"one.mp3"), "one");
    EXPECT_EQ(ReadFileBytes(folder.dir.path + u"two.mp3"), "two");
    EXPECT_EQ(ReadFileBytes(folder.dir.path + u"three.mp3"), "three");
    EXPECT_EQ(ReadFileBytes(folder.dir.path + u"0003 - three.mp3"), "new");
}

// A walk's run ends without "synced" after its last batch: the walk's one sync at its end makes
// every folder's changes durable, and a cut before it can leave any of them undone. The folder
// tells each record's fate, as after a batch that was cut off.
TEST(UndoTruth, AWalksRunWhoseLastBatchTheCutLeftUnsyncedIsUndoneAsTheFolderTells) {
    struct Case {
        const char* what;
        bool firstMade, secondMade;
        const char* undone;
    };
    const Case cases[] = {
        {"both renames on the medium", true, true, "Undone: 2 files, errors: 0\n"},
        {"the second lost to the cut", true, false, "Undone: 1 files, errors: 0\n"},
        {"neither on the medium", false, false, "Undone: 0 files, errors: 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        folder.Write(c.firstMade ? u"0417 - one.mp3" : u"one.mp3", "one");
        folder.Write(c.secondMade ? u"0002 - two.mp3" : u"two.mp3", "two");
        folder.Journal({"run\t2026-01-01T00:00:00.000000000Z\trename\t00000000000000AA", "batch\t0123456789ABCDEF",
                        Rename(u"one.mp3", u"0417 - one.mp3"), Rename(u"two.mp3", u"0002 - two.mp3"), "end"});
        ConsoleResult undo = RunConsole({"-q", "--undo", folder.Argument()});
        EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
        EXPECT_NE(undo.out.find(c.undone), std::string::npos) << undo.out;
        EXPECT_EQ(undo.out.find("FAILED"), std::string::npos) << undo.out;
        EXPECT_EQ(ReadFileBytes(folder.dir.path + u"one.mp3"), "one");
        EXPECT_EQ(ReadFileBytes(folder.dir.path + u"two.mp3"), "two");
    }
}

// A new name that is taken when its file comes up, by a member of the folder or by a file the
// run itself renamed just before, fails as the rename would, and is no change the journal
// records: a record whose batch is cut off must be told by the folder alone.
TEST(UndoTruth, ANewNameAlreadyTakenFailsWithoutARecord) {
    Folder folder;
    folder.Write(u"1 x.mp3", "one");    // the two clean to the same name: the first renamed
    folder.Write(u"2 x.mp3", "two");    // takes it from the second
    folder.Write(u"3 y.mp3", "three");  // cleans to the name of a file there
    folder.Write(u"y.mp3", "y");
    ConsoleResult clean = RunConsole({"-q", "-mclean", folder.Argument()});
    EXPECT_EQ(clean.exitCode, 1) << clean.out << clean.err;
    EXPECT_NE(clean.out.find("3 y.mp3 - FAILED (rename file)"), std::string::npos) << clean.out;
    EXPECT_NE(clean.out.find("Processed: 2 files, errors: 2"), std::string::npos) << clean.out;
    const std::vector<Text> after = ListFolder(folder.dir.path);
    EXPECT_EQ(after.size(), 5u);  // the four songs and the journal
    const std::string journal = ReadFileBytes(folder.dir.path + u".korvane-journal");
    const bool firstRenamed = ReadFileBytes(folder.dir.path + u"x.mp3") == "one";
    const Text renamed = firstRenamed ? u"1 x.mp3" : u"2 x.mp3";
    // The record gives the file's length (three bytes), for an undo to tell a song a pull emptied.
    EXPECT_NE(journal.find(Rename(renamed, u"x.mp3") + "\t3\n"), std::string::npos) << journal;
    size_t records = 0;
    for (size_t at = journal.find("\nrename\t"); at != std::string::npos; at = journal.find("\nrename\t", at + 1)) ++records;
    EXPECT_EQ(records, 1u) << journal;
    EXPECT_EQ(journal.find("\nfailed"), std::string::npos) << journal;
    ConsoleResult undo = RunConsole({"-q", "--undo", folder.Argument()});
    EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
    EXPECT_EQ(ReadFileBytes(folder.dir.path + u"1 x.mp3"), "one");
    EXPECT_EQ(ReadFileBytes(folder.dir.path + u"2 x.mp3"), "two");
    EXPECT_EQ(ReadFileBytes(folder.dir.path + u"3 y.mp3"), "three");
    EXPECT_EQ(ReadFileBytes(folder.dir.path + u"y.mp3"), "y");
}

// A pull that emptied renamed songs (the kernel's vfat wrote the new entries before their start
// and size): the records give each file's length, so the undo says of every song that has none
// now what became of it, counts it, and never says "OK"; the console says what may still be
// saved. A record without a length (an older journal) still undoes. A run after the pull says
// the same of its last batch's songs before it begins.
TEST(UndoTruth, ASongAPullEmptiedIsToldAndCountedNeverOk) {
    const std::vector<std::string> run = {
        "run\t2026-01-01T00:00:00.000000000Z\trename", "batch\t0123456789ABCDEF",
        Rename(u"one.mp3", u"0417 - one.mp3") + "\t3", Rename(u"two.mp3", u"0002 - two.mp3") + "\t3",
        Rename(u"three.mp3", u"0003 - three.mp3"), Rename(u"four.mp3", u"0004 - four.mp3") + "\t0", "synced", "end"};
    Folder folder;
    folder.Write(u"0417 - one.mp3", "one");
    folder.Write(u"0002 - two.mp3", "");   // emptied
    folder.Write(u"0003 - three.mp3", "");  // empty, but its record gives no length
    folder.Write(u"0004 - four.mp3", "");   // empty from the start
    folder.Journal(run);
    ConsoleResult undo = RunConsole({"-q", "--undo", folder.Argument()});
    EXPECT_EQ(undo.exitCode, 1) << undo.out << undo.err;
    EXPECT_NE(undo.out.find("0002 - two.mp3 - FAILED (the pull emptied this song: its content is lost)\n"),
              std::string::npos)
        << undo.out;
    EXPECT_EQ(undo.out.find("two.mp3 - OK"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("one.mp3 - OK\n"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("three.mp3 - OK\n"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("four.mp3 - OK\n"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("Undone: 3 files, errors: 1\n"), std::string::npos) << undo.out;
    EXPECT_NE(undo.err.find("1 song lost the content to a pull of the stick"), std::string::npos) << undo.err;
    EXPECT_NE(undo.err.find("fsck.fat -a -f"), std::string::npos) << undo.err;
    // Every name is back, the emptied song's too, and the journal is done with.
    EXPECT_EQ(ListFolder(folder.dir.path), (std::vector<Text>{u"four.mp3", u"one.mp3", u"three.mp3", u"two.mp3"}));

    // The run the pull cut off, its last batch not synced: the next run says it first.
    Folder cut;
    cut.Write(u"0417 - one.mp3", "one");
    cut.Write(u"0002 - two.mp3", "");
    cut.Journal({run[0], run[1], run[2], run[3]});
    ConsoleResult again = RunConsole({"-q", cut.Argument()});
    EXPECT_EQ(again.exitCode, 1) << again.out << again.err;
    EXPECT_NE(again.out.find("0002 - two.mp3 - FAILED (the pull emptied this song: its content is lost)\n"),
              std::string::npos)
        << again.out;
    EXPECT_NE(again.err.find("1 song lost the content"), std::string::npos) << again.err;
}

// The journal's own failures are said as such, not counted as files.
TEST(UndoTruth, AJournalThatCannotBeWrittenIsNoFileThatFailed) {
    Folder folder;
    folder.Write(u"a.mp3", "a");
    MakeFolder(folder.dir.path + u".korvane-journal");
    ConsoleResult undo = RunConsole({"-q", "--undo", folder.Argument()});
    EXPECT_EQ(undo.exitCode, 2);
    EXPECT_EQ(undo.err.find("files failed"), std::string::npos) << undo.err;
    EXPECT_NE(undo.err.find("cannot use the journal of"), std::string::npos) << undo.err;
}

}  // namespace

namespace {

// What an undo says of the records it could not do is what the journal then holds: a record it
// refused (it names no music file of the folder) is not kept, and the journal without it goes;
// a rename onto a name taken since is kept for the next undo.
TEST(UndoTruth, WhatAnUndoSaysItKeptIsWhatTheJournalHolds) {
    const std::string run = "run\t2026-01-01T00:00:00.000000000Z\trename";
    {
        SCOPED_TRACE("refused records alone");
        Folder folder;
        folder.Write(u"song.mp3", "song");
        folder.Journal({run, "batch\t0123456789ABCDEF", Rename(u"notes.txt", u"song.mp3"), "synced", "end"});
        ConsoleResult undo = RunConsole({"-q", "--undo", folder.Argument()});
        EXPECT_EQ(undo.exitCode, 1) << undo.out;
        EXPECT_FALSE(FileExists(folder.dir.path + u".korvane-journal"));
        EXPECT_EQ(undo.err.find("stays in the journal"), std::string::npos) << undo.err;
        EXPECT_NE(undo.err.find("what could not be undone is not kept in the journal: no later --undo takes it back\n"),
                  std::string::npos)
            << undo.err;
    }
    {
        SCOPED_TRACE("a refused record and one kept");
        Folder folder;
        folder.Write(u"song.mp3", "song");
        folder.Write(u"other.mp3", "other");
        folder.Write(u"taken.mp3", "someone else's");
        folder.Journal({run, "batch\t0123456789ABCDEF", Rename(u"notes.txt", u"song.mp3"), Rename(u"taken.mp3", u"other.mp3"),
                        "synced", "end"});
        ConsoleResult undo = RunConsole({"-q", "--undo", folder.Argument()});
        EXPECT_EQ(undo.exitCode, 1) << undo.out;
        const std::string journal = ReadFileBytes(folder.dir.path + u".korvane-journal");
        EXPECT_NE(journal.find(Rename(u"taken.mp3", u"other.mp3")), std::string::npos) << journal;
        EXPECT_EQ(journal.find("notes.txt"), std::string::npos) << journal;
        EXPECT_NE(undo.err.find("what could not be undone stays in the journal, but for 1 record, which is not kept: once "
                                "that is put right, --undo again does the rest\n"),
                  std::string::npos)
            << undo.err;
    }
}

}  // namespace
