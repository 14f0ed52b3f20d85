// The walk over a tree (-r) where a hostile or an odd tree tests it on POSIX: links to a parent
// and to outside never followed, another file system mounted inside (a tmpfs, and the tree
// bound into itself) never entered, folders that cannot be read or entered or whose path is
// too long a failure line each while the walk goes on, and a walk stopped by Ctrl-C that
// --undo -r takes back.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "native/console_run.h"
#include "platform/posix_names.h"
#include "test_support.h"

namespace {

std::string Bytes(const Text& path) { return platform::ToUtf8(path.c_str()); }

// A folder with a song that holds its own name.
void MakeSongFolder(const std::string& folder, const std::string& song = "01 Song.mp3") {
    ASSERT_EQ(mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST, true) << folder;
    WriteFileBytes(Utf16(folder + "/" + song), song);
}

bool HasSong(const std::string& folder, const std::string& song = "01 Song.mp3") {
    return FileExists(Utf16(folder + "/" + song));
}

// A shell script run as the tests run the program: its output, what it wrote to standard error
// and its exit status.
ConsoleResult RunShell(const std::string& script) {
    TempFolder scratch;
    const std::string err = Bytes(scratch.path) + "err";
    ConsoleResult result = RunConsole("--version >/dev/null", "exec 2>" + ShellQuote(err) + "; " + script + "; exit $?");
    result.err = ReadFileBytes(Utf16(err));
    return result;
}

std::vector<std::string> Headings(const std::string& out) {
    std::vector<std::string> headings;
    std::smatch match;
    std::string::const_iterator at = out.begin();
    while (std::regex_search(at, out.end(), match, std::regex("(^|\n)Folder: ([^\n]*)"))) {
        headings.push_back(match[2]);
        at = match[0].second;
    }
    return headings;
}

TEST(ConsoleWalkPosix, LinksToAParentAndToOutsideAreNeverFollowed) {
    TempFolder outside, root;
    const std::string tree = Bytes(root.path) + "tree", away = Bytes(outside.path) + "away";
    MakeSongFolder(tree);
    MakeSongFolder(tree + "/album");
    MakeSongFolder(away);
    ASSERT_EQ(symlink("..", (tree + "/album/up").c_str()), 0);
    ASSERT_EQ(symlink(away.c_str(), (tree + "/outside").c_str()), 0);
    // A link to a song is renamed as a link, within its folder; the song it leads to stays.
    ASSERT_EQ(symlink((away + "/01 Song.mp3").c_str(), (tree + "/album/02 Linked.mp3").c_str()), 0);

    ConsoleResult run = RunConsole({"-r", tree});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Headings(run.out), (std::vector<std::string>{tree, tree + "/album"}));
    EXPECT_NE(run.out.find("Processed: 3 files in 2 folders, errors: 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("korvane: left out " + tree + "/album/up: a link to a folder, which is not followed\n"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("korvane: left out " + tree + "/outside: a link to a folder, which is not followed\n"),
              std::string::npos) << run.err;
    EXPECT_TRUE(HasSong(away));
    EXPECT_EQ(ListFolder(Utf16(away + "/")), std::vector<Text>{u"01 Song.mp3"});
    EXPECT_FALSE(HasSong(tree));
    EXPECT_FALSE(HasSong(tree + "/album"));
    // With --quiet the notes go.
    ConsoleResult quiet = RunConsole({"-q", "-r", "-n", tree});
    EXPECT_EQ(quiet.err, "");
}

// A tmpfs mounted inside the tree and the tree bound into itself: neither is the tree. Skipped
// where the machine cannot mount in a namespace of its own.
TEST(ConsoleWalkPosix, AnotherFileSystemMountedInsideIsNotEntered) {
    TempFolder root;
    const std::string tree = Bytes(root.path) + "tree";
    MakeSongFolder(tree);
    MakeSongFolder(tree + "/stick");
    MakeSongFolder(tree + "/again");
    const std::string mounts = "mount -t tmpfs none " + ShellQuote(tree + "/stick") + " && printf x >" +
                               ShellQuote(tree + "/stick/01 Stick.mp3") + " && mount --bind " + ShellQuote(tree) + " " +
                               ShellQuote(tree + "/again");
    if (RunShell("unshare -m sh -c " + ShellQuote(mounts) + " || exit 77").exitCode == 77)
        GTEST_SKIP() << "no mount in a namespace of its own here";
    const std::string script = mounts + " && " + std::string(KORVANE_CLI) + " -r " + ShellQuote(tree) +
                               "; status=$?; ls -a " + ShellQuote(tree + "/stick") + " >&2; exit $status";
    ConsoleResult run = RunShell("unshare -m sh -c " + ShellQuote(script));
    const std::string& err = run.err;
    EXPECT_EQ(run.exitCode, 0) << err;
    EXPECT_EQ(Headings(run.out), std::vector<std::string>{tree}) << run.out;
    EXPECT_NE(err.find("korvane: left out " + tree + "/stick: another file system is mounted there\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find("korvane: left out " + tree + "/again: another file system is mounted there\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find("\n01 Stick.mp3\n"), std::string::npos) << "the stick's song was renamed: " << err;
    EXPECT_EQ(err.find(".korvane-journal"), std::string::npos) << err;
    // Below the mounts, the folders themselves are the tree's and were never worked in either.
    EXPECT_TRUE(HasSong(tree + "/stick"));
    EXPECT_TRUE(HasSong(tree + "/again"));
    EXPECT_FALSE(HasSong(tree));
}

// Run as a user without root's right to read everything: a folder that cannot be read and one
// that cannot be entered are a failure line each, and the folders beside them are done.
TEST(ConsoleWalkPosix, FoldersThatCannotBeReadOrEnteredAreAFailureEachAndTheWalkGoesOn) {
    TempFolder root;
    ASSERT_EQ(chmod(Bytes(root.path).c_str(), 0777), 0);
    const std::string tree = Bytes(root.path) + "tree";
    for (const char* folder : {"", "/alpha", "/locked", "/noentry", "/noentry/below", "/zeta"}) MakeSongFolder(tree + folder);
    for (const char* folder : {"", "/alpha", "/noentry/below", "/zeta"}) {
        ASSERT_EQ(chmod((tree + folder).c_str(), 0777), 0);
        ASSERT_EQ(chmod((tree + folder + "/01 Song.mp3").c_str(), 0666), 0);
    }
    ASSERT_EQ(chmod((tree + "/locked").c_str(), 0), 0);
    ASSERT_EQ(chmod((tree + "/noentry").c_str(), 0666), 0);
    ConsoleResult walk = RunShell("command -v setpriv >/dev/null || exit 77; setpriv --reuid=65534 --regid=65534 "
                                  "--clear-groups " + std::string(KORVANE_CLI) + " -r " + ShellQuote(tree));
    chmod((tree + "/locked").c_str(), 0700);
    chmod((tree + "/noentry").c_str(), 0700);
    if (walk.exitCode == 77) GTEST_SKIP() << "no setpriv here";
    EXPECT_EQ(walk.exitCode, 1) << walk.err;
    EXPECT_NE(walk.out.find(tree + "/locked - FAILED (read folder)\n  ERROR: Permission denied\n"), std::string::npos)
        << walk.out;
    EXPECT_NE(walk.out.find(tree + "/noentry - FAILED (enter folder)\n  ERROR: Permission denied\n"), std::string::npos)
        << walk.out;
    // The failure lines name their folders; no heading stands before them.
    EXPECT_EQ(Headings(walk.out), (std::vector<std::string>{tree, tree + "/alpha", tree + "/zeta"}));
    EXPECT_NE(walk.out.find("Processed: 3 files in 3 folders, errors: 2\n"), std::string::npos) << walk.out;
    EXPECT_NE(walk.err.find("korvane: cannot read " + tree + "/locked: Permission denied\n"), std::string::npos) << walk.err;
    EXPECT_NE(walk.err.find("korvane: cannot enter " + tree + "/noentry: Permission denied\n"), std::string::npos)
        << walk.err;
    for (const char* done : {"", "/alpha", "/zeta"}) EXPECT_FALSE(HasSong(tree + done)) << done;
    for (const char* left : {"/locked", "/noentry", "/noentry/below"}) EXPECT_TRUE(HasSong(tree + left)) << left;
}

// A folder whose path is longer than the program takes cannot be entered: a failure of its own.
TEST(ConsoleWalkPosix, AFolderWhosePathIsTooLongIsAFailureOfItsOwn) {
    TempFolder root;
    std::string tree = Bytes(root.path) + "tree", deep = tree;
    MakeSongFolder(tree);
    while (deep.size() < 200) MakeSongFolder(deep += "/" + std::string(40, 'd'));
    const std::string tooLong = deep + "/" + std::string(80, 'x');
    MakeSongFolder(tooLong);
    MakeSongFolder(tree + "/zeta");
    ConsoleResult run = RunConsole({"-q", "-r", tree});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find(tooLong + " - FAILED (enter folder)\n  ERROR: File name too long\n"), std::string::npos) << run.out;
    EXPECT_TRUE(HasSong(tooLong));
    EXPECT_FALSE(HasSong(deep));
    EXPECT_FALSE(HasSong(tree + "/zeta"));
}

// Ctrl-C in the middle of a walk: the file in hand is finished, the summary so far follows,
// exit 130; --undo -r takes back exactly what was done, in every folder.
TEST(ConsoleWalkPosix, AWalkStoppedByCtrlCIsTakenBackByItsUndo) {
    TempFolder root;
    const std::string tree = Bytes(root.path) + "tree";
    std::vector<std::string> folders;
    for (int f = 0; f < 20; ++f) {
        char name[16];
        snprintf(name, sizeof name, "/f%02d", f);
        folders.push_back(tree + (f ? name : ""));
        MakeSongFolder(folders.back());
        for (int s = 0; s < 200; ++s) WriteFileBytes(Utf16(folders.back() + "/song " + std::to_string(s) + ".mp3"), "x");
    }
    // An earlier walk over the first folders, whose runs are not this walk's to take back.
    ASSERT_EQ(RunConsole({"-q", folders[1], folders[2]}).exitCode, 0);
    auto snapshot = [&] {
        std::vector<std::vector<Text>> names;
        for (const std::string& folder : folders) names.push_back(ListFolder(Utf16(folder + "/")));
        return names;
    };
    const auto before = snapshot();
    const std::string command = std::string(KORVANE_CLI) + " -q -r " + ShellQuote(tree) + " >" + ShellQuote(Bytes(root.path) + "out") +
                                " 2>" + ShellQuote(Bytes(root.path) + "err") + " & pid=$!; while [ ! -e " +
                                ShellQuote(folders[4] + "/.korvane-journal") +
                                " ]; do sleep 0.001; done; kill -INT $pid; wait $pid";
    ConsoleResult stopped = RunConsole("--version >/dev/null", command + "; exit $?");
    const std::string out = ReadFileBytes(root / u"out"), err = ReadFileBytes(root / u"err");
    if (stopped.exitCode == 0) GTEST_SKIP() << "the walk ended before the signal came";
    EXPECT_EQ(stopped.exitCode, 130) << err;
    EXPECT_TRUE(std::regex_search(out, std::regex("^Processed: [0-9]+ files in [0-9]+ folders, errors: 0\n$"))) << out;
    EXPECT_TRUE(std::regex_search(err, std::regex("korvane: (.*: interrupted after [0-9]+ of [0-9]+ files|interrupted before .*)\n")))
        << err;
    EXPECT_NE(err.find("korvane: to take this run back: korvane --undo -r " + tree + "\n"), std::string::npos) << err;
    EXPECT_TRUE(HasSong(folders.back(), "song 0.mp3")) << "the walk did not stop";

    ConsoleResult undo = RunConsole({"-q", "--undo", "-r", tree});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    // The earlier walk's runs stay, for the next undo.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(FileExists(Utf16(folders[1] + "/.korvane-journal")));
}

}  // namespace
