// The console program of either build where a user is stuck: a folder named like an option, a
// path split at its blanks, a folder whose music is all in subfolders, and an undo of a shuffle
// that no journal keeps. Each gets the next step, and the step it names works; where none
// applies, the message stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "console_program.h"
#include "test_support.h"

namespace {

const std::string kName = KORVANE_CLI_NAME;
const std::string kTry = "Try '" + kName + " --help'.\n";
const Text kSeparator(1, platform::kPathSeparator);

// A path below the folder, written with "/".
Text Below(const TempFolder& folder, Text path) {
    std::replace(path.begin(), path.end(), u'/', platform::kPathSeparator);
    return folder.path + path;
}

// The folder as the program names it: without its closing separator.
std::string Shown(const Text& path) { return Utf8(path.back() == platform::kPathSeparator ? path.substr(0, path.size() - 1) : path); }

// The program runs in the folder for as long as this lives (the tests' own current directory
// is the one a relative FOLDER is read against).
struct InFolder {
    explicit InFolder(const TempFolder& folder) {
        platform::GetCurrentDir(saved, platform::kPathCapacity);
        platform::SetCurrentDir(folder.path.c_str());
    }
    ~InFolder() { platform::SetCurrentDir(saved); }
    Char saved[platform::kPathCapacity] = {};
};

// A word refused as an option that names a folder or file of the current directory gets the
// two ways to give it, and both work; a word that names nothing gets no hint.
TEST(ConsoleHints, AFolderNamedLikeAnOptionIsShownHowToGiveIt) {
    TempFolder folder;
    MakeFolder(folder / u"-dash");
    WriteFileBytes(Below(folder, u"-dash/01 a.mp3"), "x");
    WriteFileBytes(folder / u"--x.mp3", "x");
    InFolder inside(folder);
    const std::string here = "." + Utf8(kSeparator);
    struct Case {
        std::vector<std::string> words;
        std::string refusal, hint;
    };
    const Case cases[] = {
        {{"-n", "-dash"}, "unknown option -d", "-dash is a folder: to give it, write " + here + "-dash or put -- before it"},
        {{"--x.mp3", "-n"}, "unknown option --x.mp3", "--x.mp3 is a file: to give it, write " + here + "--x.mp3 or put -- before it"},
        {{"-n", "-dish"}, "unknown option -d", ""},
    };
    for (const Case& c : cases) {
        ConsoleResult run = RunConsole(c.words);
        EXPECT_EQ(run.exitCode, 2) << c.words[1];
        EXPECT_EQ(run.err, kName + ": " + c.refusal + "\n" + (c.hint.empty() ? "" : kName + ": " + c.hint + "\n") + kTry)
            << c.words[1];
    }
    for (const std::vector<std::string>& words : {std::vector<std::string>{"-n", here + "-dash"}, {"-n", "--", "-dash"}}) {
        ConsoleResult run = RunConsole(words);
        EXPECT_EQ(run.exitCode, 0) << words[1] << run.err;
        EXPECT_TRUE(std::regex_match(run.out, std::regex("01 a\\.mp3 -> [0-9]{4} - a\\.mp3\nWould process: 1 files.*\n")))
            << run.out;
    }
}

// A path with a blank given without quotes comes as two words: the one that cannot be used is
// said as before, and the path the words make together is named as it is typed in quotes. Words
// that make no path together, or that an option stands between, get no hint.
TEST(ConsoleHints, APathSplitAtItsBlanksIsShownInQuotes) {
    TempFolder folder;
    MakeFolder(folder / u"My Music");
    MakeFolder(Below(folder, u"My Music/car"));
    WriteFileBytes(Below(folder, u"My Music/car/01 a.mp3"), "x");
    const std::string my = Utf8(folder / u"My");
    const std::string car = Utf8(Below(folder, u"Music/car"));
    const std::string whole = Utf8(Below(folder, u"My Music/car"));
#ifdef _WIN32
    const std::string quoted = "\"" + whole + "\"";
#else
    const std::string quoted = "'" + whole + "'";
#endif
    ConsoleResult split = RunConsole({"-n", my, "Music" + Utf8(kSeparator) + "car"});
    EXPECT_EQ(split.exitCode, 2);
    EXPECT_EQ(split.out, "");
    const std::string cannot = kName + ": cannot use " + my + ": ";
    ASSERT_EQ(split.err.rfind(cannot, 0), 0u) << split.err;
    const std::string hint = kName + ": " + Utf8(folder / u"My") + " Music" + Utf8(kSeparator) +
                             "car is one folder: a path with blanks goes in quotes: " + quoted + "\n";
    EXPECT_EQ(split.err.substr(split.err.find('\n') + 1), hint) << split.err;

    // The second word is the one that cannot be used when the first one is a folder too.
    MakeFolder(folder / u"My");
    ConsoleResult second = RunConsole({"-n", my, "Music" + Utf8(kSeparator) + "car"});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_EQ(second.err.rfind(kName + ": cannot use Music" + Utf8(kSeparator) + "car: ", 0), 0u) << second.err;
    EXPECT_EQ(second.err.substr(second.err.find('\n') + 1), hint) << second.err;

    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"-n", Utf8(folder / u"Your"), "Music"}, {"-n", Utf8(folder / u"Your"), "-v", "Music"}}) {
        ConsoleResult none = RunConsole(words);
        EXPECT_EQ(none.exitCode, 2);
        EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1) << none.err;
    }
    ConsoleResult quotedRun = RunConsole({"-n", whole});
    EXPECT_EQ(quotedRun.exitCode, 0) << quotedRun.err;
}

// A folder without music files of its own whose subfolders hold some points to -r, alone and
// among several folders; one whose music is only where -r does not go (a hidden folder) or
// that has none below it gets the message alone.
TEST(ConsoleHints, MusicThatIsAllInSubfoldersPointsToRecursive) {
    TempFolder folder;
    for (const Char* name : {u"stick", u"stick/Artist", u"stick/Artist/Album", u"hidden", u"hidden/.old", u"bare", u"bare/empty"})
        MakeFolder(Below(folder, name));
    WriteFileBytes(Below(folder, u"stick/Artist/Album/01 a.mp3"), "x");
    WriteFileBytes(Below(folder, u"hidden/.old/01 b.mp3"), "x");
    WriteFileBytes(Below(folder, u"bare/notes.txt"), "x");
    const std::string stick = Shown(Below(folder, u"stick"));
    const std::string hint = " has music files in its subfolders: -r works in every folder below it too\n";

    ConsoleResult alone = RunConsole({"-n", stick});
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_EQ(alone.err, kName + ": no music files in " + stick + "\n" + kName + ": " + stick + hint);
    for (const Char* none : {u"hidden", u"bare"}) {
        const std::string shown = Shown(Below(folder, none));
        ConsoleResult run = RunConsole({"-n", shown});
        EXPECT_EQ(run.err, kName + ": no music files in " + shown + "\n") << shown;
    }
    const std::string bare = Shown(Below(folder, u"bare"));
    ConsoleResult several = RunConsole({"-n", stick, bare});
    EXPECT_EQ(several.exitCode, 0);
    EXPECT_EQ(several.err, kName + ": no music files in " + stick + "\n" + kName + ": " + stick + hint + kName +
                               ": no music files in " + bare + "\n");

    // As the hint says, -r finds them.
    ConsoleResult recursive = RunConsole({"-n", "-r", stick});
    EXPECT_EQ(recursive.exitCode, 0) << recursive.err;
    EXPECT_NE(recursive.out.find("Would process: 1 files in 1 folders"), std::string::npos) << recursive.out;
}

// An undo where the names show a shuffle but the folder has no journal (a run with --no-journal,
// or the window's) says why, and that --mode clean takes the numbers off; alone and in a walk.
TEST(ConsoleHints, NothingToUndoOfAShuffleNoJournalKeepsSaysWhy) {
    TempFolder folder;
    for (const Char* name : {u"car", u"tree", u"tree/inner", u"plain"}) MakeFolder(Below(folder, name));
    for (const Char* name : {u"car/01 a.mp3", u"car/02 b.ogg", u"tree/inner/01 c.mp3", u"plain/01 d.mp3", u"car/notes.txt"})
        WriteFileBytes(Below(folder, name), "x");
    const std::string car = Shown(Below(folder, u"car"));
    const std::string tree = Shown(Below(folder, u"tree"));
    const std::string plain = Shown(Below(folder, u"plain"));
    ASSERT_EQ(RunConsole({"-q", "--no-journal", car}).exitCode, 0);
    ASSERT_EQ(RunConsole({"-q", "--no-journal", "-r", tree}).exitCode, 0);

    const std::string why = ": it has no journal (runs with --no-journal and shuffles made by older versions of the window keep none)\n";
    const std::string clean = ": the names before that shuffle were not recorded; --mode clean takes the numbers off them\n";
    ConsoleResult undo = RunConsole({"--undo", car});
    EXPECT_EQ(undo.exitCode, 1);
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(undo.err, kName + ": nothing to undo in " + car + why + kName + clean);

    ConsoleResult walk = RunConsole({"--undo", "-r", tree});
    EXPECT_EQ(walk.exitCode, 1);
    EXPECT_EQ(walk.err, kName + ": nothing to undo in " + tree +
                            " or below it: 1 folder there has shuffled names and no journal (runs with --no-journal and "
                            "shuffles made by older versions of the window keep none)\n" +
                            kName + ": the names before that shuffle were not recorded; --mode clean -r takes the numbers off them\n");

    // Names without a shuffle's prefix say nothing of one.
    ConsoleResult none = RunConsole({"--undo", plain});
    EXPECT_EQ(none.err, kName + ": nothing to undo in " + plain + "\n");

    // As it says, --mode clean takes the numbers off.
    ASSERT_EQ(RunConsole({"-q", "--mode", "clean", car}).exitCode, 0);
    EXPECT_EQ(ListFolder(Below(folder, u"car/")), (std::vector<Text>{u".korvane-journal", u"a.mp3", u"b.ogg", u"notes.txt"}));
}

}  // namespace
