// The console program's command line as a user meets it on either build: a missing or wrong
// value names the values taken, a long name may be shortened where no other option shares the
// prefix (the same with --undo), a prefix never turns the journal off, and a mistyped option
// is answered with the one most likely meant.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "console_program.h"
#include "test_support.h"

namespace {

using Words = std::vector<std::string>;

const std::string kName = KORVANE_CLI_NAME;

struct Refusal {
    Words words;        // "DIR" stands for the test's folder
    std::string reason;  // what follows "NAME: " on the first line
};

Words WithFolder(const Words& words, const std::string& folder) {
    Words out;
    for (const std::string& word : words) out.push_back(word == "DIR" ? folder : word);
    return out;
}

std::string Shown(const Words& words) {
    std::string shown;
    for (const std::string& word : words) shown += " [" + word + "]";
    return shown;
}

TEST(ConsoleOptions, ARefusedCommandLineSaysWhatIsWrongAndWhatWouldBeRight) {
    TempFolder folder;
    WriteFileBytes(folder / u"01 a.mp3", "x");
    const std::vector<Refusal> cases = {
        {{"--mode"}, "--mode needs a value: rename, dates or clean"},
        {{"DIR", "-m"}, "-m needs a value: rename, dates or clean"},
        {{"DIR", "--separator"}, "--separator needs a value: minus, dot or space"},
        {{"-s", "--tags", "DIR"}, "-s needs a value: minus, dot or space"},
        {{"--mode", "shuffle", "DIR"}, "--mode takes rename, dates or clean, not 'shuffle'"},
        {{"--sep=comma", "DIR"}, "--separator takes minus, dot or space, not 'comma'"},
        {{"--help=x"}, "--help takes no value"},
        {{"--tags=yes", "DIR"}, "--tags takes no value"},
        {{"--dryrun", "DIR"}, "unknown option --dryrun; did you mean --dry-run?"},
        {{"--quite", "DIR"}, "unknown option --quite; did you mean --quiet?"},
        {{"--verbse", "DIR"}, "unknown option --verbse; did you mean --verbose?"},
        {{"--udno", "DIR"}, "unknown option --udno; did you mean --undo?"},
        {{"-dry-run", "DIR"}, "unknown option -d in -dry-run; did you mean --dry-run?"},
        {{"--bogus", "DIR"}, "unknown option --bogus"},
        {{"-z", "DIR"}, "unknown option -z"},
        {{"--t", "DIR"}, "--t is ambiguous: --tags or --translit"},
        {{"--ver"}, "--ver is ambiguous: --verbose or --version"},
        {{"--undo", "--mode", "clean", "DIR"},
         "--undo takes no other option but --dry-run, --recursive, --verbose and --quiet"},
        {{"--un", "--sep", "dot", "DIR"}, "--undo takes no other option but --dry-run, --recursive, --verbose and --quiet"},
        {{"-r", "--undo", "--reorder", "DIR", "DIR"},
         "--undo takes no other option but --dry-run, --recursive, --verbose and --quiet"},
        {{"--re", "DIR"}, "--re is ambiguous: --reorder or --recursive"},
        {{"--spread", "-m", "clean", "DIR"},
         "--spread goes with --mode rename or dates: a clean run puts nothing in a new order"},
        {{"--undo", "--spread", "DIR"}, "--undo takes no other option but --dry-run, --recursive, --verbose and --quiet"},
        {{"--albums", "DIR"}, "--albums goes with -r: it renames the subfolders the walk goes into"},
        {{"-r", "--albums", "-m", "dates", "DIR"},
         "--albums goes with --mode rename or clean: it gives folders prefixes or takes them away"},
        {{"-r", "--al", "-t", "DIR"}, "--albums renames folders only: it takes no --tags, --spread or --playlist"},
        {{"-r", "--albums", "-p", "DIR"}, "--albums renames folders only: it takes no --tags, --spread or --playlist"},
        {{"--undo", "-r", "--albums", "DIR"},
         "--undo takes no other option but --dry-run, --recursive, --verbose and --quiet"},
    };
    for (const Refusal& c : cases) {
        const Words words = WithFolder(c.words, Utf8(folder.path));
        ConsoleResult run = RunConsole(words);
        EXPECT_EQ(run.exitCode, 2) << Shown(words);
        EXPECT_EQ(run.out, "") << Shown(words);
        EXPECT_EQ(run.err, kName + ": " + c.reason + "\nTry '" + kName + " --help'.\n") << Shown(words);
    }
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"01 a.mp3"});
}

// A prefix of --no-journal is refused and the run does not start: a slip of the keyboard never
// makes a run that cannot be undone.
TEST(ConsoleOptions, NoPrefixTurnsTheJournalOff) {
    TempFolder folder;
    WriteFileBytes(folder / u"01 a.mp3", "x");
    for (const char* prefix : {"--n", "--no", "--no-", "--no-journ"}) {
        ConsoleResult run = RunConsole({"-q", prefix, "-m", "clean", Utf8(folder.path)});
        EXPECT_EQ(run.exitCode, 2) << prefix;
        EXPECT_EQ(run.err, kName + ": " + std::string(prefix) +
                               " is not taken for --no-journal, which must be given in full: a run without a journal "
                               "cannot be undone\nTry '" + kName + " --help'.\n")
            << prefix;
        EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"01 a.mp3"}) << prefix;
    }
    ConsoleResult full = RunConsole({"-q", "--no-journal", "-m", "clean", Utf8(folder.path)});
    EXPECT_EQ(full.exitCode, 0) << full.err;
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"a.mp3"});
}

// Every spelling that took an option before still takes it, with --undo too: the prefixes of
// the long names, the value as the next word or after "=", short options together.
TEST(ConsoleOptions, UniquePrefixesOfLongNamesWorkAsTheNamesDoAlsoWithUndo) {
    TempFolder folder;
    WriteFileBytes(folder / u"01 a.mp3", "x");
    ConsoleResult preview = RunConsole({"--dry", "--mo=clean", "--qu", Utf8(folder.path)});
    EXPECT_EQ(preview.exitCode, 0) << preview.err;
    EXPECT_EQ(preview.out, "01 a.mp3 -> a.mp3\nWould process: 1 files, errors: 0 (nothing was changed)\n");

    ConsoleResult clean = RunConsole({Utf8(folder.path), "--mode", "clean", "--verb", "--quiet"});
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(clean.out, "01 a.mp3 -> a.mp3\na.mp3 - OK\nProcessed: 1 files, errors: 0\n");

    for (const Words& undoPreview : {Words{"--undo", "--dry"}, Words{"--un", "--dry-r", "--q"}, Words{"--undo", "-nq"}}) {
        Words words = undoPreview;
        words.push_back(Utf8(folder.path));
        ConsoleResult run = RunConsole(words);
        EXPECT_EQ(run.exitCode, 0) << Shown(words) << run.err;
        EXPECT_EQ(run.out, "a.mp3 -> 01 a.mp3\nWould undo: 1 files, errors: 0 (nothing was changed)\n") << Shown(words);
    }
    ConsoleResult undo = RunConsole({"--und", "-q", Utf8(folder.path)});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"01 a.mp3"});

    ConsoleResult tags = RunConsole({"--tag", "--art", "--sep", "dot", "--trans", "-qn", Utf8(folder.path)});
    EXPECT_EQ(tags.exitCode, 0) << tags.err;
    // No Title: the name is made as without --tags, with the dot separator.
    EXPECT_TRUE(std::regex_match(tags.out, std::regex("01 a\\.mp3 -> [0-9]{4}\\. a\\.mp3\nWould process: 1 files, .*\n")))
        << tags.out;
}

}  // namespace
