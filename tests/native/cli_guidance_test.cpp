// What the console program says beyond the report: the folder it works on when given a file,
// and after a run that did not end well, the command or option that may help next; the
// command it names does what it says.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "native/console_run.h"
#include "platform/posix_names.h"
#include "test_support.h"

namespace {

std::string Bytes(const Text& path) { return platform::ToUtf8(path.c_str()); }

// A folder whose name holds a blank, so that a command naming it must quote it.
struct CarFolder {
    CarFolder() {
        MakeFolder(root / u"car music");
        path = root / u"car music/";
    }
    std::string Shown() const { return Bytes(path.substr(0, path.size() - 1)); }
    TempFolder root;
    Text path;
};

const std::string kHintLead = "korvane: to take this run back: ";
const std::string kUndoHint = kHintLead + "korvane --undo ";

// The command of the hint line in err, run as the user would paste it; its exit status.
int RunHintedCommand(const std::string& err) {
    const size_t at = err.find(kUndoHint);
    if (at == std::string::npos) return -1;
    const size_t start = at + kHintLead.size() + std::string("korvane").size();
    const std::string command = KORVANE_CLI + err.substr(start, err.find('\n', start) - start);
    int status = std::system((command + " -q >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConsoleGuidance, AFileStandsForItsFolderAndThatIsSaidUnlessQuiet) {
    CarFolder folder;
    WriteFileBytes(folder.path + u"01 a.mp3", "x");
    WriteFileBytes(folder.path + u"02 b.mp3", "x");
    const std::string file = Bytes(folder.path + u"01 a.mp3");
    ConsoleResult run = RunConsole("-m clean " + ShellQuote(file));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "korvane: using folder " + folder.Shown() + " (the folder of " + file + ")\n");
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u".korvane-journal", u"a.mp3", u"b.mp3"}));

    ConsoleResult undo = RunConsole("--undo -q " + ShellQuote(Bytes(folder.path + u"a.mp3")));
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(undo.err, "");
    ConsoleResult folderGiven = RunConsole("-n " + QuotedPath(folder.path));
    EXPECT_EQ(folderGiven.err, "");

    // A name that a terminal would act on is shown escaped.
    const Text odd = u"\x1b[2J.mp3";
    WriteFileBytes(folder.path + odd, "x");
    ConsoleResult escaped = RunConsole("-n " + ShellQuote(Bytes(folder.path + odd)));
    EXPECT_EQ(escaped.err, "korvane: using folder " + folder.Shown() + " (the folder of " + folder.Shown() +
                               "/\\x1B[2J.mp3)\n");
}

TEST(ConsoleGuidance, ARunWithFailedFilesNamesTheUndoThatTakesItBack) {
    CarFolder folder;
    for (const char16_t* name : {u"01 a.mp3", u"a.mp3", u"02 b.mp3"}) WriteFileBytes(folder.path + name, Utf8(Text(name)));
    ConsoleResult run = RunConsole("-q --mode clean " + QuotedPath(folder.path));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "korvane: 1 of 3 files failed\n" + kUndoHint + "'" + folder.Shown() + "'\n");
    EXPECT_EQ(RunHintedCommand(run.err), 0);
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"01 a.mp3", u"02 b.mp3", u"a.mp3"}));

    // Without a journal, or in a preview, there is nothing to take back.
    for (const char* options : {"-q --no-journal --mode clean ", "-q -n --mode clean "}) {
        ConsoleResult other = RunConsole(options + QuotedPath(folder.path));
        EXPECT_EQ(other.exitCode, 1) << options;
        EXPECT_EQ(other.err, "korvane: 1 of 3 files failed\n") << options;
    }
}

TEST(ConsoleGuidance, AnUndoThatCouldNotDoEverythingSaysTheRestWaits) {
    CarFolder folder;
    WriteFileBytes(folder.path + u"01 a.mp3", "a");
    WriteFileBytes(folder.path + u"02 b.mp3", "b");
    ASSERT_EQ(RunConsole("-q --mode clean " + QuotedPath(folder.path)).exitCode, 0);
    WriteFileBytes(folder.path + u"01 a.mp3", "someone else's");
    ConsoleResult undo = RunConsole("-q --undo " + QuotedPath(folder.path));
    EXPECT_EQ(undo.exitCode, 1);
    EXPECT_EQ(undo.err,
              "korvane: 1 of 2 files failed\n"
              "korvane: what could not be undone stays in the journal: once that is put right, --undo again does the rest\n");
}

// A new name longer than the file system takes (255 bytes: 124 Cyrillic letters are 248) is
// refused; in Latin letters it fits, as the hint says.
TEST(ConsoleGuidance, NamesTheFileSystemRefusesPointToTranslit) {
    CarFolder folder;
    std::string name;
    for (int i = 0; i < 124; ++i) name += "\xD0\xB0";  // Cyrillic a
    name += ".mp3";
    WriteFileBytes(folder.path + Utf16(name), "x");
    ConsoleResult run = RunConsole("-q " + QuotedPath(folder.path));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "korvane: 1 of 1 files failed\n"
              "korvane: the file system refused 1 new names; if they hold Cyrillic letters, --translit (Latin letters) may help\n");
    ConsoleResult translit = RunConsole("-q --translit " + QuotedPath(folder.path));
    EXPECT_EQ(translit.exitCode, 0) << translit.out;
    std::vector<Text> names = ListFolder(folder.path);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(std::regex_match(Utf8(names[1]), std::regex("[0-9]{4} - a{124}\\.mp3"))) << Utf8(names[1]);
}

}  // namespace
