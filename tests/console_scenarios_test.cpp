// The console program of either build (korvane, korvane-cli.exe under Wine) run as a user runs
// it: the same scenarios must leave the same folders and print the same report on both.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "console_program.h"
#include "file_state.h"
#include "korvane_version.h"
#include "test_support.h"

namespace {

using Words = std::vector<std::string>;
using Contents = std::map<Text, std::string>;  // each name of a folder with its bytes

const Text kJournal = u".korvane-journal";

// A folder whose name holds a blank (so that a command line must quote it), filled with
// files whose bytes are their own names.
struct MusicFolder {
    explicit MusicFolder(const std::vector<Text>& names, const Text& name = u"car music") {
        MakeFolder(root / name);
        path = root / name + Text(1, platform::kPathSeparator);
        for (const Text& file : names) WriteFileBytes(path + file, Utf8(file));
    }
    std::string Argument() const { return Utf8(path); }
    TempFolder root;
    Text path;
};

Contents ContentsOf(const Text& folder) {
    Contents contents;
    for (const Text& name : ListFolder(folder)) contents[name] = ReadFileBytes(folder + name);
    return contents;
}

std::vector<Text> Names(const Contents& contents) {
    std::vector<Text> names;
    for (const auto& entry : contents) names.push_back(entry.first);
    return names;
}

// The report's lines without their line feeds, sorted but for the summary, which stays last:
// the order of the files is the folder's, which differs from one file system to the next.
std::vector<std::string> ReportLines(const std::string& out) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(out.substr(at, end - at));
    EXPECT_EQ(at, out.size()) << "the report does not end with a line feed: " << out;
    if (!lines.empty()) std::sort(lines.begin(), lines.end() - 1);
    return lines;
}

// "NNNN - base": four digits and the minus separator before the base name.
bool IsPrefixed(const std::string& name, const std::string& base) {
    if (name.size() != base.size() + 7 || name.compare(4, 3, " - ") != 0 || name.compare(7, std::string::npos, base) != 0)
        return false;
    return std::all_of(name.begin(), name.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
}

// The name in the folder that is base with a prefix; empty when there is none.
Text PrefixedName(const Contents& contents, const Text& base) {
    for (const auto& entry : contents)
        if (IsPrefixed(Utf8(entry.first), Utf8(base))) return entry.first;
    return Text();
}

// The old names of the music files, and the names a shuffle or a clean leaves of them.
struct Renaming {
    Text before;
    Text base;
};
const std::vector<Renaming> kMusic = {
    {u"01 - Intro.mp3", u"Intro.mp3"},
    {u"2Pac.mp3", u"Pac.mp3"},
    {u"3 Doors Down - Be Like That.mp3", u"Doors Down - Be Like That.mp3"},
    {u"0417 - Song.ogg", u"Song.ogg"},
    {u"07. Morning.flac", u"Morning.flac"},
};
const std::vector<Text> kOthers = {u"01 - readme.txt", u"cover.jpg"};

std::vector<Text> AllFiles(const std::vector<Renaming>& music, const std::vector<Text>& others) {
    std::vector<Text> names = others;
    for (const Renaming& file : music) names.push_back(file.before);
    return names;
}

std::string Processed(size_t count) { return "Processed: " + std::to_string(count) + " files, errors: 0"; }

// After a shuffle: each music file under "NNNN - base" with its own bytes, every other file
// as it was, the journal beside them, and one " - OK" line for each new name.
void ExpectShuffled(const MusicFolder& folder, const std::vector<Renaming>& music, const std::vector<Text>& others,
                    const ConsoleResult& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Contents after = ContentsOf(folder.path);
    std::vector<Text> expectedNames = others;
    expectedNames.push_back(kJournal);
    std::vector<std::string> expectedReport;
    for (const Renaming& file : music) {
        const Text renamed = PrefixedName(after, file.base);
        ASSERT_FALSE(renamed.empty()) << Utf8(file.before) << " was not renamed";
        EXPECT_EQ(after.at(renamed), Utf8(file.before)) << Utf8(renamed);
        expectedNames.push_back(renamed);
        expectedReport.push_back(Utf8(renamed) + " - OK");
    }
    for (const Text& other : others) EXPECT_EQ(ReadFileBytes(folder.path + other), Utf8(other));
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(Names(after), expectedNames);
    std::sort(expectedReport.begin(), expectedReport.end());
    expectedReport.push_back(Processed(music.size()));
    EXPECT_EQ(ReportLines(run.out), expectedReport);
}

TEST(ConsoleScenarios, AShufflePrefixesEveryMusicFileAndRecordsItInTheJournal) {
    MusicFolder folder(AllFiles(kMusic, kOthers));
    ConsoleResult run = RunConsole({"--quiet", folder.Argument()});
    ExpectShuffled(folder, kMusic, kOthers, run);
    const std::string journal = ReadFileBytes(folder.path + kJournal);
    for (const Renaming& file : kMusic) EXPECT_NE(journal.find(Utf8(file.before)), std::string::npos) << journal;
}

// Every mode previewed: the folder stays byte for byte as it was, times too, and nothing is
// added (no journal, no playlist); one "old -> new" line for each music file.
TEST(ConsoleScenarios, ADryRunChangesNothingAndShowsEveryChange) {
    MusicFolder folder(AllFiles(kMusic, kOthers));
    const Contents before = ContentsOf(folder.path);
    std::map<Text, file_state::Times> times;
    for (const auto& entry : before) ASSERT_TRUE(file_state::ReadTimes(folder.path + entry.first, &times[entry.first]));

    for (const char* mode : {"rename", "dates", "clean"}) {
        SCOPED_TRACE(mode);
        ConsoleResult run = RunConsole({"-q", "--dry-run", "--playlist", "--mode", mode, folder.Argument()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ContentsOf(folder.path), before);
        for (const auto& entry : times) {
            file_state::Times now{};
            ASSERT_TRUE(file_state::ReadTimes(folder.path + entry.first, &now));
            EXPECT_EQ(now.write, entry.second.write) << Utf8(entry.first);
            EXPECT_EQ(now.access, entry.second.access) << Utf8(entry.first);
        }

        // The playlist it would write, named after the folder, after the file lines.
        const std::string playlist = "Playlist would be saved to:\n" + Utf8(folder.path) + "car music.m3u\n";
        EXPECT_NE(run.out.find(playlist), std::string::npos) << run.out;
        std::vector<std::string> lines = ReportLines(run.out);
        ASSERT_EQ(lines.size(), kMusic.size() + 3) << run.out;
        EXPECT_EQ(lines.back(), "Would process: " + std::to_string(kMusic.size()) + " files, errors: 0 (nothing was changed)");
        std::vector<std::string> changes;
        for (const std::string& line : lines)
            if (line.find(" -> ") != std::string::npos) changes.push_back(line);
        EXPECT_EQ(changes.size(), kMusic.size()) << run.out;
        for (const Renaming& file : kMusic) {
            const std::string from = Utf8(file.before) + " -> ";
            auto line = std::find_if(changes.begin(), changes.end(),
                                     [&](const std::string& l) { return l.compare(0, from.size(), from) == 0; });
            ASSERT_NE(line, changes.end()) << from << " missing in\n" << run.out;
            const std::string to = line->substr(from.size());
            const std::string kind = mode;
            if (kind == "rename") {
                EXPECT_TRUE(IsPrefixed(to, Utf8(file.base))) << *line;
            } else if (kind == "clean") {
                EXPECT_EQ(to, Utf8(file.base));
            } else {
                // "YYYY-MM-DD HH:MM:SS UTC"
                EXPECT_EQ(to.size(), 23u) << *line;
                EXPECT_EQ(to.substr(19), " UTC") << *line;
            }
        }
    }
}

// Two shuffles undone one after the other: each --undo goes one run back, the last one to the
// very names the folder had, "01 - " track numbers too, which a clean would have lost.
TEST(ConsoleScenarios, UndoGoesBackOneRunAtATimeToTheOriginalNames) {
    MusicFolder folder(AllFiles(kMusic, kOthers));
    const Contents original = ContentsOf(folder.path);
    ASSERT_EQ(RunConsole({"-q", folder.Argument()}).exitCode, 0);
    const Contents afterFirst = ContentsOf(folder.path);
    ASSERT_EQ(RunConsole({"-q", "-s", "dot", folder.Argument()}).exitCode, 0);
    ASSERT_NE(ContentsOf(folder.path), afterFirst);

    ConsoleResult second = RunConsole({"-q", "--undo", folder.Argument()});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(ContentsOf(folder.path), afterFirst);
    std::vector<std::string> expected;
    for (const Renaming& file : kMusic) expected.push_back(Utf8(PrefixedName(afterFirst, file.base)) + " - OK");
    std::sort(expected.begin(), expected.end());
    expected.push_back("Undone: " + std::to_string(kMusic.size()) + " files, errors: 0");
    EXPECT_EQ(ReportLines(second.out), expected);

    ConsoleResult first = RunConsole({"-q", "--undo", folder.Argument()});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(ContentsOf(folder.path), original);  // the journal went with its last run
    expected.clear();
    for (const Renaming& file : kMusic) expected.push_back(Utf8(file.before) + " - OK");
    std::sort(expected.begin(), expected.end());
    expected.push_back("Undone: " + std::to_string(kMusic.size()) + " files, errors: 0");
    EXPECT_EQ(ReportLines(first.out), expected);

    ConsoleResult none = RunConsole({"-q", "--undo", folder.Argument()});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, KORVANE_CLI_NAME ": nothing to undo in " + folder.Argument() + "\n");
    EXPECT_EQ(ContentsOf(folder.path), original);
}

TEST(ConsoleScenarios, ACleanIsUndoneGivenAFileOfTheFolder) {
    const std::vector<Renaming> music = {{u"01 - Intro.mp3", u"Intro.mp3"}, {u"02. Two.ogg", u"Two.ogg"},
                                         {u"3 Three.mp3", u"Three.mp3"}};
    MusicFolder folder(AllFiles(music, kOthers));
    const Contents original = ContentsOf(folder.path);
    ConsoleResult clean = RunConsole({"-q", "-mclean", folder.Argument()});
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    std::vector<std::string> report;
    for (const Renaming& file : music) {
        EXPECT_EQ(ReadFileBytes(folder.path + file.base), Utf8(file.before));
        report.push_back(Utf8(file.base) + " - OK");
    }
    std::sort(report.begin(), report.end());
    report.push_back(Processed(music.size()));
    EXPECT_EQ(ReportLines(clean.out), report);
    EXPECT_EQ(ContentsOf(folder.path).size(), original.size() + 1);  // and the journal

    ConsoleResult undo = RunConsole({"--undo", "-q", Utf8(folder.path + u"cover.jpg")});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(ContentsOf(folder.path), original);
}

// A time with a part of a second that no rounding keeps: 2011-03-04 08:00:00.1234567 UTC, a
// different second for each file.
uint64_t OldTime(size_t index) { return 129436992001234567u + index * 10000000u; }

void SetOldTimes(const Text& path, uint64_t time) {
    platform::OwnedFile file(platform::OpenForWriting(path.c_str()));
    ASSERT_TRUE(file.IsOpen()) << Utf8(path);
    ASSERT_TRUE(platform::SetFileTimes(file.get(), platform::FileTime{uint32_t(time), uint32_t(time >> 32)}));
}

TEST(ConsoleScenarios, TheDatesModeIsUndoneToTheVeryTimesBefore) {
    const std::vector<Text> music = {u"a.mp3", u"b.ogg", u"c.flac"};
    MusicFolder folder(music);
    for (size_t i = 0; i < music.size(); ++i) SetOldTimes(folder.path + music[i], OldTime(i));

    ConsoleResult dates = RunConsole({"--quiet", "--mode=dates", folder.Argument()});
    EXPECT_EQ(dates.exitCode, 0) << dates.err;
    EXPECT_EQ(ReportLines(dates.out), (std::vector<std::string>{"a.mp3 - OK", "b.ogg - OK", "c.flac - OK", Processed(3)}));
    for (size_t i = 0; i < music.size(); ++i) {
        file_state::Times times{};
        ASSERT_TRUE(file_state::ReadTimes(folder.path + music[i], &times));
        EXPECT_GT(times.write, OldTime(music.size())) << Utf8(music[i]);
    }

    ConsoleResult undo = RunConsole({"--quiet", "--undo", folder.Argument()});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(ReportLines(undo.out), (std::vector<std::string>{"a.mp3 - OK", "b.ogg - OK", "c.flac - OK", "Undone: 3 files, errors: 0"}));
    for (size_t i = 0; i < music.size(); ++i) {
        file_state::Times times{};
        ASSERT_TRUE(file_state::ReadTimes(folder.path + music[i], &times));
        EXPECT_EQ(times.write, OldTime(i)) << Utf8(music[i]);
        EXPECT_EQ(times.access, OldTime(i)) << Utf8(music[i]);
        if (times.hasCreation) {
            EXPECT_EQ(times.creation, OldTime(i)) << Utf8(music[i]);
        }
    }
    EXPECT_EQ(ListFolder(folder.path), music);
}

// Cyrillic in the folder's name and in the files' names: the command line carries it, the
// report on a pipe is its UTF-8 bytes, the journal keeps it, and the undo gives it back.
TEST(ConsoleScenarios, CyrillicNamesSurviveARunAndAnUndoAndAreReportedInUtf8) {
    const std::vector<Renaming> music = {{u"01 Песня.mp3", u"Песня.mp3"}, {u"02 - Ёлка и щука.ogg", u"Ёлка и щука.ogg"}};
    const std::vector<Text> others = {u"Заметки.txt"};
    MusicFolder folder(AllFiles(music, others), u"Музыка в машине");
    const Contents original = ContentsOf(folder.path);

    ConsoleResult run = RunConsole({"-q", folder.Argument()});
    ExpectShuffled(folder, music, others, run);
    // "Песня.mp3 - OK" and "Ёлка" in the UTF-8 bytes themselves.
    EXPECT_NE(run.out.find("\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3 - OK\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" - \xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 "), std::string::npos) << run.out;
    const std::string journal = ReadFileBytes(folder.path + kJournal);
    EXPECT_NE(journal.find("01 \xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3"), std::string::npos) << journal;

    ConsoleResult preview = RunConsole({"-q", "-n", "--undo", folder.Argument()});
    EXPECT_EQ(preview.exitCode, 0) << preview.err;
    const Text renamed = PrefixedName(ContentsOf(folder.path), u"Песня.mp3");
    EXPECT_NE(preview.out.find(Utf8(renamed) + " -> 01 \xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3\n"), std::string::npos)
        << preview.out;

    ConsoleResult undo = RunConsole({"-q", "--undo", folder.Argument()});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(ContentsOf(folder.path), original);
    EXPECT_EQ(ReportLines(undo.out),
              (std::vector<std::string>{"01 \xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3 - OK",
                                        "02 - \xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\xB8 \xD1\x89\xD1\x83\xD0\xBA\xD0\xB0.ogg - OK",
                                        "Undone: 2 files, errors: 0"}));
}

// -x writes the new names in Latin letters, each Cyrillic alphabet by its own scheme, a name in
// decomposed form (as a Mac writes it) too.
TEST(ConsoleScenarios, TranslitWritesEachCyrillicAlphabetInLatinLetters) {
    const std::vector<Renaming> music = {
        {u"01 Москва.mp3", u"Moskva.mp3"},    {u"02 - Київ.mp3", u"Kyiv.mp3"},
        {u"Праўда.ogg", u"Prawda.ogg"},       {u"Ѓорѓи.flac", u"Gjorgji.flac"},
        {u"Ђорђе Балашевић.mp3", u"Djordje Balasevic.mp3"}, {u"Мои\u0306 е\u0308ж.mp3", u"Moy yozh.mp3"},
    };
    MusicFolder folder(AllFiles(music, kOthers));
    ConsoleResult run = RunConsole({"-q", "-x", folder.Argument()});
    ExpectShuffled(folder, music, kOthers, run);
}

TEST(ConsoleScenarios, UsageErrorsAndMissingFoldersExitTwoWithOneReason) {
    MusicFolder folder({u"01 a.mp3"});
    const std::string missing = Utf8(folder.root / u"missing");
    const Words cases[] = {
        {},
        {"--bogus", folder.Argument()},
        {"--mode", "shuffle", folder.Argument()},
        {"--separator"},
        {"--undo", "--mode", "clean", folder.Argument()},
        {folder.Argument(), missing},  // a folder that cannot be used ends the command before any run
        {"-r", missing, folder.Argument()},
        {missing},
        {"--undo", missing},
    };
    for (const Words& words : cases) {
        std::string shown;
        for (const std::string& word : words) shown += " [" + word + "]";
        ConsoleResult run = RunConsole(words);
        EXPECT_EQ(run.exitCode, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_EQ(run.err.rfind(KORVANE_CLI_NAME ": ", 0), 0u) << shown << ": " << run.err;
        EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"01 a.mp3"}) << shown;
    }
    EXPECT_EQ(RunConsole({missing}).err.rfind(KORVANE_CLI_NAME ": cannot use " + missing + ": ", 0), 0u);

    ConsoleResult help = RunConsole({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: " KORVANE_CLI_NAME " [options] FOLDER...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--undo"), std::string::npos);
    // The version alone on the first line, then the licence and the home page: the one address
    // the About box and the package name too.
    const std::string version = RunConsole({"-V"}).out;
    EXPECT_EQ(version.substr(0, version.find('\n') + 1), KORVANE_CLI_NAME " " KORVANE_VERSION_TEXT "\n");
    EXPECT_NE(version.find("\nReleased under the MIT licence"), std::string::npos) << version;
    EXPECT_NE(version.find("\nHome page: " KORVANE_HOMEPAGE "\n"), std::string::npos) << version;
    EXPECT_EQ(RunConsole({"--version"}).out, version);
}

}  // namespace
