#include "engine/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/control_ids.h"
#include "engine/random_source.h"
#include "run/run_policy.h"
#include "engine/run_report.h"
#include "file_state.h"
#include "id3_fixture.h"
#include "test_support.h"

namespace {

// Names the run reported, in report order, without the " - OK" and the summary.
std::vector<Text> ReportedNames(const RecordingHost& recorder) {
    std::vector<Text> names;
    for (const Text& entry : recorder.log) {
        size_t ok = entry.find(u" - OK\r\n");
        // An entry without the success ending adds no name, which drops failures and the summary
        // alike.
        if (ok != Text::npos) names.push_back(entry.substr(0, ok));
    }
    // Sorting frees the expected lists from the order in which the folder is listed. It goes by
    // code unit, so capitals come first: "Song.MP3" leads and "song.Flac" ends the list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(BatchRun, SelectsFilesByTheExtensionBehindTheirLastDot) {
    TempFolder folder;
    // A folder with a music extension; were it taken for a file, the summary below would say 6
    // instead of 5.
    MakeFolder(folder / u"Album.flac");
    RecordingHost recorder;
    RunOverFiles(folder,
                 {u"Song.MP3", u"song.Flac", u"Song.mp3.part", u"Song.", u"README", u".mp3", u"x.aif", u"x.mp4",
                  u"a.m4p", u"b.ogg.wv", u"c.alac"},
                 {IDC_MODE_CLEAN}, recorder);
    EXPECT_EQ(ReportedNames(recorder),
              (std::vector<Text>{u"Song.MP3", u"a.m4p", u"b.ogg.wv", u"c.alac", u"song.Flac"}));
    EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 5 files, errors: 0\r\n");
}

TEST(BatchRun, ListsHiddenAndReadOnlyFiles) {
    TempFolder folder;
    WriteFileBytes(folder / u"x.wav", "x");
    SetReadOnly(folder / u"x.wav", true);
    RecordingHost recorder;
    RunChecked(folder, {IDC_MODE_CLEAN}, recorder);
    EXPECT_EQ(ReportedNames(recorder), std::vector<Text>{u"x.wav"});
    // Windows refuses to delete a read-only file, so the attribute is cleared before the folder's
    // lifetime ends.
    SetReadOnly(folder / u"x.wav", false);
}

// The companion macOS writes beside a song on a FAT stick ("._" and its name, beginning with the
// AppleDouble magic) is no music in any mode: left alone and not counted. A "._" name with other
// bytes is music, and so is a file that begins with the magic under another name: only "._"
// names are looked into.
TEST(BatchRun, LeavesTheAppleDoubleCompanionsOfMacOsAlone) {
    // The explicit length is needed because the first byte is NUL: without it the string would be
    // empty. It counts 8 leading bytes and 16 of text.
    const std::string companion = std::string("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        ", 24);
    for (int mode : {IDC_MODE_RENAME, IDC_MODE_DATES, IDC_MODE_CLEAN}) {
        TempFolder folder;
        WriteFileBytes(folder / u"01 Song.mp3", "ID3");
        WriteFileBytes(folder / u"._01 Song.mp3", companion);
        WriteFileBytes(folder / u"._Two.mp3", "ID3");
        // Holds just the first two bytes of the magic, so a file too short for the comparison must
        // count as music.
        WriteFileBytes(folder / u"._Short.mp3", std::string("\x00\x05", 2));
        WriteFileBytes(folder / u"03 Three.mp3", companion);
        file_state::Times before;
        ASSERT_TRUE(file_state::ReadTimes(folder / u"._01 Song.mp3", &before));
        RecordingHost recorder;
        RunChecked(folder, {mode}, recorder);
        SCOPED_TRACE(mode);
        EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 4 files, errors: 0\r\n");
        // Only the number of names is compared, because rename mode puts random prefixes before
        // them.
        EXPECT_EQ(ReportedNames(recorder).size(), 4u);
        const std::vector<Text> names = ListFolder(folder.path);
        EXPECT_NE(std::find(names.begin(), names.end(), u"._01 Song.mp3"), names.end());
        EXPECT_EQ(ReadFileBytes(folder / u"._01 Song.mp3"), companion);
        file_state::Times after;
        ASSERT_TRUE(file_state::ReadTimes(folder / u"._01 Song.mp3", &after));
        // Dates mode sets write times, so unchanged bytes alone would not prove that the companion
        // was left alone.
        EXPECT_EQ(after.write, before.write);
    }
}

TEST(BatchRun, AFolderWithoutMusicFilesGivesAnEmptyReport) {
    TempFolder folder;
    MakeFolder(folder / u"sub.mp3");
    RecordingHost recorder;
    RunOverFiles(folder, {u"notes.txt"}, {IDC_MODE_CLEAN}, recorder);
    EXPECT_TRUE(recorder.log.empty());
    // The initial 0 is still sent, but with no file to process neither a further step nor a
    // summary follows, and the host still gets its single "end".
    EXPECT_EQ(recorder.progress, std::vector<int>{0});
    EXPECT_EQ(recorder.endCount, 1);
    EXPECT_EQ(recorder.calls.front(), "clear");
    EXPECT_EQ(recorder.calls.back(), "end");
}

TEST(BatchRun, ProgressReachesOneHundredWithTheLastFile) {
    TempFolder folder;
    RecordingHost recorder;
    RunOverFiles(folder, {u"a.mp3", u"b.mp3", u"c.mp3"}, {IDC_MODE_CLEAN}, recorder);
    // Percentages are rounded down: after one of three files 100/3 gives 33, after two 200/3 gives
    // 66.
    EXPECT_EQ(recorder.progress, (std::vector<int>{0, 33, 66, 100}));
}

TEST(BatchRun, ASuccessNamesTheNewNameAndTheSummaryCountsSuccessesOnly) {
    TempFolder folder;
    RecordingHost recorder;
    // Cleaning turns both "01 a.mp3" and "02 a.mp3" into "a.mp3". Whichever comes second finds the
    // name taken and fails, which leaves two successes and one error while the index still reaches
    // 3.
    RunCounts counts = RunOverFiles(folder, {u"01 a.mp3", u"02 a.mp3", u"b.mp3"}, {IDC_MODE_CLEAN}, recorder).counts;
    EXPECT_EQ(ReportedNames(recorder), (std::vector<Text>{u"a.mp3", u"b.mp3"}));
    EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 2 files, errors: 1\r\n");
    EXPECT_EQ(counts.nameCount, 3u);
    EXPECT_EQ(counts.index, 3u);
    EXPECT_EQ(counts.successCount, 2u);
    EXPECT_EQ(counts.errorCount, 1u);
}

// The options are the run's from its start: the playlist is made before the folder is scanned
// (a file that comes meanwhile is no reason to miss it), and every file gets the one mode.
TEST(BatchRun, TakesItsOptionsOnceAndTheModeForEveryFile) {
    TempFolder folder;
    const Text playlist = file_state::PlaylistPathFor(folder.path);
    RecordingHost recorder;
    bool playlistBeforeFirstEntry = false;
    recorder.onLog = [&](const Text&) {
        if (recorder.log.size() == 1) playlistBeforeFirstEntry = ListFolder(folder.path).size() == 3;
    };
    RunOverFiles(folder, {u"01 a.mp3", u"02 b.mp3"}, {IDC_MODE_CLEAN, IDC_PLAYLIST}, recorder);
    // The playlist's file of its own stood beside the two songs before the first entry.
    EXPECT_TRUE(playlistBeforeFirstEntry);
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"a.mp3", u"b.mp3", playlist.substr(folder.path.size())}));
    // The report is cleared first, the progress starts at 0 before any file.
    ASSERT_GE(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0], "clear");
    EXPECT_EQ(recorder.calls[1], "progress 0");
}

// "Get Title from tags" counts in the rename mode alone: a file with a Title keeps its own base
// name in the date and clean modes, and gets the Title's in the rename mode.
TEST(BatchRun, ReadsTagsOnlyInRenameMode) {
    const std::string tagged = id3fixture::Audio() + id3fixture::Trailer("Tagged Title", "Artist");
    const struct {
        std::initializer_list<int> checked;
        const char16_t* name;
    } cases[] = {
        {{IDC_MODE_RENAME, IDC_TAG_TITLE, IDC_SEP_MINUS}, u"0005 - Tagged Title.mp3"},
        {{IDC_MODE_CLEAN, IDC_TAG_TITLE}, u"a.mp3"},
        {{IDC_MODE_DATES, IDC_TAG_TITLE}, u"01 a.mp3"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFileBytes(folder / u"01 a.mp3", tagged);
        RecordingHost recorder;
        RandomState = StateForNextPrefix(5);
        RunChecked(folder, c.checked, recorder);
        EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{c.name});
    }
}

TEST(BatchRun, RestoresTheCurrentDirectory) {
    Char before[platform::kPathCapacity], after[platform::kPathCapacity];
    // The current directory belongs to the whole process, so a run that left it changed would
    // affect the tests after it.
    platform::GetCurrentDir(before, platform::kPathCapacity);
    TempFolder folder;
    RecordingHost recorder;
    RunOverFiles(folder, {u"a.mp3"}, {IDC_MODE_CLEAN}, recorder);
    platform::GetCurrentDir(after, platform::kPathCapacity);
    EXPECT_EQ(Text(after), Text(before));
}

TEST(BatchRun, AFolderThatCannotBeEnteredReportsNothingAndKeepsTheReport) {
    TempFolder folder;
    RecordingHost recorder;
    // Set by hand because RunOver is given only the folder and the recorder, with no list of
    // controls.
    recorder.checked = {{IDC_MODE_CLEAN, true}};
    RunOver(folder / u"missing" + Text(1, platform::kPathSeparator), recorder);
    EXPECT_TRUE(recorder.log.empty());
    // Not even "clear" is called, so a report already on display survives, yet the host still
    // learns that the run is over.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"end"});
}

TEST(BatchRun, ANameTheRunCreatesIsNotProcessedAgain) {
    TempFolder folder;
    for (int i = 0; i < 20; ++i) WriteFileBytes(folder / (u"song" + Utf16(std::to_string(i)) + u".mp3"), "x");
    RecordingHost recorder;
    RandomState = 1;
    RunChecked(folder, {IDC_MODE_RENAME, IDC_SEP_MINUS}, recorder);
    // A renamed file picked up again from the listing would push the count above 20.
    EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 20 files, errors: 0\r\n");
    for (const Text& name : ListFolder(folder.path)) {
        // One prefix each: "NNNN - songK.mp3".
        ASSERT_GT(name.size(), 11u);
        // A second prefix would show here: "0012 - 0034 - song3.mp3" has " - 0034" in these seven
        // places.
        EXPECT_EQ(name.substr(4, 7), u" - song") << Utf8(name);
    }
}

TEST(ReportFailure, EntryHasThePhraseTheSystemTextAndALineEnd) {
    RecordingHost recorder;
    RunHost host = recorder.host();
    // Shared by both passes of the loop, so the error count adds up to 2, while the log is emptied
    // each time to hold one entry.
    RunState run;
    run.host = &host;
    // A code the system has no text for still gives a readable line.
    for (uint32_t code : {uint32_t(platform::kErrorNameTooLong), 0x7FFFFF00u}) {
        recorder.log.clear();
        ReportFailure(run, u"Song.mp3", u"FAILED (open file)", code);
        ASSERT_EQ(recorder.log.size(), 1u);
        std::string entry = Utf8(recorder.log[0]);
        const std::string head = "Song.mp3 - FAILED (open file)\r\n  ERROR: ";
        EXPECT_EQ(entry.rfind(head, 0), 0u) << entry;
        // The 2 stands for the closing line end; anything longer proves that some text follows
        // "ERROR: ", even for the unknown code.
        EXPECT_GT(entry.size(), head.size() + 2) << entry;
        EXPECT_EQ(entry.substr(entry.size() - 2), "\r\n");
    }
    EXPECT_EQ(run.counts.errorCount, 2u);
}

}  // namespace

namespace {

// The window's policy: the journal is kept where it can be; a journal that cannot be used (a
// folder under its name) is no reason to refuse the run, which then goes as a run without one
// (its report the same), where the consoles' policy refuses before any change.
TEST(BatchRun, TheWindowsRunGoesOnWithoutAJournalItCannotUse) {
    for (bool optional : {true, false}) {
        TempFolder folder;
        WriteFiles(folder, {u"01 a.mp3", u"02 b.mp3"});
        MakeFolder(folder / u".korvane-journal");
        RecordingHost recorder;
        recorder.checked = {{IDC_MODE_CLEAN, true}};
        RunSettings settings = KeptRunSettings();
        settings.journalOptional = optional;
        settings.options = recorder.Options();
        RunHost host = recorder.host();
        const RunResult result = BatchRun(host, folder.path.c_str(), settings);
        if (optional) {
            EXPECT_EQ(result.end, RunEnd::Done);
            EXPECT_EQ(Utf8(recorder.LogText()), "a.mp3 - OK\r\nb.mp3 - OK\r\nProcessed: 2 files, errors: 0\r\n");
        } else {
            EXPECT_EQ(result.end, RunEnd::JournalRefused);
            EXPECT_TRUE(FileExists(folder / u"01 a.mp3"));
        }
    }
}

// Recorded where it can be: the window's run leaves a journal of the run, which the undo takes back.
TEST(BatchRun, TheWindowsRunIsRecordedAndUndone) {
    TempFolder folder;
    WriteFiles(folder, {u"01 a.mp3", u"02 b.mp3"});
    RecordingHost recorder;
    recorder.checked = {{IDC_MODE_CLEAN, true}};
    RunSettings settings = KeptRunSettings();
    settings.journalOptional = true;
    settings.options = recorder.Options();
    RunHost host = recorder.host();
    BatchRun(host, folder.path.c_str(), settings);
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u".korvane-journal", u"a.mp3", u"b.mp3"}));
    BatchRun(host, folder.path.c_str(), KeptRunSettings(RunSettings::Task::Undo));
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"01 a.mp3", u"02 b.mp3"}));
}

}  // namespace
