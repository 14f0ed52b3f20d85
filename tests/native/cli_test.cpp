// The console program as a user runs it: its report, its exit codes and its messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "fixture_files.h"
#include "native/console_run.h"
#include "platform/posix_names.h"
#include "test_support.h"

namespace {

using Result = ConsoleResult;

// The arguments go to a shell as one line of text, so each path in them must come through Quote or
// Folder; a bare space would split it into two arguments.
Result RunCli(const std::string& arguments) { return RunConsole(arguments); }

std::string Quote(const std::string& text) { return ShellQuote(text); }

// The folder's path ends in a slash, so text added after the quoted path joins it in the shell:
// Folder(folder) + "missing" is one argument, a name inside the folder.
std::string Folder(const TempFolder& folder) { return QuotedPath(folder.path); }

TEST(Console, ShufflesPrintsTheReportWithLineFeedsAndExitsZero) {
    TempFolder folder;
    WriteFileBytes(folder / u"07. Morning Rain.mp3", "x");
    WriteFileBytes(folder / u"b.ogg", "x");
    WriteFileBytes(folder / u"notes.txt", "x");
    // Without options the run shuffles, with " - " after the four digits, and the old "07. " is
    // dropped before the new prefix goes on.
    Result run = RunCli(Folder(folder));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no progress bar when standard error is no terminal
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    // The prefixes are random, so the two lines may come in either order; the pattern takes any
    // four digits and either name twice over.
    std::regex report("([0-9]{4} - (Morning Rain\\.mp3|b\\.ogg) - OK\n){2}Processed: 2 files, errors: 0\n");
    EXPECT_TRUE(std::regex_match(run.out, report)) << run.out;
    std::vector<Text> names = ListFolder(folder.path);
    // Two songs, the untouched text file and the journal the run leaves behind.
    ASSERT_EQ(names.size(), 4u);
    // The fixed indexes need a sorted listing: a dot sorts before digits, and digits before
    // letters.
    EXPECT_EQ(names[0], u".korvane-journal");
    std::regex prefixed("[0-9]{4} - (Morning Rain\\.mp3|b\\.ogg)");
    EXPECT_TRUE(std::regex_match(Utf8(names[1]), prefixed)) << Utf8(names[1]);
    EXPECT_TRUE(std::regex_match(Utf8(names[2]), prefixed)) << Utf8(names[2]);
    EXPECT_EQ(names[3], u"notes.txt");

    // A second run replaces the prefix; clean mode takes it away.
    ASSERT_EQ(RunCli("-s dot " + Folder(folder)).exitCode, 0);
    for (const Text& name : ListFolder(folder.path)) {
        if (name == u"notes.txt" || name == u".korvane-journal") continue;
        // The character after the separator must not be a digit, so a prefix stacked on the old
        // one, as in "1234. 5678 - b.ogg", fails.
        EXPECT_TRUE(std::regex_match(Utf8(name), std::regex("[0-9]{4}\\. [^0-9].*"))) << Utf8(name);
    }
    Result clean = RunCli("--mode clean " + Folder(folder));
    EXPECT_EQ(clean.exitCode, 0);
    // Clean mode does not restore the first names: "07. Morning Rain.mp3" comes back without its
    // number.
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u".korvane-journal", u"Morning Rain.mp3", u"b.ogg", u"notes.txt"}));
}

TEST(Console, AFileNamesItsFolder) {
    TempFolder folder;
    WriteFileBytes(folder / u"01 a.mp3", "x");
    const std::string file = platform::ToUtf8((folder / u"01 a.mp3").c_str());
    Result run = RunCli("--mode=clean " + Quote(file));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "a.mp3 - OK\nProcessed: 1 files, errors: 0\n");
    // The expected folder is cut before the last slash, so it has no slash at its end. The note
    // goes to standard error although the run succeeds.
    EXPECT_EQ(run.err, "korvane: using folder " + file.substr(0, file.rfind('/')) + " (the folder of " + file + ")\n");
}

// Cleaning "01 a.mp3" gives "a.mp3", a name already taken, so the rename must fail rather than
// replace the other file.
TEST(Console, AFailedFileExitsOneAndLeavesBothFiles) {
    TempFolder folder;
    WriteFileBytes(folder / u"01 a.mp3", "first");
    WriteFileBytes(folder / u"a.mp3", "second");
    Result run = RunCli("-m clean " + Folder(folder));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("01 a.mp3 - FAILED (rename file)\n  ERROR: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Processed: 1 files, errors: 1\n"), std::string::npos) << run.out;
    // The differing contents show which file is which, so an overwrite or a swap would be seen.
    EXPECT_EQ(ReadFileBytes(folder / u"01 a.mp3"), "first");
    EXPECT_EQ(ReadFileBytes(folder / u"a.mp3"), "second");
}

TEST(Console, UsageErrorsAndUnusableFoldersExitTwoWithOneReason) {
    TempFolder folder;
    // One bad argument is enough: a missing folder beside a usable one, before or after it, still
    // gives exit code 2 and no report.
    const std::string cases[] = {
        "",
        Folder(folder) + "missing",
        "--bogus " + Folder(folder),
        "--mode shuffle " + Folder(folder),
        "--separator",
        "--artist " + Folder(folder),
        "--mode dates --tags " + Folder(folder),
        Folder(folder) + " " + Folder(folder) + "missing",
        "-r " + Folder(folder) + "missing " + Folder(folder),
    };
    for (const std::string& arguments : cases) {
        Result run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the program's name.
        EXPECT_EQ(run.err.rfind("korvane: ", 0), 0u) << arguments << ": " << run.err;
    }
}

TEST(Console, HelpShowsExamplesAndTheCreationTimeLimit) {
    Result run = RunCli("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("cannot set a file's creation time"), std::string::npos);
    EXPECT_NE(run.out.find("examples:"), std::string::npos);
    EXPECT_EQ(run.out.rfind("usage: korvane [options] FOLDER...\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("  korvane -n ~/Music/car "), std::string::npos) << run.out;
    // The version points to the manual page, which a Linux install holds.
    const std::string version = RunCli("-V").out;
    EXPECT_EQ(version.rfind("korvane 2.5.0.0\n", 0), 0u) << version;
    EXPECT_NE(version.find("\nThe manual: man korvane\n"), std::string::npos) << version;
    EXPECT_EQ(version.find("README.txt"), std::string::npos) << version;
}

// The name a tagged file must get: "Artist - Title" and its extension, the characters a name
// cannot hold replaced, or its old name when it has no Title.
std::string ExpectedBase(const std::string& file, const std::string& title, const std::string& artist) {
    // An artist without a title is not used.
    if (title.empty()) return file;
    // The extension keeps its dot: "x.mp3" with title "T" and artist "A" gives "A - T.mp3". The
    // file name must contain a dot, or substr throws.
    std::string base = (artist.empty() ? "" : artist + " - ") + title + file.substr(file.rfind('.'));
    // Each such character becomes one underscore, so "AC/DC" gives "AC_DC".
    for (char& c : base)
        if (std::string("\\/?*:|\"<>").find(c) != std::string::npos) c = '_';
    return base;
}

TEST(Console, TagsAndArtistNameEveryRealMp3AsItsTaggerWroteIt) {
    std::vector<Mp3Expectation> rows = Mp3Expectations();
    for (const Mp3Expectation& row : rows) {
        // One file a folder, so that two files with the same tags cannot meet.
        TempFolder folder;
        WriteFileBytes(folder / Utf16(row.file), ReadFileBytes(FixturesDir() + u"mp3/" + Utf16(row.file)));
        // Without a journal the song is the folder's only entry, which the count of one below
        // relies on.
        Result run = RunCli("--tags --artist -q --no-journal " + Folder(folder));
        EXPECT_EQ(run.exitCode, 0) << row.file << ": " << run.out;
        std::vector<Text> names = ListFolder(folder.path);
        ASSERT_EQ(names.size(), 1u) << row.file;
        std::string name = Utf8(names[0]);
        // Four digits and " - " make seven characters; the rest is the tag-built name.
        EXPECT_TRUE(std::regex_match(name.substr(0, 7), std::regex("[0-9]{4} - "))) << name;
        EXPECT_EQ(name.substr(7), ExpectedBase(row.file, row.title, row.artist)) << row.file;
        EXPECT_EQ(run.out, name + " - OK\nProcessed: 1 files, errors: 0\n") << row.file;
    }
    // An empty table would pass the loop without testing anything.
    EXPECT_GE(rows.size(), 10u);
}

TEST(Console, AFolderWithoutMusicFilesPrintsNothing) {
    TempFolder folder;
    WriteFileBytes(folder / u"notes.txt", "x");
    Result run = RunCli("-q " + Folder(folder));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
}

}  // namespace
