#include "engine/playlist.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/batch_run.h"
#include "ui/control_ids.h"
#include "file_state.h"
#include "test_support.h"

namespace {

// A path written with backslashes, in the platform's separator.
Text Sep(const Text& path) {
    Text out = path;
    for (Char& unit : out)
        if (unit == u'\\') unit = platform::kPathSeparator;
    return out;
}

using file_state::PlaylistPathFor;

TEST(MakePlaylistPath, IsTheFolderItsLastComponentAndM3u) {
    file_state::ExpectPlaylistPaths({
        {Sep(u"\\Music\\Rock\\"), Sep(u"\\Music\\Rock\\Rock.m3u")},
        {Sep(u"\\\\server\\share\\"), Sep(u"\\\\server\\share\\share.m3u")},
        {Sep(u"\\Музыка\\Сборник 1\\"), Sep(u"\\Музыка\\Сборник 1\\Сборник 1.m3u")},
        {Sep(u"\\home\\user\\Music\\"), Sep(u"\\home\\user\\Music\\Music.m3u")},
        {Sep(u"\\a\\"), Sep(u"\\a\\a.m3u")},
    });
}

TEST(MakePlaylistPath, TheLongestFolderFitsItsBufferAndKeepsTheExtension) {
    // A 259-character folder with a 255-character last component (as in C:\...\) gives
    // exactly 518 characters.
    Text component(255, u'x');
    Text folder = Sep(u"\\a\\" + component + u"\\");
    ASSERT_EQ(folder.size(), 259u);
    EXPECT_EQ(PlaylistPathFor(folder), folder + component + u".m3u");
    EXPECT_EQ(PlaylistPathFor(folder).size(), 518u);
    // A longer last component (possible only in theory) is cut, never the extension.
    Text longer(257, u'y');
    folder = Sep(u"\\" + longer + u"\\");
    ASSERT_EQ(folder.size(), 259u);
    Text playlist = PlaylistPathFor(folder);
    EXPECT_EQ(playlist.size(), 518u);
    EXPECT_EQ(playlist, folder + Text(255, u'y') + u".m3u");
}

// Writes lines straight into a playlist in a temporary folder and reads the bytes back.
class PlaylistLines : public ::testing::Test {
protected:
    void SetUp() override {
        TextCopy(playlist_.PlaylistPath, kPlaylistPathCapacity, (folder_ / u"list.m3u").c_str());
        OpenPlaylist(playlist_);
        ASSERT_TRUE(IsPlaylistOpen(playlist_));
    }
    void TearDown() override {
        if (IsPlaylistOpen(playlist_)) ClosePlaylist(playlist_);
    }
    void AppendPlaylistLine(const Char* name) { ::AppendPlaylistLine(playlist_, name); }
    std::string Bytes() {
        ClosePlaylist(playlist_);
        return ReadFileBytes(folder_ / u"list.m3u");
    }
    TempFolder folder_;
    Playlist playlist_;
};

TEST_F(PlaylistLines, AnOddLengthNameIsItsBytesAndCrLf) {
    AppendPlaylistLine(u"a.mp3");
    EXPECT_EQ(Bytes(), std::string("a.mp3\r\n", 7));
}

TEST_F(PlaylistLines, CyrillicIsWrittenInWindows1251) {
    AppendPlaylistLine(u"0417 - Песня Ёлки.mp3");
    EXPECT_EQ(Bytes(), "0417 - \xCF\xE5\xF1\xED\xFF \xA8\xEB\xEA\xE8.mp3\r\n");
}

// The lines go in the order of the names' bytes, as a player that sorts by name plays them (capitals
// before small letters, a character past U+FFFF after every other), whatever order they came in;
// no mark, no header.
TEST_F(PlaylistLines, LinesFollowTheOrderOfTheNamesWithoutMarkOrHeader) {
    for (const char16_t* name : {u"b.mp3", u"a.flac", u"c d.ogg", u"B.mp3", u"0417 - x.mp3", u"\U0001F3B5.mp3", u"\uFF01.mp3"})
        AppendPlaylistLine(name);
    EXPECT_EQ(Bytes(), "0417 - x.mp3\r\nB.mp3\r\na.flac\r\nb.mp3\r\nc d.ogg\r\n\xEF\xBC\x81.mp3\r\n\xF0\x9F\x8E\xB5.mp3\r\n");
}

// In the date mode the lines follow the files' new times (names where two share one).
TEST_F(PlaylistLines, ByTimeTheLinesFollowTheTimesGiven) {
    playlist_.byTime = true;
    const platform::PreciseTime late{2000000000, 0}, early{1000000000, 5}, earlier{1000000000, 4};
    ::AppendPlaylistLine(playlist_, u"a.mp3", &late);
    ::AppendPlaylistLine(playlist_, u"c.mp3", &early);
    ::AppendPlaylistLine(playlist_, u"b.mp3", &early);
    ::AppendPlaylistLine(playlist_, u"d.mp3", &earlier);
    EXPECT_EQ(Bytes(), "d.mp3\r\nb.mp3\r\nc.mp3\r\na.mp3\r\n");
}

// Without a file of that name there is no 8.3 alias: the line holds the name in UTF-8, which
// players that recognise UTF-8 lines can still find.
TEST_F(PlaylistLines, ANameWithoutWindows1251FormOrAliasIsWrittenInUtf8) {
    AppendPlaylistLine(u"歌.mp3");
    AppendPlaylistLine(u"Caf\u00e9 \U0001F3B5.mp3");
    EXPECT_EQ(Bytes(), "Caf\xC3\xA9 \xF0\x9F\x8E\xB5.mp3\r\n\xE6\xAD\x8C.mp3\r\n");
}

// Windows-1251 has no "é": the conversion gives a look-alike "e", which would name another file.
TEST_F(PlaylistLines, ALookAlikeLetterIsNotTakenForTheName) {
    AppendPlaylistLine(u"Café.mp3");
    std::string bytes = Bytes();
    EXPECT_NE(bytes, "Cafe.mp3\r\n");
    EXPECT_EQ(bytes, "Caf\xC3\xA9.mp3\r\n");
}

TEST_F(PlaylistLines, AQuestionMarkThatIsPartOfAPosixNameStillGivesTheName) {
    AppendPlaylistLine(u"why?.mp3");
    EXPECT_EQ(Bytes(), "why?.mp3\r\n");
}

TEST(OpenPlaylist, EmptiesAnExistingFileAndFailsQuietly) {
    TempFolder folder;
    WriteFileBytes(folder / u"list.m3u", "old contents\r\n");
    Playlist playlist;
    TextCopy(playlist.PlaylistPath, kPlaylistPathCapacity, (folder / u"list.m3u").c_str());
    OpenPlaylist(playlist);
    ASSERT_TRUE(IsPlaylistOpen(playlist));
    ClosePlaylist(playlist);
    EXPECT_EQ(ReadFileBytes(folder / u"list.m3u"), "");

    TextCopy(playlist.PlaylistPath, kPlaylistPathCapacity, (folder / Sep(u"missing\\list.m3u")).c_str());
    OpenPlaylist(playlist);
    EXPECT_FALSE(IsPlaylistOpen(playlist));
    AppendPlaylistLine(playlist, u"a.mp3");
    EXPECT_FALSE(FileExists(folder / Sep(u"missing\\list.m3u")));
}

// ---- whole runs ----

// The playlist of a run over folder: the folder's own name and ".m3u", inside it.
Text RunPlaylist(const TempFolder& folder) {
    Text path = folder.path.substr(0, folder.path.size() - 1);
    return folder.path + path.substr(path.rfind(platform::kPathSeparator) + 1) + u".m3u";
}

// The "Playlist saved to" entry, then the summary, end the report.
void ExpectPlaylistEntry(const RecordingHost& recorder, const Text& playlist, const std::string& summary) {
    ASSERT_GE(recorder.log.size(), 2u);
    EXPECT_EQ(recorder.log[recorder.log.size() - 2], u"Playlist saved to:\r\n" + playlist + u"\r\n");
    EXPECT_EQ(Utf8(recorder.log.back()), summary);
}

// The playlist plays the shuffle: its lines are the names the files have after the run, in the
// order of those names; not the order the folder listed them in before the run.
TEST(PlaylistRun, ListsTheShuffledFilesInTheOrderOfTheirNewNames) {
    TempFolder folder;
    std::vector<Text> songs;
    for (int k = 0; k < 12; ++k) songs.push_back(u"Song " + Utf16(std::to_string(k)) + u".mp3");
    songs.push_back(u"notes.txt");
    RecordingHost recorder;
    for (const Text& song : songs) WriteFileBytes(folder / song, "x");
    RunChecked(folder, {IDC_MODE_RENAME, IDC_SEP_MINUS, IDC_PLAYLIST}, recorder);
    const Text playlist = RunPlaylist(folder);
    ExpectPlaylistEntry(recorder, playlist, "Processed: 12 files, errors: 0\r\n");
    std::vector<Text> music;
    for (const Text& name : ListFolder(folder.path))
        if (name != u"notes.txt" && name != playlist.substr(folder.path.size())) music.push_back(name);
    std::sort(music.begin(), music.end());
    std::string expected;
    for (const Text& name : music) expected += Utf8(name) + "\r\n";
    EXPECT_EQ(ReadFileBytes(playlist), expected);
}

// In the date mode a player that sorts by date plays the files by their new write times: so
// does the playlist.
TEST(PlaylistRun, InTheDateModeListsTheFilesInTheOrderOfTheirNewTimes) {
    TempFolder folder;
    std::vector<Text> songs;
    for (int k = 0; k < 12; ++k) songs.push_back(u"Song " + Utf16(std::to_string(k)) + u".mp3");
    RecordingHost recorder;
    for (const Text& song : songs) WriteFileBytes(folder / song, "x");
    RunChecked(folder, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
    std::vector<std::pair<uint64_t, Text>> byTime;
    for (const Text& song : songs) {
        file_state::Times times{};
        ASSERT_TRUE(file_state::ReadTimes(folder / song, &times));
        byTime.push_back({times.write, song});
    }
    std::sort(byTime.begin(), byTime.end());
    std::string expected;
    for (const auto& entry : byTime) expected += Utf8(entry.second) + "\r\n";
    EXPECT_EQ(ReadFileBytes(RunPlaylist(folder)), expected);
}

TEST(PlaylistRun, CarriesTheNamesFilesHaveAfterTheRun) {
    TempFolder folder;
    RecordingHost recorder;
    RunOverFiles(folder, {u"01 - a.mp3"}, {IDC_MODE_CLEAN, IDC_PLAYLIST}, recorder);
    EXPECT_EQ(ReadFileBytes(RunPlaylist(folder)), "a.mp3\r\n");
}

TEST(PlaylistRun, ARunWhereEveryFileFailsLeavesAnEmptyPlaylistAndNamesIt) {
    TempFolder folder;
    WriteFiles(folder, {u"a.mp3", u"b.mp3"});
    intptr_t a = file_state::BlockFile(folder / u"a.mp3"), b = file_state::BlockFile(folder / u"b.mp3");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    RecordingHost recorder;
    RunChecked(folder, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
    file_state::UnblockFile(a);
    file_state::UnblockFile(b);
    const Text playlist = RunPlaylist(folder);
    ExpectPlaylistEntry(recorder, playlist, "Processed: 0 files, errors: 2\r\n");
    ASSERT_TRUE(FileExists(playlist));
    EXPECT_EQ(ReadFileBytes(playlist), "");
}

TEST(PlaylistRun, AFolderWithoutMusicLeavesAnEmptyPlaylistAndNoReport) {
    TempFolder folder;
    RecordingHost recorder;
    RunOverFiles(folder, {u"notes.txt"}, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
    EXPECT_TRUE(recorder.log.empty());
    ASSERT_TRUE(FileExists(RunPlaylist(folder)));
    EXPECT_EQ(ReadFileBytes(RunPlaylist(folder)), "");
}

TEST(PlaylistRun, WithoutTheOptionNoPlaylistIsCreatedOrChanged) {
    TempFolder folder;
    RecordingHost recorder;
    RunOverFiles(folder, {u"a.mp3"}, {IDC_MODE_DATES}, recorder);
    EXPECT_FALSE(FileExists(RunPlaylist(folder)));
    EXPECT_EQ(recorder.log.size(), 2u);

    WriteFileBytes(RunPlaylist(folder), "kept\r\n");
    RecordingHost again;
    RunChecked(folder, {IDC_MODE_DATES}, again);
    EXPECT_EQ(ReadFileBytes(RunPlaylist(folder)), "kept\r\n");
}

TEST(PlaylistRun, APlaylistThatCannotBeCreatedIsNotReported) {
    TempFolder folder;
    // A folder in the playlist's place cannot be created as a file.
    MakeFolder(RunPlaylist(folder));
    RecordingHost recorder;
    RunOverFiles(folder, {u"a.mp3"}, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
    ASSERT_EQ(recorder.log.size(), 2u);
    EXPECT_EQ(Utf8(recorder.log[0]), "a.mp3 - OK\r\n");
    EXPECT_EQ(Utf8(recorder.log[1]), "Processed: 1 files, errors: 0\r\n");
}

// ---- the playlist is written beside its name and moved into place when complete ----

TEST(PlaylistRun, TheOldPlaylistStaysWholeWhileTheRunWritesTheNewOne) {
    TempFolder folder;
    const Text playlist = RunPlaylist(folder);
    WriteFileBytes(playlist, "old.mp3\r\n");
    RecordingHost recorder;
    std::vector<std::string> seen;
    recorder.onLog = [&](const Text&) { seen.push_back(ReadFileBytes(playlist)); };
    RunOverFiles(folder, {u"a.mp3", u"b.mp3"}, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
    ASSERT_EQ(seen.size(), 4u);  // two files, the playlist entry, the summary
    EXPECT_EQ(seen[0], "old.mp3\r\n");
    EXPECT_EQ(seen[1], "old.mp3\r\n");
    // By the time the summary names it, the new playlist is in place.
    EXPECT_NE(seen[2], "old.mp3\r\n");
    ExpectPlaylistEntry(recorder, playlist, "Processed: 2 files, errors: 0\r\n");
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"a.mp3", u"b.mp3", playlist.substr(folder.path.size())}));
}

TEST(Playlist, TwoRunsAtOnceLeaveOneWholePlaylist) {
    TempFolder folder;
    const Text path = folder / u"list.m3u";
    Playlist first, second;
    TextCopy(first.PlaylistPath, kPlaylistPathCapacity, path.c_str());
    TextCopy(second.PlaylistPath, kPlaylistPathCapacity, path.c_str());
    OpenPlaylist(first);
    OpenPlaylist(second);
    ASSERT_TRUE(IsPlaylistOpen(first));
    ASSERT_TRUE(IsPlaylistOpen(second));
    for (const char16_t* name : {u"a.mp3", u"b.mp3"}) {
        AppendPlaylistLine(first, name);
        AppendPlaylistLine(second, u"other.mp3");
    }
    ClosePlaylist(first);
    ClosePlaylist(second);
    EXPECT_EQ(first.outcome, PlaylistOutcome::Saved);
    EXPECT_EQ(second.outcome, PlaylistOutcome::Saved);
    // The one moved last is there whole; the lines of two runs never interleave.
    EXPECT_EQ(ReadFileBytes(path), "other.mp3\r\nother.mp3\r\n");
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"list.m3u"});
}

TEST(PlaylistRun, APlaylistThatCannotBeMovedIntoPlaceIsReportedAsAFailure) {
    TempFolder folder;
    const Text playlist = RunPlaylist(folder);
    RecordingHost recorder;
    // A folder takes the playlist's name while the run lasts.
    recorder.onLog = [&](const Text&) {
        if (!FileExists(playlist)) MakeFolder(playlist);
    };
    RunResult result = RunOverFiles(folder, {u"a.mp3"}, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
    ASSERT_EQ(recorder.log.size(), 3u);
    const std::string name = Utf8(playlist.substr(folder.path.size()));
    const std::string entry = Utf8(recorder.log[1]);
    EXPECT_EQ(entry.rfind(name + " - FAILED (write playlist)\r\n  ERROR: ", 0), 0u) << entry;
    EXPECT_EQ(entry.substr(entry.size() - 2), "\r\n");
    EXPECT_EQ(Utf8(recorder.log[2]), "Processed: 1 files, errors: 0\r\n");
    EXPECT_EQ(result.playlist, PlaylistOutcome::NotSaved);
    // The lines went nowhere else: only the file and the folder in the way are left.
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"a.mp3", playlist.substr(folder.path.size())}));
}

}  // namespace
