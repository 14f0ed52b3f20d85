// What the console program says beyond the report: the folder it works on when given a file,
// and after a run that did not end well, the command or option that may help next; the
// command it names does what it says.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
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

// A file of these bytes in a folder of any bytes.
void WriteRaw(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The undo hint names the folder as the shell reads it back, whatever its bytes: a folder named
// with the byte 0xFF is written $'tw\xFF', and pasted into bash it undoes that folder, not its
// neighbour literally named tw\xFF. The report shows the two names apart, as it shows a file
// literally named a\x41 apart from aA.
TEST(ConsoleGuidance, TheUndoHintAndTheReportTellAFolderOfAnyBytesFromItsLookAlike) {
    TempFolder root;
    const std::string base = Bytes(root.path);
    const std::string odd = base + "tw\xFF", lookAlike = base + "tw\\xFF";
    for (const std::string& folder : {odd, lookAlike}) {
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        for (const char* name : {"/01 a.mp3", "/a.mp3", "/02 b.mp3"}) WriteRaw(folder + name, name);
    }
    ASSERT_EQ(RunConsole("-q --mode clean " + ShellQuote(lookAlike)).exitCode, 1);
    ConsoleResult run = RunConsole("-q --mode clean " + ShellQuote(odd));
    EXPECT_EQ(run.exitCode, 1);
    const std::string hint = kUndoHint + "$'" + base + "tw\\xFF'\n";
    ASSERT_NE(run.err.find(hint), std::string::npos) << run.err;
    const size_t at = run.err.find(hint) + kUndoHint.size();
    const std::string word = run.err.substr(at, run.err.size() - at - 1);
    TempFolder scratch;
    WriteFileBytes(scratch / u"undo.sh", std::string(KORVANE_CLI) + " -q --undo " + word + "\n");
    const int status = std::system(("bash " + Bytes(scratch / u"undo.sh") + " >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(access((odd + "/02 b.mp3").c_str(), F_OK), 0) << "the hinted folder was not undone";
    EXPECT_EQ(access((lookAlike + "/b.mp3").c_str(), F_OK), 0) << "its neighbour was undone";

    WriteRaw(odd + "/a\\x41.mp3", "x");
    WriteRaw(odd + "/aA.mp3", "y");
    ConsoleResult walk = RunConsole("--mode dates " + ShellQuote(odd) + " " + ShellQuote(lookAlike));
    EXPECT_NE(walk.out.find("Folder: " + base + "tw\\xFF\n"), std::string::npos) << walk.out;
    EXPECT_NE(walk.out.find("Folder: " + base + "tw\\\\xFF\n"), std::string::npos) << walk.out;
    EXPECT_NE(walk.out.find("\na\\\\x41.mp3 - OK\n"), std::string::npos) << walk.out;
    EXPECT_NE(walk.out.find("\naA.mp3 - OK\n"), std::string::npos) << walk.out;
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
