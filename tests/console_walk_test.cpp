// The console program of either build over several folders and over a tree (-r): each folder a
// run of its own in a fixed order (depth first, each folder before its subfolders, the
// subfolders by name, letter case ignored), hidden folders and the program's own never entered,
// a heading before each folder's lines and one summary for the walk; its preview, its undo of
// the last command (last folder first), --quiet, and the playlists of nested folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "console_program.h"
#include "test_support.h"

namespace {

using Words = std::vector<std::string>;
using Contents = std::map<Text, std::string>;  // every file below a folder, by its path from there

const Text kSeparator(1, platform::kPathSeparator);

// A tree whose files hold their own names:
//   root:       01 Root song.mp3, notes.txt
//   alpha:      01 A.mp3, 02 B.ogg
//   Beta:       01 C.mp3            (its name sorts before alpha's by bytes, not by letters)
//   Beta/deep:  07. D.flac
//   gamma:      cover.jpg           (no music)
//   gamma/inner: 05 E.mp3
//   empty, .hidden (01 H.mp3), .korvane-1234 (01 K.mp3): left alone
struct Tree {
    Tree() {
        path = root / u"music tree" + kSeparator;
        MakeFolder(root / u"music tree");
        for (const Char* folder : {u"alpha", u"Beta", u"Beta/deep", u"gamma", u"gamma/inner", u"empty", u".hidden",
                                   u".korvane-1234"})
            MakeFolder(Path(folder));
        for (const Char* file : {u"01 Root song.mp3", u"notes.txt", u"alpha/01 A.mp3", u"alpha/02 B.ogg", u"Beta/01 C.mp3",
                                 u"Beta/deep/07. D.flac", u"gamma/cover.jpg", u"gamma/inner/05 E.mp3", u".hidden/01 H.mp3",
                                 u".korvane-1234/01 K.mp3"})
            WriteFileBytes(Path(file), Utf8(file));
    }
    // A path below the root, written with "/".
    Text Path(Text below) const {
        std::replace(below.begin(), below.end(), u'/', platform::kPathSeparator);
        return path + below;
    }
    // The folder (below the root: written without a closing "/") as the program shows it: its
    // path without the closing separator.
    std::string Shown(const Text& below = Text()) const {
        return Utf8(below.empty() ? path.substr(0, path.size() - 1) : Path(below));
    }
    std::string Argument(const Text& below = Text()) const { return Shown(below); }
    std::string Heading(const Text& below = Text()) const { return "Folder: " + Shown(below); }
    TempFolder root;
    Text path;
};

// The folders a walk of the whole tree works in, in its order.
const std::vector<Text> kWalked = {u"", u"alpha/", u"Beta/", u"Beta/deep/", u"gamma/inner/"};

void Collect(const Text& folder, const Text& below, Contents* contents) {
    for (const Text& name : ListFolder(folder)) {
        const Text path = folder + name;
        if (platform::IsFolder(path.c_str())) Collect(path + kSeparator, below + name + u"/", contents);
        else (*contents)[below + name] = ReadFileBytes(path);
    }
}

Contents ContentsOf(const Tree& tree) {
    Contents contents;
    Collect(tree.path, Text(), &contents);
    return contents;
}

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(out.substr(at, end - at));
    EXPECT_EQ(at, out.size()) << "the report does not end with a line feed: " << out;
    return lines;
}

std::vector<std::string> Headings(const std::string& out) {
    std::vector<std::string> headings;
    for (const std::string& line : Lines(out))
        if (line.rfind("Folder: ", 0) == 0) headings.push_back(line);
    return headings;
}

std::vector<std::string> HeadingsOf(const Tree& tree, const std::vector<Text>& folders) {
    std::vector<std::string> headings;
    for (const Text& folder : folders) headings.push_back(tree.Heading(folder.empty() ? folder : folder.substr(0, folder.size() - 1)));
    return headings;
}

// "NNNN - base".
bool IsPrefixedFrom(const std::string& name, const std::string& base) {
    return std::regex_match(name, std::regex("[0-9]{4} - (.*)")) && name.substr(7) == base;
}

// After a shuffle of the whole tree: every music file of a walked folder under "NNNN - base"
// with its own bytes, everything else as it was, a journal in each walked folder alone.
void ExpectTreeShuffled(const Contents& before, const Contents& after) {
    const std::map<Text, Text> bases = {{u"01 Root song.mp3", u"Root song.mp3"}, {u"alpha/01 A.mp3", u"A.mp3"},
                                        {u"alpha/02 B.ogg", u"B.ogg"},           {u"Beta/01 C.mp3", u"C.mp3"},
                                        {u"Beta/deep/07. D.flac", u"D.flac"},    {u"gamma/inner/05 E.mp3", u"E.mp3"}};
    std::map<Text, std::string> expected;  // what stays as it was
    for (const auto& file : before)
        if (!bases.count(file.first)) expected[file.first] = file.second;
    size_t renamed = 0;
    for (const auto& file : after) {
        const Text& path = file.first;
        const size_t slash = path.rfind(u'/');
        const Text folder = slash == Text::npos ? Text() : path.substr(0, slash + 1);
        const Text name = path.substr(folder.size());
        if (name == u".korvane-journal") {
            EXPECT_NE(std::find(kWalked.begin(), kWalked.end(), folder), kWalked.end()) << "a journal in " << Utf8(folder);
            continue;
        }
        if (expected.count(path)) {
            EXPECT_EQ(file.second, expected[path]) << Utf8(path);
            expected.erase(path);
            continue;
        }
        // A renamed song: its content names its old path, whose base it keeps.
        const Text old = Utf16(file.second);
        ASSERT_TRUE(bases.count(old)) << Utf8(path) << " is no file of the tree";
        EXPECT_TRUE(IsPrefixedFrom(Utf8(name), Utf8(bases.at(old)))) << Utf8(path);
        EXPECT_EQ(old.substr(0, folder.size()), folder) << Utf8(path) << " left its folder";
        ++renamed;
    }
    EXPECT_EQ(renamed, bases.size());
    EXPECT_TRUE(expected.empty()) << Utf8(expected.begin()->first) << " is gone";
}

TEST(ConsoleWalk, ATreeIsShuffledFolderByFolderInItsOrderWithAHeadingEachAndOneSummary) {
    Tree tree;
    const Contents before = ContentsOf(tree);
    ConsoleResult run = RunConsole({"-r", tree.Argument()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ExpectTreeShuffled(before, ContentsOf(tree));
    EXPECT_EQ(Headings(run.out), HeadingsOf(tree, kWalked));
    // Each folder's lines come after its heading: its files, then its own summary.
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Processed: 6 files in 5 folders, errors: 0");
    std::vector<std::string> alpha(std::find(lines.begin(), lines.end(), tree.Heading(u"alpha")) + 1,
                                   std::find(lines.begin(), lines.end(), tree.Heading(u"Beta")));
    ASSERT_EQ(alpha.size(), 3u) << run.out;
    EXPECT_TRUE(std::regex_match(alpha[0], std::regex("[0-9]{4} - (A\\.mp3|B\\.ogg) - OK"))) << alpha[0];
    EXPECT_EQ(alpha[2], "Processed: 2 files, errors: 0");
}

TEST(ConsoleWalk, ADryRunShowsEveryFoldersChangesAndChangesNothing) {
    Tree tree;
    const Contents before = ContentsOf(tree);
    ConsoleResult run = RunConsole({"--dry-run", "--recursive", tree.Argument()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ContentsOf(tree), before);
    EXPECT_EQ(Headings(run.out), HeadingsOf(tree, kWalked));
    size_t changes = 0;
    for (const std::string& line : Lines(run.out)) changes += line.find(" -> ") != std::string::npos;
    EXPECT_EQ(changes, 6u) << run.out;
    EXPECT_NE(run.out.find("\n07. D.flac -> "), std::string::npos) << run.out;
    EXPECT_EQ(Lines(run.out).back(), "Would process: 6 files in 5 folders, errors: 0 (nothing was changed)");
}

TEST(ConsoleWalk, AnUndoTakesBackTheLastCommandInTheTreeLastFolderFirst) {
    Tree tree;
    const Contents original = ContentsOf(tree);
    ASSERT_EQ(RunConsole({"-q", "-r", tree.Argument()}).exitCode, 0);
    const Contents afterTree = ContentsOf(tree);
    // A second walk over a part of the tree, and a run of one folder on its own.
    ASSERT_EQ(RunConsole({"-q", "-r", "-s", "dot", tree.Argument(u"Beta")}).exitCode, 0);
    const Contents afterBeta = ContentsOf(tree);
    ASSERT_EQ(RunConsole({"-q", "-s", "space", tree.Argument(u"alpha")}).exitCode, 0);

    // The run of its own came last: it alone goes, and the folders that keep theirs are counted.
    ConsoleResult alone = RunConsole({"--undo", "-r", tree.Argument()});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(Headings(alone.out), HeadingsOf(tree, {u"alpha/"}));
    EXPECT_EQ(ContentsOf(tree), afterBeta);
    EXPECT_EQ(alone.err, KORVANE_CLI_NAME ": 4 folders keep their last run, which came before the one taken back; "
                         "--undo again takes back the one before\n");

    // Then the walk over Beta, last folder first, then the walk over the whole tree.
    ConsoleResult beta = RunConsole({"--undo", "-r", tree.Argument()});
    EXPECT_EQ(beta.exitCode, 0) << beta.err;
    EXPECT_EQ(Headings(beta.out), HeadingsOf(tree, {u"Beta/deep/", u"Beta/"}));
    EXPECT_EQ(Lines(beta.out).back(), "Undone: 2 files in 2 folders, errors: 0");
    EXPECT_EQ(ContentsOf(tree), afterTree);

    ConsoleResult whole = RunConsole({"--undo", "-r", tree.Argument()});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    std::vector<Text> backwards(kWalked.rbegin(), kWalked.rend());
    EXPECT_EQ(Headings(whole.out), HeadingsOf(tree, backwards));
    EXPECT_EQ(ContentsOf(tree), original);  // every journal went with its last run

    ConsoleResult none = RunConsole({"--undo", "-r", tree.Argument()});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, KORVANE_CLI_NAME ": nothing to undo in " + tree.Shown() + " or below it\n");
}

// --quiet keeps the failures, each after its folder's heading, and the summary.
TEST(ConsoleWalk, QuietKeepsTheFailuresAndTheSummary) {
    Tree tree;
    ConsoleResult run = RunConsole({"-q", "-r", tree.Argument()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Processed: 6 files in 5 folders, errors: 0\n");

    // A file under an old name of alpha's: the undo of that rename fails, the others go on.
    WriteFileBytes(tree.Path(u"alpha/01 A.mp3"), "a stranger");
    ConsoleResult undo = RunConsole({"-q", "--undo", "-r", tree.Argument()});
    EXPECT_EQ(undo.exitCode, 1);
    const std::vector<std::string> lines = Lines(undo.out);
    ASSERT_EQ(lines.size(), 4u) << undo.out;
    EXPECT_EQ(lines[0], tree.Heading(u"alpha"));
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("[0-9]{4} - A\\.mp3 - FAILED \\(undo rename\\)"))) << lines[1];
    EXPECT_EQ(lines[2].rfind("  ERROR: ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "Undone: 5 files in 5 folders, errors: 1");
    EXPECT_NE(undo.err.find(KORVANE_CLI_NAME ": " + tree.Shown(u"alpha") + ": 1 of 2 files failed\n"), std::string::npos)
        << undo.err;
    EXPECT_NE(undo.err.find("once that is put right, --undo -r again does the rest\n"), std::string::npos) << undo.err;
    EXPECT_EQ(ReadFileBytes(tree.Path(u"alpha/01 A.mp3")), "a stranger");
}

// Several folders without -r: each on its own, once, in the order given, none below them; a
// folder that the walk of another reaches is worked on once, in that walk.
TEST(ConsoleWalk, SeveralFoldersAreEachARunOfTheirOwnAndEachFolderIsWorkedOnOnce) {
    Tree tree;
    ConsoleResult run = RunConsole({"-q", tree.Argument(u"Beta"), tree.Argument(u"alpha"), tree.Argument(u"Beta")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Processed: 3 files in 2 folders, errors: 0\n");
    EXPECT_TRUE(FileExists(tree.Path(u"Beta/deep/07. D.flac")));
    EXPECT_FALSE(FileExists(tree.Path(u"alpha/01 A.mp3")));
    EXPECT_TRUE(FileExists(tree.Path(u"Beta/.korvane-journal")));

    // Beta is below the tree given first: its heading comes once, at its place in the tree.
    ConsoleResult walk = RunConsole({"-n", "-r", tree.Argument(), tree.Argument(u"Beta")});
    EXPECT_EQ(walk.exitCode, 0) << walk.err;
    EXPECT_EQ(Headings(walk.out), HeadingsOf(tree, kWalked));

    // The undo of that command of several folders takes back both, the last given first.
    ConsoleResult undo = RunConsole({"--undo", tree.Argument(u"alpha"), tree.Argument(u"Beta")});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(Headings(undo.out), HeadingsOf(tree, {u"Beta/", u"alpha/"}));
    EXPECT_TRUE(FileExists(tree.Path(u"alpha/01 A.mp3")));
    EXPECT_TRUE(FileExists(tree.Path(u"Beta/01 C.mp3")));
}

// The lines of a playlist below the tree's root, each a path from the playlist's folder.
std::vector<std::string> PlaylistLines(const Tree& tree, const Text& playlist) {
    std::vector<std::string> lines;
    const std::string text = ReadFileBytes(tree.Path(playlist));
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// The file a line names, from the playlist's folder (below the root, ending with "/"): the lines
// put a backslash between folders, as playlists on FAT sticks have them.
Text Named(const Text& folder, const std::string& line) {
    Text path = folder + Utf16(line);
    std::replace(path.begin(), path.end(), u'\\', u'/');
    return path;
}

// -p in a tree: each folder with music files below the one given gets its own playlist of its
// own files, a folder without any gets none, and the folder given gets the playlist of its
// whole tree: every song the walk did, by its path from there.
TEST(ConsoleWalk, EachFolderOfATreeGetsAPlaylistOfItsOwnFilesAndTheFolderGivenOneOfTheWholeTree) {
    Tree tree;
    ConsoleResult run = RunConsole({"-q", "-r", "-p", tree.Argument()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::map<Text, size_t> playlists = {{u"music tree.m3u", 6}, {u"alpha/alpha.m3u", 2}, {u"Beta/Beta.m3u", 1},
                                              {u"Beta/deep/deep.m3u", 1}, {u"gamma/inner/inner.m3u", 1}};
    for (const auto& playlist : playlists) {
        const Text folder = playlist.first.substr(0, playlist.first.rfind(u'/') + 1);
        const std::vector<std::string> lines = PlaylistLines(tree, playlist.first);
        for (const std::string& line : lines)
            EXPECT_TRUE(FileExists(tree.Path(Named(folder, line)))) << line << " in " << Utf8(playlist.first);
        EXPECT_EQ(lines.size(), playlist.second) << Utf8(playlist.first);
    }
    std::vector<std::string> whole = PlaylistLines(tree, u"music tree.m3u");
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(std::unique(whole.begin(), whole.end()), whole.end());
    EXPECT_EQ(std::count_if(whole.begin(), whole.end(), [](const std::string& line) { return line.find('\\') == line.npos; }),
              1);
    EXPECT_FALSE(FileExists(tree.Path(u"gamma/gamma.m3u")));
    EXPECT_FALSE(FileExists(tree.Path(u"empty/empty.m3u")));
}

// The playlist of the whole tree is one shuffled order across all folders, not the walk's order
// folder by folder (which a shuffle of these six songs gives two times in 720: four runs all in
// it would be a chance of one in ten thousand million).
TEST(ConsoleWalk, ThePlaylistOfTheWholeTreeIsShuffledAcrossItsFolders) {
    Tree tree;
    const std::vector<std::string> walkOrder = {"", "alpha", "Beta", "Beta\\deep", "gamma\\inner"};
    bool shuffled = false;
    for (int run = 0; run < 4 && !shuffled; ++run) {
        ASSERT_EQ(RunConsole({"-q", "-r", "-p", tree.Argument()}).exitCode, 0);
        std::vector<std::string> folders;  // the folder of each line, one for each stretch of them
        for (const std::string& line : PlaylistLines(tree, u"music tree.m3u")) {
            const size_t cut = line.rfind('\\');
            const std::string folder = cut == line.npos ? std::string() : line.substr(0, cut);
            if (folders.empty() || folders.back() != folder) folders.push_back(folder);
        }
        shuffled = folders != walkOrder;
    }
    EXPECT_TRUE(shuffled);
}

// With --spread the playlist of the whole tree keeps each artist's songs apart across its folders
// (an album of each of three artists: a shuffle puts two of one album side by side almost always).
TEST(ConsoleWalk, ThePlaylistOfTheWholeTreeSpreadsTheArtistsAcrossItsFolders) {
    TempFolder root;
    const Text stick = root / u"stick" + kSeparator;
    MakeFolder(root / u"stick");
    const char* artists[] = {"Xavier", "Yolanda", "Zed"};
    for (const char* artist : artists) {
        const Text album = stick + Utf16(artist);
        MakeFolder(album);
        for (int k = 0; k < 5; ++k)
            WriteFileBytes(album + kSeparator + Utf16("Song " + std::to_string(k) + ".mp3"),
                           std::string(300, 'U') + "TAG" + (std::string("Song") + std::string(26, '\0')) +
                               (artist + std::string(30, '\0')).substr(0, 30) + std::string(65, '\0'));
    }
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(RunConsole({"-q", "-r", "-p", "--spread", Utf8(stick)}).exitCode, 0);
        const std::string text = ReadFileBytes(stick + u"stick.m3u");
        std::vector<std::string> albums;
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            albums.push_back(text.substr(at, text.find('\\', at) - at));
        ASSERT_EQ(albums.size(), 15u) << text;
        for (size_t k = 1; k < albums.size(); ++k) EXPECT_NE(albums[k], albums[k - 1]) << "run " << run << ":\n" << text;
    }
}

// --reorder -r where the file system keeps no entry order: said once for the walk.
TEST(ConsoleWalk, AReorderWithoutAnEntryOrderIsSaidOnceForTheWalk) {
    Tree tree;
    ConsoleResult run = RunConsole({"-q", "-r", "--reorder", tree.Argument()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, KORVANE_CLI_NAME ": --reorder did nothing in 5 folders: their file system keeps no entry order "
                       "(not FAT or exFAT)\n");
}

}  // namespace

namespace {

// A heading shows each folder apart from every other: on Windows, where a backslash can only be
// a path's separator, it stays one but before a name that reads as an escape ("uD800", the
// escape of a lone surrogate), where it is written twice.
TEST(ConsoleWalk, AHeadingShowsASeparatorBeforeANameThatReadsAsAnEscapeApart) {
    if (platform::kPathSeparator != u'\\') GTEST_SKIP() << "POSIX writes every backslash twice (ConsoleGuidance)";
    Tree tree;
    for (const Char* folder : {u"uD800", u"users", u"x41"}) {
        MakeFolder(tree.Path(folder));
        WriteFileBytes(tree.Path(Text(folder) + u"/01 Song.mp3"), "x");
    }
    ConsoleResult run = RunConsole({"-n", tree.Argument(u"uD800"), tree.Argument(u"users"), tree.Argument(u"x41")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* shown : {"\\\\uD800\n", "\\users\n", "\\\\x41\n"})
        EXPECT_NE(run.out.find(Utf8(tree.path.substr(0, tree.path.size() - 1)) + shown), std::string::npos) << shown << run.out;
}

}  // namespace
