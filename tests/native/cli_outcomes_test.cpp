// The console program says what it could not do: a playlist that was not saved, a folder it
// cannot use; it skips dot-files, works from any current directory and on any folder name, and
// prints names so that a terminal shows them and acts on nothing in them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "native/console_run.h"
#include "platform/posix_names.h"
#include "test_support.h"

namespace {

std::string Bytes(const Text& path) { return platform::ToUtf8(path.c_str()); }

// The playlist a run over folder writes: the folder's own name and ".m3u".
Text PlaylistOf(const TempFolder& folder) {
    // Without its closing slash "/tmp/abc/" becomes "/tmp/abc", so the part after the last slash
    // is "abc" and the result is "/tmp/abc/abc.m3u".
    Text path = folder.path.substr(0, folder.path.size() - 1);
    return folder.path + path.substr(path.rfind(u'/') + 1) + u".m3u";
}

TEST(ConsoleOutcomes, APlaylistThatWasNotSavedIsSaidOnStandardErrorAndExitsOne) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "x");
    // A folder in the playlist's place makes the save fail even for root, whom missing write
    // permission would not stop.
    MakeFolder(PlaylistOf(folder));
    ConsoleResult run = RunConsole("--mode dates -p " + QuotedPath(folder.path));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "korvane: the playlist was not saved: Is a directory\n");
    // The song itself succeeded, so the error count stays 0; only the exit code and standard error
    // tell of the playlist.
    EXPECT_EQ(run.out, "a.mp3 - OK\nProcessed: 1 files, errors: 0\n");
}

TEST(ConsoleOutcomes, APlaylistThatCouldNotBeWrittenWholeKeepsTheOldOne) {
    TempFolder folder;
    // Each entry is 65 or 66 bytes and a CR LF, so the forty make 10 * 67 + 30 * 68 = 2710 bytes,
    // well over the limit set below.
    for (int i = 0; i < 40; ++i) WriteFileBytes(folder / (Text(60, u'a') + Utf16(std::to_string(i)) + u".mp3"), "x");
    WriteFileBytes(PlaylistOf(folder), "old.mp3\r\n");
    // A limit of one kilobyte on the files this run writes stands in for a full disk.
    ConsoleResult run = RunConsole("--mode dates -p --no-journal " + QuotedPath(folder.path), "trap '' XFSZ; ulimit -f 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "korvane: the playlist was not saved: File too large\n");
    // The match begins at the extension because the folder's name, which comes before it, is not
    // fixed.
    const std::string entry = ".m3u - FAILED (write playlist)\n  ERROR: File too large\n";
    EXPECT_NE(run.out.find(entry), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Playlist saved to:"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(PlaylistOf(folder)), "old.mp3\r\n");
    // Forty songs and the old playlist make 41; a temporary file still there would make 42.
    EXPECT_EQ(ListFolder(folder.path).size(), 41u) << "a part file was left behind";
}

TEST(ConsoleOutcomes, APlaylistThatIsALinkIsReplacedNeverWrittenThrough) {
    TempFolder outside, folder;
    WriteFileBytes(outside / u"outside.txt", "keep me\n");
    WriteFileBytes(folder / u"a.mp3", "x");
    ASSERT_EQ(symlink(Bytes(outside / u"outside.txt").c_str(), Bytes(PlaylistOf(folder)).c_str()), 0);
    ConsoleResult run = RunConsole("--mode dates -p " + QuotedPath(folder.path));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(outside / u"outside.txt"), "keep me\n");
    struct stat st;
    // lstat looks at the name itself. stat would follow a link that was still there and report the
    // regular file outside, so the check would pass wrongly.
    ASSERT_EQ(lstat(Bytes(PlaylistOf(folder)).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFileBytes(PlaylistOf(folder)), "a.mp3\r\n");
}

TEST(ConsoleOutcomes, NamesThatBeginWithADotAreLeftAlone) {
    TempFolder folder;
    WriteFileBytes(folder / u"01 song.mp3", "x");
    // It ends in .mp3 like a real song, so the extension alone cannot tell it apart; the leading
    // dot must.
    WriteFileBytes(folder / u"._01 song.mp3", "x");  // the companion macOS writes onto a FAT stick
    WriteFileBytes(folder / u".hidden.ogg", "x");
    ConsoleResult run = RunConsole("--mode clean " + QuotedPath(folder.path));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"._01 song.mp3", u".hidden.ogg", u".korvane-journal", u"song.mp3"}));
}

TEST(ConsoleOutcomes, AFolderWhoseNameIsNoUtf8IsUsed) {
    TempFolder parent;
    // The bytes FF and FE never occur in UTF-8. The folder is made and checked with plain system
    // calls on bytes, so the test's own conversions cannot alter the name.
    const std::string folder = Bytes(parent.path) + "\xff\xfe music";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    int fd = open((folder + "/01 a.mp3").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    ConsoleResult run = RunConsole("--mode clean " + ShellQuote(folder));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "a.mp3 - OK\nProcessed: 1 files, errors: 0\n");
    EXPECT_EQ(access((folder + "/a.mp3").c_str(), F_OK), 0);
}

TEST(ConsoleOutcomes, WorksFromACurrentDirectoryTooLongOrGone) {
    TempFolder folder, deep;
    WriteFileBytes(folder / u"01 a.mp3", "x");
    std::string path = Bytes(deep.path);
    // Six levels of 61 bytes add 366 to the path. They are made one at a time because mkdir
    // creates only the last part of a path.
    for (int i = 0; i < 6; ++i) {
        path += std::string(60, 'd') + "/";
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    // The second argument is shell text that runs before the program, which therefore starts in
    // the deep directory.
    ConsoleResult fromDeep = RunConsole("--mode clean " + QuotedPath(folder.path), "cd " + ShellQuote(path));
    EXPECT_EQ(fromDeep.exitCode, 0) << fromDeep.err;
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u".korvane-journal", u"a.mp3"}));

    WriteFileBytes(folder / u"02 b.mp3", "x");
    const std::string gone = Bytes(deep.path) + "gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    // The shell enters the directory and then removes it, so the program starts where asking for
    // the current directory fails.
    ConsoleResult fromGone =
        RunConsole("--mode clean " + QuotedPath(folder.path), "cd " + ShellQuote(gone) + " && rmdir " + ShellQuote(gone));
    EXPECT_EQ(fromGone.exitCode, 0) << fromGone.err;
    // The song cleaned by the first run keeps its name; only "02 b.mp3" had a number left to lose.
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u".korvane-journal", u"a.mp3", u"b.mp3"}));
}

TEST(ConsoleOutcomes, TheReportShowsControlCharactersAndForeignBytesEscaped) {
    TempFolder folder;
    // In the second name "\t" is a tab and "here" follows it. The third holds a lone FF byte,
    // which is no valid UTF-8.
    for (const std::string& name : {std::string("01 \x1b[31mred.mp3"), std::string("02 tab\there.mp3"),
                                   std::string("03 \xff.mp3")}) {
        int fd = open((Bytes(folder.path) + name).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    ConsoleResult run = RunConsole("--mode clean " + QuotedPath(folder.path));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\t'), std::string::npos);
    // The doubled backslash stands for one, so this looks for the visible text \x1B in place of
    // the escape byte. The number "01 " is gone, as clean mode removes it.
    EXPECT_NE(run.out.find("\\x1B[31mred.mp3 - OK\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("tab\\x09here.mp3 - OK\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\\xFF.mp3 - OK\n"), std::string::npos) << run.out;
}

}  // namespace
