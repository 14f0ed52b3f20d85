// The console program's conduct as a careful user meets it: the journal it keeps and what an
// undo does with a name taken since, a preview that shows what a run would find taken, "old ->
// new" on request, a stop on Ctrl-C, a reader that goes away, and one line on standard error
// for what went wrong as a whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "native/console_run.h"
#include "platform/posix_names.h"
#include "test_support.h"

namespace {

std::string Bytes(const Text& path) { return platform::ToUtf8(path.c_str()); }

std::vector<Text> WithoutJournal(std::vector<Text> names) {
    names.erase(std::remove(names.begin(), names.end(), Text(u".korvane-journal")), names.end());
    return names;
}

TEST(ConsoleConduct, TheJournalIsTextAPersonCanReadWithEveryNameWrittenBack) {
    TempFolder folder;
    const std::string odd = "01 tab\there \\ new\nline \xff.mp3";
    int fd = open((Bytes(folder.path) + odd).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    WriteFileBytes(folder / u"02 Песня.mp3", "x");
    ConsoleResult run = RunConsole("-q --mode clean " + QuotedPath(folder.path));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string journal = ReadFileBytes(folder / u".korvane-journal");
    EXPECT_EQ(journal.rfind("# Korvane's journal", 0), 0u) << journal;
    EXPECT_TRUE(std::regex_search(journal, std::regex("\nrun\t[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]{18}Z\trename\n")))
        << journal;
    // Each record ends with the file's length.
    EXPECT_NE(journal.find("rename\t01 tab\\there \\\\ new\\nline \\xFF.mp3\ttab\\there \\\\ new\\nline \\xFF.mp3\t0\n"),
              std::string::npos)
        << journal;
    EXPECT_NE(journal.find("rename\t02 Песня.mp3\tПесня.mp3\t1\n"), std::string::npos) << journal;

    ConsoleResult undo = RunConsole("-q --undo " + QuotedPath(folder.path));
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(access((Bytes(folder.path) + odd).c_str(), F_OK), 0) << "the odd name did not come back";
    EXPECT_EQ(ListFolder(folder.path).size(), 2u);  // both names back, the journal gone
}

TEST(ConsoleConduct, AnUndoNeverReplacesANameTakenSinceAndTheRestGoOn) {
    TempFolder folder;
    WriteFileBytes(folder / u"01 a.mp3", "a");
    WriteFileBytes(folder / u"02 b.mp3", "b");
    ASSERT_EQ(RunConsole("-q --mode clean " + QuotedPath(folder.path)).exitCode, 0);
    WriteFileBytes(folder / u"01 a.mp3", "someone else's");
    ConsoleResult undo = RunConsole("-q --undo " + QuotedPath(folder.path));
    EXPECT_EQ(undo.exitCode, 1);
    EXPECT_NE(undo.out.find("a.mp3 - FAILED (undo rename)\n  ERROR: File exists\n"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("02 b.mp3 - OK\n"), std::string::npos) << undo.out;
    EXPECT_EQ(undo.err.rfind("korvane: 1 of 2 files failed\n", 0), 0u) << undo.err;
    EXPECT_EQ(ReadFileBytes(folder / u"01 a.mp3"), "someone else's");
    EXPECT_EQ(ReadFileBytes(folder / u"a.mp3"), "a");
    EXPECT_EQ(ReadFileBytes(folder / u"02 b.mp3"), "b");
    // The record that could not be undone stays: with the name free again, the next undo does it.
    ASSERT_EQ(unlink(Bytes(folder / u"01 a.mp3").c_str()), 0);
    ConsoleResult again = RunConsole("-q --undo " + QuotedPath(folder.path));
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"01 a.mp3", u"02 b.mp3"}));
}

// The records lines of the journal's last run, in the journal's order.
std::vector<std::string> LastRunRecords(const std::string& journal) {
    std::vector<std::string> records;
    size_t start = journal.rfind("\nrun\t");
    for (size_t at = journal.find('\n', start + 1) + 1; at < journal.size();) {
        size_t end = journal.find('\n', at);
        std::string line = journal.substr(at, end - at);
        if (line.rfind("rename\t", 0) == 0) records.push_back(line);
        at = end + 1;
    }
    return records;
}

TEST(ConsoleConduct, TheRecordsAnUndoCouldNotDoStayInTheJournalsOrder) {
    TempFolder folder;
    const Text names[] = {u"01 a.mp3", u"02 b.mp3", u"03 c.mp3", u"04 d.mp3", u"05 e.mp3"};
    for (const Text& name : names) WriteFileBytes(folder / name, Utf8(name));
    ASSERT_EQ(RunConsole("-q --mode clean " + QuotedPath(folder.path)).exitCode, 0);
    const std::vector<std::string> before = LastRunRecords(ReadFileBytes(folder / u".korvane-journal"));
    ASSERT_EQ(before.size(), 5u);
    // Three old names taken since: their records cannot be undone and stay, in their order.
    for (const Text& name : {names[0], names[2], names[4]}) WriteFileBytes(folder / name, "someone else's");
    ConsoleResult undo = RunConsole("-q --undo " + QuotedPath(folder.path));
    EXPECT_EQ(undo.exitCode, 1) << undo.out;
    std::vector<std::string> expected;
    for (const std::string& record : before)
        if (record.find("\t02 ") == std::string::npos && record.find("\t04 ") == std::string::npos)
            expected.push_back(record);
    EXPECT_EQ(LastRunRecords(ReadFileBytes(folder / u".korvane-journal")), expected);
}

TEST(ConsoleConduct, APreviewShowsATakenNameAsAFailureAndChangesNothing) {
    TempFolder folder;
    WriteFiles(folder, {u"01 a.mp3", u"02 a.mp3", u"b.mp3"});
    ConsoleResult run = RunConsole("-n --mode clean " + QuotedPath(folder.path));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(std::regex_search(run.out, std::regex("0[12] a\\.mp3 -> a\\.mp3\n"))) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("0[12] a\\.mp3 - FAILED \\(rename file\\)\n  ERROR: File exists\n")))
        << run.out;
    EXPECT_EQ(run.out.find("b.mp3 -> "), std::string::npos) << "an unchanged name shown as a change:\n" << run.out;
    EXPECT_NE(run.out.find("Would process: 2 files, errors: 1 (nothing was changed)\n"), std::string::npos) << run.out;
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"01 a.mp3", u"02 a.mp3", u"b.mp3"}));
}

// A new name longer than a name may be (255 bytes: 124 Cyrillic letters take 248) fails the
// file in the preview as it does in the run: the same report, summary and exit status, and the
// file keeps its name.
TEST(ConsoleConduct, APreviewCountsANameTooLongForTheFileSystemAsTheRunDoes) {
    TempFolder folder;
    std::string letters;
    for (int k = 0; k < 124; ++k) letters += "\xd0\xaf";
    const Text longName = Utf16(letters + ".mp3");
    WriteFileBytes(folder / longName, "x");
    WriteFileBytes(folder / u"short.mp3", "y");
    const std::string failure = letters + ".mp3 - FAILED (rename file)\n  ERROR: File name too long\n";
    ConsoleResult preview = RunConsole("-n " + QuotedPath(folder.path));
    EXPECT_EQ(preview.exitCode, 1) << preview.err;
    EXPECT_NE(preview.out.find(failure), std::string::npos) << preview.out;
    EXPECT_NE(preview.out.find("Would process: 1 files, errors: 1 (nothing was changed)\n"), std::string::npos) << preview.out;
    ConsoleResult run = RunConsole(QuotedPath(folder.path));
    EXPECT_EQ(run.exitCode, preview.exitCode) << run.err;
    EXPECT_NE(run.out.find(failure), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Processed: 1 files, errors: 1\n"), std::string::npos) << run.out;
    EXPECT_TRUE(FileExists(folder / longName));
}

// A folder in which nothing can be changed (no right to write it, or a file system mounted
// read-only) is one line on standard error, the same for the preview as for the run, whatever
// the mode, and nothing else is said or done; in a walk it is a failure of its own and the walk
// goes on.
TEST(ConsoleConduct, AReadOnlyFolderIsOneClearLineForThePreviewAndTheRunAlike) {
    TempFolder root;
    ASSERT_EQ(chmod(Bytes(root.path).c_str(), 0777), 0);
    const std::string folder = Bytes(root.path) + "music", below = folder + "/below";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(below.c_str(), 0777), 0);
    for (const std::string& place : {folder, below}) {
        WriteFileBytes(Utf16(place + "/01 Song.mp3"), "x");
        ASSERT_EQ(chmod((place + "/01 Song.mp3").c_str(), 0666), 0);
    }
    ASSERT_EQ(chmod(below.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const std::string asNobody = "command -v setpriv >/dev/null || exit 77; setpriv --reuid=65534 --regid=65534 --clear-groups " +
                                 std::string(KORVANE_CLI);
    const std::string line = "korvane: " + folder + " is read-only: nothing can be changed\n";
    for (const char* words : {"", "-n", "--mode dates", "-n --mode clean -p", "--undo", "-n --undo"}) {
        SCOPED_TRACE(words);
        ConsoleResult run = RunConsole("--version >/dev/null", asNobody + " " + words + " " + ShellQuote(folder) + " 2>&1; exit $?");
        if (run.exitCode == 77) GTEST_SKIP() << "no setpriv here";
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, line);
    }
    ConsoleResult walk = RunConsole("--version >/dev/null", asNobody + " -r -q " + ShellQuote(folder) + " 2>&1; exit $?");
    chmod(folder.c_str(), 0777);
    EXPECT_EQ(walk.exitCode, 1);
    EXPECT_NE(walk.out.find(line), std::string::npos) << walk.out;
    EXPECT_NE(walk.out.find("Processed: 1 files in 1 folders, errors: 1\n"), std::string::npos) << walk.out;
    EXPECT_TRUE(FileExists(Utf16(folder + "/01 Song.mp3")));
    EXPECT_FALSE(FileExists(Utf16(below + "/01 Song.mp3")));

    // The same of a file system mounted read-only, where the right to write would be there.
    const std::string readOnly = "mount --bind " + ShellQuote(folder) + " " + ShellQuote(folder) + " && mount -o remount,bind,ro " +
                                 ShellQuote(folder) + " && ";
    ConsoleResult mounted = RunConsole("--version >/dev/null", "unshare -m sh -c " + ShellQuote(readOnly + std::string(KORVANE_CLI) + " -n " +
                                                                                               ShellQuote(folder) + " 2>&1") +
                                                                   "; exit $?");
    if (mounted.out.find("mount") != std::string::npos) GTEST_SKIP() << "no mount in a namespace of its own here";
    EXPECT_EQ(mounted.exitCode, 2) << mounted.out;
    EXPECT_EQ(mounted.out, line);
}

TEST(ConsoleConduct, VerboseAddsOldAndNewBeforeEachReportLine) {
    TempFolder folder;
    WriteFileBytes(folder / u"07 Song.mp3", "x");
    ConsoleResult clean = RunConsole("-v --mode clean " + QuotedPath(folder.path));
    EXPECT_EQ(clean.out, "07 Song.mp3 -> Song.mp3\nSong.mp3 - OK\nProcessed: 1 files, errors: 0\n");
    ConsoleResult dates = RunConsole("-v --mode dates " + QuotedPath(folder.path));
    EXPECT_TRUE(std::regex_match(dates.out, std::regex("Song\\.mp3 -> 20[0-9]{2}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} UTC\n"
                                                       "Song\\.mp3 - OK\nProcessed: 1 files, errors: 0\n")))
        << dates.out;
}

TEST(ConsoleConduct, WhatWentWrongAsAWholeIsOneLineOnStandardError) {
    TempFolder empty;
    ConsoleResult none = RunConsole("-q " + QuotedPath(empty.path));
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "korvane: no music files in " + Bytes(empty.path) + "\n");

    TempFolder folder;
    WriteFiles(folder, {u"01 a.mp3", u"a.mp3", u"02 b.mp3"});
    ConsoleResult failed = RunConsole("-q --mode clean " + QuotedPath(folder.path));
    EXPECT_EQ(failed.exitCode, 1);
    // The line, then the next step (see cli_guidance_test.cpp).
    EXPECT_EQ(failed.err.rfind("korvane: 1 of 3 files failed\nkorvane: to take this run back: ", 0), 0u) << failed.err;
    EXPECT_EQ(failed.out.substr(failed.out.rfind("Processed")), "Processed: 2 files, errors: 1\n");
}

// Many files, so that a stop or a closed reader meets the run in the middle.
void MakeSongs(const TempFolder& folder, int count) {
    for (int i = 0; i < count; ++i) WriteFileBytes(folder / (u"song " + Utf16(std::to_string(i)) + u".mp3"), "x");
}

TEST(ConsoleConduct, AReaderThatGoesAwayDoesNotEndTheRunHalfway) {
    TempFolder folder;
    MakeSongs(folder, 3000);
    // head takes the first line and goes; the run meets a closed pipe long before its end.
    RunConsole("-q " + QuotedPath(folder.path) + " | head -n 1 >/dev/null");
    const std::string journal = ReadFileBytes(folder / u".korvane-journal");
    size_t records = 0;
    for (size_t at = journal.find("\nrename\t"); at != std::string::npos; at = journal.find("\nrename\t", at + 1)) ++records;
    EXPECT_EQ(records, 3000u);
    std::vector<Text> names = WithoutJournal(ListFolder(folder.path));
    ASSERT_EQ(names.size(), 3000u);
    for (const Text& name : names) ASSERT_TRUE(std::regex_match(Utf8(name), std::regex("[0-9]{4} - song [0-9]+\\.mp3")));
}

TEST(ConsoleConduct, CtrlCFinishesTheFileInHandSaysWhereItStoppedAndExits130) {
    TempFolder folder;
    MakeSongs(folder, 4000);
    WriteFileBytes(folder / u"before.txt", "");
    // The run is interrupted once it has begun (its journal exists).
    std::string command = std::string(KORVANE_CLI) + " -q -p " + QuotedPath(folder.path) + " >/dev/null 2>" +
                          QuotedPath(folder / u"before.txt") + " & pid=$!; while [ ! -s " +
                          QuotedPath(folder / u".korvane-journal") + " ]; do sleep 0.001; done; kill -INT $pid; wait $pid; echo $?";
    FILE* pipe = popen(("bash -c " + ShellQuote(command)).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char status[16] = {};
    ASSERT_NE(fgets(status, sizeof status, pipe), nullptr);
    pclose(pipe);
    const std::string err = ReadFileBytes(folder / u"before.txt");
    if (std::string(status) == "0\n") GTEST_SKIP() << "the run ended before the signal came";
    EXPECT_EQ(std::string(status), "130\n");
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(err, counts, std::regex("korvane: interrupted after ([0-9]+) of 4000 files\n"))) << err;
    const int done = std::stoi(counts[1]);
    // The next step: the undo of this very folder.
    const std::string undo = "korvane: to take this run back: korvane --undo " + Bytes(folder.path.substr(0, folder.path.size() - 1));
    if (done > 0) {
        EXPECT_NE(err.find(undo + "\n"), std::string::npos) << err;
    }
    // Every file is under one name: done of them renamed, the rest as they were; the playlist
    // names all of them as they are now.
    std::vector<Text> names = WithoutJournal(ListFolder(folder.path));
    int renamed = 0, kept = 0;
    for (const Text& name : names) {
        if (std::regex_match(Utf8(name), std::regex("[0-9]{4} - song [0-9]+\\.mp3"))) ++renamed;
        else if (std::regex_match(Utf8(name), std::regex("song [0-9]+\\.mp3"))) ++kept;
    }
    EXPECT_EQ(renamed, done);
    EXPECT_EQ(renamed + kept, 4000);
    Text base = folder.path.substr(0, folder.path.size() - 1);
    std::string playlist = ReadFileBytes(folder.path + base.substr(base.rfind(u'/') + 1) + u".m3u");
    EXPECT_EQ(std::count(playlist.begin(), playlist.end(), '\n'), 4000);
}

}  // namespace
