// What korvane-cli.exe does of its own on Windows: it reads its command line by the system's
// rules in UTF-16, keeps working when its reader goes, and refuses a folder path it cannot hold.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korvane_version.h"
#include "test_support.h"
#include "win32/console_run_win32.h"

namespace {

// Words that only a right quoting gives back whole: blanks, quotes, backslashes before a
// quote or at the end, and letters beyond Latin-1.
const std::vector<Text> kHardWords = {
    u"", u"plain", u"two words", u"tab\there", u"say \"hi\"", u"back\\slash", u"C:\\ends in\\",
    u"\\\\server\\share\\", u"a\\\"b", u"a\\\\\"b", u"trailing\\\\", u"Песня № 1", u"\"", u"\\",
};

TEST(ConsoleCommandLine, QuotedWordsComeBackWholeFromCommandLineToArgvW) {
    Text line = u"korvane-cli.exe";
    for (const Text& word : kHardWords) line += u" " + CommandLineWord(word);
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(reinterpret_cast<LPCWSTR>(line.c_str()), &count);
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(size_t(count), kHardWords.size() + 1) << Utf8(line);
    for (size_t i = 0; i < kHardWords.size(); ++i)
        EXPECT_EQ(Text(reinterpret_cast<const Char*>(words[i + 1])), kHardWords[i]) << Utf8(line);
    LocalFree(words);
}

// The program names an unknown option as it received it: the word arrived whole, in UTF-8
// (its tab shown escaped, as the program shows every control character).
TEST(ConsoleCommandLine, TheProgramReceivesEveryWordAsItWasGiven) {
    for (const Text& word : kHardWords) {
        if (word.empty()) continue;  // "--" would end the options
        const std::string option = "--" + Utf8(word);
        std::string shown = option;
        for (size_t tab; (tab = shown.find('\t')) != std::string::npos;) shown.replace(tab, 1, "\\x09");
        ConsoleResult run = RunConsole({option, "folder"});
        EXPECT_EQ(run.exitCode, 2) << option;
        EXPECT_EQ(run.err, "korvane-cli: unknown option " + shown + "\nTry 'korvane-cli --help'.\n") << option;
    }
}

// A folder with blanks as cmd users quote it, with a backslash before the closing quote: the C
// runtime's rules (and CommandLineToArgvW's) take that backslash as making the quote part of the
// word, and the words after it too ("C:\My Music\car\" -m clean is the one word
// C:\My Music\car" -m clean). korvane-cli takes it as the folder's backslash, and the options
// after it as options; where a quote is still left in a folder's word, the message says why and
// how to write it. The lines run from a batch file through cmd /c, as a user types them (Wine's
// cmd and its CommandLineToArgvW split these lines as Windows' do).
TEST(ConsoleCommandLine, AFolderQuotedWithAClosingBackslashIsTheFolderAndTheOptionsAfterItStay) {
    TempFolder root;
    for (const Char* folder : {u"My Music", u"My Music\\car", u"My Music\\van"}) MakeFolder(root / folder);
    WriteFileBytes(root / u"My Music\\car\\01 a.mp3", "x");
    WriteFileBytes(root / u"My Music\\van\\02 b.mp3", "x");
    const std::string music = Utf8(root / u"My Music");
    const std::string car = music + "\\car", van = music + "\\van";
    const std::string carPreview = "01 a.mp3 -> a.mp3\nWould process: 1 files, errors: 0 (nothing was changed)\n";
    struct Case {
        std::string arguments;
        int exitCode;
        std::string out, err;
    };
    const Case cases[] = {
        {"-n \"" + car + "\\\" --mode clean", 0, carPreview, ""},
        {"-n \"" + car + "\\\" -m clean -q", 0, carPreview, ""},
        {"-n -m clean \"" + car + "\\\" \"" + van + "\\\"", 0,
         "Folder: " + car + "\n" + carPreview + "Folder: " + van + "\n02 b.mp3 -> b.mp3\n" +
             "Would process: 1 files, errors: 0 (nothing was changed)\n" +
             "Would process: 2 files in 2 folders, errors: 0 (nothing was changed)\n",
         ""},
        // The system's own rules where no word keeps a quote.
        {"-n --mode clean \"" + car + "\"", 0, carPreview, ""},
        {"-n --mode clean \"" + car + "\\\\\"", 0, carPreview, ""},
        {"-n --mode clean " + Utf8(root / u"My") + "\" Music\\car\"", 0, carPreview, ""},
    };
    for (const Case& c : cases) {
        ConsoleResult run = RunThroughCmd(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
    }

    // A quote that closes no quoted word (nothing after it parts it from the next word) stays
    // in the word: said, with the folder as it is written.
    ConsoleResult glued = RunThroughCmd("-n \"" + car + "\\\"-v");
    EXPECT_EQ(glued.exitCode, 2);
    EXPECT_EQ(glued.out, "");
    const std::string cannot = "korvane-cli: cannot use " + car + "\"-v: ";
    ASSERT_EQ(glued.err.rfind(cannot, 0), 0u) << glued.err;
    EXPECT_EQ(glued.err.substr(glued.err.find('\n') + 1),
              "korvane-cli: a backslash just before a quote keeps the quote in the word, which no folder's name holds: "
              "write \"" + car + "\" for that folder\n");
    EXPECT_EQ(ListFolder(root / u"My Music\\car\\"), std::vector<Text>{u"01 a.mp3"});
}

// The path of an unquoted folder with a blank comes as two words: the message names the whole
// path in quotes. The help answers /?, /h and /help in any letter case (but after "--", where
// every word is a FOLDER); an option written with a slash is answered with its own form.
TEST(ConsoleCommandLine, ABlankPathAndTheSlashFormsOfCmdAreAnswered) {
    TempFolder root;
    MakeFolder(root / u"My Music");
    MakeFolder(root / u"My Music\\car");
    WriteFileBytes(root / u"My Music\\car\\01 a.mp3", "x");
    const std::string car = Utf8(root / u"My Music\\car");
    ConsoleResult split = RunThroughCmd("-n " + car);
    EXPECT_EQ(split.exitCode, 2);
    const std::string my = Utf8(root / u"My");
    ASSERT_EQ(split.err.rfind("korvane-cli: cannot use " + my + ": ", 0), 0u) << split.err;
    EXPECT_EQ(split.err.substr(split.err.find('\n') + 1),
              "korvane-cli: " + car + " is one folder: a path with blanks goes in quotes: \"" + car + "\"\n");

    const std::string help = RunConsole({"--help"}).out;
    ASSERT_EQ(help.rfind("usage: korvane-cli", 0), 0u) << help;
    for (const char* asks : {"/?", "/h", "/H", "/help", "/Help", "-n /h"}) {
        ConsoleResult run = RunThroughCmd(asks);
        EXPECT_EQ(run.exitCode, 0) << asks;
        EXPECT_EQ(run.out, help) << asks;
    }
    ConsoleResult folder = RunThroughCmd("-n -- /h");
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_EQ(folder.err.rfind("korvane-cli: cannot use /h: ", 0), 0u) << folder.err;
    EXPECT_EQ(std::count(folder.err.begin(), folder.err.end(), '\n'), 1) << folder.err;

    ConsoleResult slash = RunThroughCmd("/n \"" + car + "\"");
    EXPECT_EQ(slash.exitCode, 2);
    ASSERT_EQ(slash.err.rfind("korvane-cli: cannot use /n: ", 0), 0u) << slash.err;
    EXPECT_EQ(slash.err.substr(slash.err.find('\n') + 1), "korvane-cli: korvane-cli takes its options with a minus sign: -n, not /n\n");
    EXPECT_EQ(ListFolder(root / u"My Music\\car\\"), std::vector<Text>{u"01 a.mp3"});
}

// korvane-cli.exe calls itself by its own name, and its help speaks of Windows: drive paths,
// the journal's path with a backslash, and the creation time that Windows can set.
TEST(ConsoleHelp, TheWindowsProgramNamesItselfAndSpeaksOfWindows) {
    ConsoleResult help = RunConsole({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: korvane-cli [options] FOLDER...\n       korvane-cli --undo [-r] [-n] [-v] [-q] FOLDER...\n", 0), 0u)
        << help.out;
    for (const char* windows : {"creation, last-access and last-write times", "korvane-cli -n E:\\", "\"D:\\My Music\"",
                                "FOLDER\\.korvane-journal", "korvane.exe"})
        EXPECT_NE(help.out.find(windows), std::string::npos) << windows << " is not in\n" << help.out;
    for (const char* posix : {"POSIX", "~/", "/media", "korvane -", "cannot set", "FOLDER/"})
        EXPECT_EQ(help.out.find(posix), std::string::npos) << posix << " is in\n" << help.out;
    EXPECT_EQ(RunConsole({"/?"}).out, help.out);
    EXPECT_NE(help.out.find("\"D:\\My Music\\\""), std::string::npos) << help.out;
    // The version points to the texts of the zip beside the program.
    const std::string version = RunConsole({"--version"}).out;
    EXPECT_EQ(version.rfind("korvane-cli " KORVANE_VERSION_TEXT "\n", 0), 0u) << version;
    for (const char* beside : {"LICENSE.txt beside korvane-cli.exe", "README.txt beside korvane-cli.exe"})
        EXPECT_NE(version.find(beside), std::string::npos) << beside << " is not in\n" << version;
    EXPECT_EQ(version.find("man korvane"), std::string::npos) << version;
}

// The folder a file stands for is said, and the undo named after a run that failed in part
// is a command line that Windows splits into the program, --undo and the folder.
TEST(ConsoleGuidance, TheFolderAndTheUndoAreSaidInWindowsTerms) {
    TempFolder root;
    MakeFolder(root / u"car music");
    const Text folder = root / u"car music";
    for (const Text& name : {Text(u"01 a.mp3"), Text(u"a.mp3"), Text(u"02 b.mp3")}) WriteFileBytes(folder + u"\\" + name, "x");
    const std::string file = Utf8(folder + u"\\02 b.mp3");
    ConsoleResult run = RunConsole({"--mode", "clean", file});
    EXPECT_EQ(run.exitCode, 1);
    const std::string lead = "korvane-cli: using folder " + Utf8(folder) + " (the folder of " + file + ")\n" +
                             "korvane-cli: 1 of 3 files failed\nkorvane-cli: to take this run back: ";
    ASSERT_EQ(run.err.rfind(lead, 0), 0u) << run.err;
    const std::string command = run.err.substr(lead.size(), run.err.size() - lead.size() - 1);
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(reinterpret_cast<LPCWSTR>(Utf16(command).c_str()), &count);
    ASSERT_NE(words, nullptr);
    std::vector<Text> split;
    for (int i = 0; i < count; ++i) split.push_back(reinterpret_cast<const Char*>(words[i]));
    LocalFree(words);
    EXPECT_EQ(split, (std::vector<Text>{u"korvane-cli", u"--undo", folder})) << command;
    EXPECT_EQ(RunConsole({"-q", "--undo", Utf8(folder)}).exitCode, 0);
    EXPECT_EQ(ListFolder(folder + u"\\"), (std::vector<Text>{u"01 a.mp3", u"02 b.mp3", u"a.mp3"}));
}

TEST(ConsoleOutput, AReaderThatIsGoneDoesNotStopTheRun) {
    TempFolder folder;
    std::vector<Text> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back(u"Track " + Utf16(std::to_string(i)) + u" with a long name to fill the pipe.mp3");
        WriteFileBytes(folder / names.back(), "x");
    }
    ConsoleResult run = RunConsoleWithoutReader({"-q", "--no-journal", Utf8(folder.path)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<Text> after = ListFolder(folder.path);
    ASSERT_EQ(after.size(), names.size());
    for (const Text& name : after) EXPECT_EQ(Utf8(name).substr(4, 9), " - Track ") << Utf8(name);
}

TEST(ConsoleFolder, APathLongerThan259CharactersIsRefusedWithTheReason) {
    TempFolder root;
    Text path = root.path;
    while (path.size() < 300) {
        path += Text(40, u'd') + u"\\";
        ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>((u"\\\\?\\" + path).c_str()), nullptr)) << Utf8(path);
    }
    ConsoleResult run = RunConsole({"-q", Utf8(path)});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "korvane-cli: the path of " + Utf8(path) + " is longer than 259 characters\n");
    // The tree is removed through the same long form.
    while (path.size() > root.path.size()) {
        RemoveDirectoryW(reinterpret_cast<LPCWSTR>((u"\\\\?\\" + path).c_str()));
        path.erase(path.rfind(u'\\', path.size() - 2) + 1);
    }
}

}  // namespace
