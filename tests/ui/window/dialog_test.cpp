// The main dialog of a running korvane.exe: its start-up state, the mode rule, a run, drops.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "ui/control_ids.h"
#include "korvane_window.h"
#include "ui_support.h"

namespace {

const int kPushButtons[] = {IDOK, IDC_OPEN, IDC_ABOUT, IDCANCEL};
const int kRenameOnly[] = {IDC_SEP_MINUS, IDC_SEP_DOT, IDC_SEP_SPACE, IDC_TAG_TITLE, IDC_TAG_ARTIST, IDC_TRANSLIT};

void StartWithoutArguments(Korvane& korvane) {
    ASSERT_TRUE(korvane.Launch(L""));
    ASSERT_TRUE(korvane.WaitForDialog());
}

// A folder of music files named "Song <n>.mp3" and one file that is not music.
void FillFolder(const TempDir& dir, int count) {
    for (int i = 0; i < count; ++i) WriteTextFile(dir / (L"Song " + std::to_wstring(i) + L".mp3"), "x");
    WriteTextFile(dir / L"notes.txt", "x");
}

bool Idle(const Korvane& korvane) {
    if (!IsWindowEnabled(korvane.dialog)) return false;
    for (int button : kPushButtons)
        if (!korvane.Enabled(button)) return false;
    return true;
}

// Starts the program and drops folder onto its window.
void StartOn(Korvane& korvane, const std::wstring& folder) {
    StartWithoutArguments(korvane);
    korvane.Drop({folder});
}

// Clicks Shuffle and waits for the run to end; false when the window is not idle in time.
bool RunToTheEnd(Korvane& korvane) {
    korvane.Click(IDOK);
    return WaitUntil([&] { return Idle(korvane); });
}

// Both: the program started on folder, and one run there to its end.
bool StartAndRunOn(Korvane& korvane, const std::wstring& folder) {
    StartOn(korvane, folder);
    return RunToTheEnd(korvane);
}

TEST(StartUp, ShowsTheProgramFolderInTheRenameModeWithMinus) {
    Korvane korvane;
    StartWithoutArguments(korvane);
    EXPECT_EQ(korvane.Text(IDC_PATH), KorvaneFolder());
    EXPECT_EQ(korvane.Text(IDC_LOG), L"");
    EXPECT_EQ(korvane.Progress(), 0);
    EXPECT_TRUE(korvane.Checked(IDC_MODE_RENAME));
    EXPECT_TRUE(korvane.Checked(IDC_SEP_MINUS));
    for (int control : {IDC_MODE_DATES, IDC_MODE_CLEAN, IDC_SEP_DOT, IDC_SEP_SPACE, IDC_TAG_TITLE, IDC_TAG_ARTIST,
                        IDC_TRANSLIT, IDC_PLAYLIST})
        EXPECT_FALSE(korvane.Checked(control)) << control;
    EXPECT_FALSE(korvane.Enabled(IDC_TAG_ARTIST));
    for (int control : {IDC_MODE_RENAME, IDC_MODE_DATES, IDC_MODE_CLEAN, IDC_SEP_MINUS, IDC_SEP_DOT, IDC_SEP_SPACE,
                        IDC_TAG_TITLE, IDC_TRANSLIT, IDC_PLAYLIST})
        EXPECT_TRUE(korvane.Enabled(control)) << control;
    EXPECT_TRUE(Idle(korvane));
    EXPECT_EQ(SendMessageW(korvane.Item(IDC_LOG), EM_GETLIMITTEXT, 0, 0), 2000000);
    for (int button : kPushButtons) EXPECT_TRUE(SendMessageW(korvane.Item(button), BM_GETIMAGE, IMAGE_ICON, 0)) << button;
    EXPECT_EQ(korvane.WaitForExit(0), DWORD(STILL_ACTIVE));
}

TEST(StartUp, OpensCentredOnTheMonitor) {
    Korvane korvane;
    StartWithoutArguments(korvane);
    RECT frame;
    GetWindowRect(korvane.dialog, &frame);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(korvane.dialog, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& area = info.rcMonitor;
    EXPECT_EQ(frame.left, area.left + ((area.right - area.left) >> 1) - ((frame.right - frame.left) >> 1));
    EXPECT_EQ(frame.top, area.top + ((area.bottom - area.top) >> 1) - ((frame.bottom - frame.top) >> 1));
}

TEST(StartUp, EndsWithExitCodeZeroOnExitEscapeAndClose) {
    const std::pair<UINT, WPARAM> endings[] = {{WM_COMMAND, IDCANCEL}, {WM_CLOSE, 0}};
    for (const auto& [message, wParam] : endings) {
        Korvane korvane;
        StartWithoutArguments(korvane);
        PostMessageW(korvane.dialog, message, wParam, 0);
        EXPECT_EQ(korvane.WaitForExit(), 0u);
    }
    Korvane korvane;
    StartWithoutArguments(korvane);
    PostMessageW(korvane.Item(IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(korvane.WaitForExit(), 0u);
}

TEST(ModeRule, OtherModesGreyTheRenameOptionsAndKeepTheirChecks) {
    Korvane korvane;
    StartWithoutArguments(korvane);
    korvane.Click(IDC_TAG_TITLE);
    EXPECT_TRUE(korvane.Enabled(IDC_TAG_ARTIST));
    korvane.Click(IDC_TAG_ARTIST);
    korvane.Click(IDC_TRANSLIT);
    korvane.Click(IDC_SEP_DOT);
    ASSERT_TRUE(korvane.Checked(IDC_SEP_DOT));
    ASSERT_FALSE(korvane.Checked(IDC_SEP_MINUS));

    for (int mode : {IDC_MODE_DATES, IDC_MODE_CLEAN}) {
        SCOPED_TRACE(mode);
        korvane.Click(mode);
        EXPECT_TRUE(korvane.Checked(mode));
        EXPECT_FALSE(korvane.Checked(IDC_MODE_RENAME));
        for (int control : kRenameOnly) EXPECT_FALSE(korvane.Enabled(control)) << control;
        for (int control : {IDC_TAG_TITLE, IDC_TAG_ARTIST, IDC_TRANSLIT, IDC_SEP_DOT})
            EXPECT_TRUE(korvane.Checked(control)) << control;
        EXPECT_TRUE(korvane.Enabled(IDC_PLAYLIST));
        EXPECT_TRUE(korvane.Enabled(IDC_MODE_RENAME));
    }
    korvane.Click(IDC_MODE_RENAME);
    for (int control : kRenameOnly) EXPECT_TRUE(korvane.Enabled(control)) << control;
    EXPECT_TRUE(korvane.Checked(IDC_SEP_DOT));
}

TEST(ModeRule, ArtistFollowsGetTitleFromTags) {
    Korvane korvane;
    StartWithoutArguments(korvane);
    korvane.Click(IDC_TAG_TITLE);
    korvane.Click(IDC_TAG_ARTIST);
    ASSERT_TRUE(korvane.Checked(IDC_TAG_ARTIST));
    korvane.Click(IDC_TAG_TITLE);  // unchecked again
    EXPECT_FALSE(korvane.Checked(IDC_TAG_TITLE));
    EXPECT_FALSE(korvane.Enabled(IDC_TAG_ARTIST));
    EXPECT_TRUE(korvane.Checked(IDC_TAG_ARTIST));
    // Back in the rename mode, "...and Artist" stays grey while the title box is unchecked.
    korvane.Click(IDC_MODE_CLEAN);
    korvane.Click(IDC_MODE_RENAME);
    EXPECT_FALSE(korvane.Enabled(IDC_TAG_ARTIST));
    korvane.Click(IDC_TAG_TITLE);
    EXPECT_TRUE(korvane.Enabled(IDC_TAG_ARTIST));
    EXPECT_TRUE(korvane.Checked(IDC_TAG_ARTIST));
}

TEST(ShuffleRun, DisablesTheWindowWhileItRunsAndReportsEveryFile) {
    TempDir dir;
    const int count = 300;
    FillFolder(dir, count);
    Korvane korvane;
    StartOn(korvane, dir.path);
    ASSERT_EQ(korvane.Text(IDC_PATH), dir.path);

    TempDir other;
    korvane.Click(IDOK);  // returns once the run has been started
    EXPECT_FALSE(IsWindowEnabled(korvane.dialog));
    for (int button : kPushButtons) EXPECT_FALSE(korvane.Enabled(button)) << button;
    korvane.PostDrop({other.path});  // handled while the run is busy: does nothing

    ASSERT_TRUE(WaitUntil([&] { return Idle(korvane); }, 60000));
    Sleep(300);  // a drop still waiting in the queue would now be taken, and show below
    std::wstring log = korvane.Text(IDC_LOG);
    std::wregex entry(LR"(\d{4} - Song \d+\.mp3 - OK\r\n)");
    auto entries = std::distance(std::wsregex_iterator(log.begin(), log.end(), entry), std::wsregex_iterator());
    EXPECT_EQ(entries, count);
    const std::wstring summary = L"Processed: 300 files, errors: 0\r\n";
    ASSERT_GE(log.size(), summary.size());
    EXPECT_EQ(log.substr(log.size() - summary.size()), summary);
    EXPECT_EQ(korvane.Progress(), 100);
    EXPECT_EQ(korvane.Text(IDC_PATH), dir.path);  // the drop during the run changed nothing

    std::vector<std::wstring> names = NamesIn(dir.path);
    ASSERT_EQ(names.size(), size_t(count + 2));  // the songs, the notes and the run's journal
    std::wregex shuffled(LR"(\d{4} - Song \d+\.mp3|notes\.txt|\.korvane-journal)");
    for (const std::wstring& name : names) EXPECT_TRUE(std::regex_match(name, shuffled)) << Narrow(name);
    EXPECT_TRUE(korvane.Checked(IDC_MODE_RENAME));
    EXPECT_EQ(korvane.WaitForExit(0), DWORD(STILL_ACTIVE));
}

TEST(ShuffleRun, AFolderWithoutMusicLeavesAnEmptyReportAndTheBarAtZero) {
    TempDir dir;
    WriteTextFile(dir / L"notes.txt", "x");
    Korvane korvane;
    ASSERT_TRUE(StartAndRunOn(korvane, dir.path));
    EXPECT_EQ(korvane.Text(IDC_LOG), L"");
    EXPECT_EQ(korvane.Progress(), 0);
    EXPECT_EQ(NamesIn(dir.path), std::vector<std::wstring>{L"notes.txt"});
}

TEST(ShuffleRun, ASecondRunReplacesTheReport) {
    TempDir dir;
    FillFolder(dir, 2);
    Korvane korvane;
    StartOn(korvane, dir.path);
    for (int run = 0; run < 2; ++run) ASSERT_TRUE(RunToTheEnd(korvane));
    std::wstring log = korvane.Text(IDC_LOG);
    std::wregex line(LR"(\d{4} - Song \d\.mp3 - OK\r\nProcessed: 2 files, errors: 0\r\n)");
    EXPECT_TRUE(std::regex_search(log, line)) << Narrow(log);
    EXPECT_EQ(log.find(L"Processed"), log.rfind(L"Processed"));
    EXPECT_EQ(std::count(log.begin(), log.end(), L'\n'), 3);
}

TEST(ShuffleRun, TheRunAsksTheDialogsOptions) {
    TempDir dir;
    FillFolder(dir, 3);
    Korvane korvane;
    StartOn(korvane, dir.path);
    korvane.Click(IDC_SEP_DOT);
    korvane.Click(IDC_PLAYLIST);
    ASSERT_TRUE(RunToTheEnd(korvane));
    std::wstring log = korvane.Text(IDC_LOG);
    std::wstring folderName = dir.path.substr(0, dir.path.size() - 1);
    folderName = folderName.substr(folderName.rfind(L'\\') + 1);
    std::wstring playlist = dir.path + folderName + L".m3u";
    EXPECT_NE(log.find(L"Playlist saved to:\r\n" + playlist + L"\r\nProcessed: 3 files, errors: 0\r\n"),
              std::wstring::npos)
        << Narrow(log);
    std::wregex dotted(LR"(\d{4}\. Song \d\.mp3|notes\.txt|.*\.m3u|\.korvane-journal)");
    for (const std::wstring& name : NamesIn(dir.path)) EXPECT_TRUE(std::regex_match(name, dotted)) << Narrow(name);
    EXPECT_TRUE(Exists(playlist));
}

// A player that plays the playlist plays the shuffle: its lines are the new names in their
// order, not the order the folder listed the files in before the run.
TEST(ShuffleRun, ThePlaylistListsTheFilesInTheOrderOfTheirNewNames) {
    TempDir dir;
    FillFolder(dir, 10);
    Korvane korvane;
    StartOn(korvane, dir.path);
    korvane.Click(IDC_PLAYLIST);
    ASSERT_TRUE(RunToTheEnd(korvane));
    std::wstring folderName = dir.path.substr(0, dir.path.size() - 1);
    const std::wstring playlist = dir.path + folderName.substr(folderName.rfind(L'\\') + 1) + L".m3u";
    std::string expected;
    for (const std::wstring& name : NamesIn(dir.path))  // in the order of their names
        if (name.size() > 4 && name.substr(name.size() - 4) == L".mp3") expected += Narrow(name) + "\r\n";
    std::string bytes;
    if (FILE* file = _wfopen(playlist.c_str(), L"rb")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
        fclose(file);
    }
    EXPECT_EQ(bytes, expected);
}

// "Cyrillic -> Translit" writes each Cyrillic alphabet in Latin letters by its own scheme, and a
// name in decomposed form as the precomposed one.
TEST(ShuffleRun, CyrillicToTranslitWritesEachAlphabetInLatinLetters) {
    const std::pair<const wchar_t*, const wchar_t*> files[] = {
        {L"01 Москва.mp3", L"Moskva.mp3"},
        {L"Київ.mp3", L"Kyiv.mp3"},
        {L"Праўда.ogg", L"Prawda.ogg"},
        {L"Ѓорѓи.flac", L"Gjorgji.flac"},
        {L"Ђорђе Балашевић.mp3", L"Djordje Balasevic.mp3"},
        {L"Мои\u0306 е\u0308ж.wav", L"Moy yozh.wav"},
    };
    TempDir dir;
    for (const auto& file : files) WriteTextFile(dir / file.first, "x");
    Korvane korvane;
    StartOn(korvane, dir.path);
    korvane.Click(IDC_TRANSLIT);
    ASSERT_TRUE(RunToTheEnd(korvane));
    const std::wstring log = korvane.Text(IDC_LOG);
    EXPECT_NE(log.find(L"Processed: 6 files, errors: 0\r\n"), std::wstring::npos) << Narrow(log);
    std::vector<std::wstring> bases;
    for (const std::wstring& name : NamesIn(dir.path)) {
        if (name == L".korvane-journal") continue;  // the run's record
        ASSERT_TRUE(std::regex_match(name, std::wregex(LR"(\d{4} - .*)"))) << Narrow(name);
        bases.push_back(name.substr(7));
        EXPECT_NE(log.find(name + L" - OK\r\n"), std::wstring::npos) << Narrow(name);
    }
    std::vector<std::wstring> expected;
    for (const auto& file : files) expected.push_back(file.second);
    std::sort(bases.begin(), bases.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bases, expected);
}

// The companion a Mac writes beside a song on a stick is left alone and not counted; a hidden
// playlist is replaced by a hidden one.
TEST(ShuffleRun, LeavesMacCompanionsAloneAndAHiddenPlaylistHidden) {
    TempDir dir;
    WriteTextFile(dir / L"Song.mp3", "x");
    const std::string companion("\x00\x05\x16\x07\x00\x02\x00\x00", 8);
    WriteTextFile(dir / L"._Song.mp3", companion);
    std::wstring folderName = dir.path.substr(0, dir.path.size() - 1);
    const std::wstring playlist = dir.path + folderName.substr(folderName.rfind(L'\\') + 1) + L".m3u";
    WriteTextFile(playlist, "old.mp3\r\n");
    ASSERT_TRUE(SetFileAttributesW(playlist.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    const bool keepsMarks = (GetFileAttributesW(playlist.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;
    Korvane korvane;
    StartOn(korvane, dir.path);
    korvane.Click(IDC_PLAYLIST);
    ASSERT_TRUE(RunToTheEnd(korvane));
    const std::wstring log = korvane.Text(IDC_LOG);
    EXPECT_NE(log.find(L"Processed: 1 files, errors: 0\r\n"), std::wstring::npos) << Narrow(log);
    EXPECT_EQ(log.find(L"._Song"), std::wstring::npos) << Narrow(log);
    EXPECT_TRUE(Exists(dir / L"._Song.mp3"));
    if (keepsMarks) {
        EXPECT_EQ(GetFileAttributesW(playlist.c_str()), DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    }
    SetFileAttributesW(playlist.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileDrop, TakesTheFirstItemAndItsFolder) {
    TempDir first, second;
    CreateDirectoryW((first / L"sub").c_str(), nullptr);
    WriteTextFile(first / L"a.mp3", "x");
    Korvane korvane;
    // A run first, so that the drop has a report and a bar to clear.
    ASSERT_TRUE(StartAndRunOn(korvane, first.path));
    ASSERT_NE(korvane.Text(IDC_LOG), L"");
    ASSERT_EQ(korvane.Progress(), 100);
    std::wstring renamed = NamesIn(first.path).front();

    korvane.Drop({first / renamed, second.path});
    EXPECT_EQ(korvane.Text(IDC_PATH), first.path);
    EXPECT_EQ(korvane.Text(IDC_LOG), L"");
    EXPECT_EQ(korvane.Progress(), 0);
    EXPECT_TRUE(Idle(korvane));  // a drop never starts a run
    EXPECT_TRUE(Exists(first / renamed));

    korvane.Drop({first / L"sub", second.path});
    EXPECT_EQ(korvane.Text(IDC_PATH), first / L"sub\\");
    korvane.Drop({second.path.substr(0, second.path.size() - 1)});
    EXPECT_EQ(korvane.Text(IDC_PATH), second.path);
}

TEST(FileDrop, ARejectedDropChangesNothing) {
    TempDir dir;
    WriteTextFile(dir / L"a.mp3", "x");
    Korvane korvane;
    ASSERT_TRUE(StartAndRunOn(korvane, dir.path));
    std::wstring log = korvane.Text(IDC_LOG);
    ASSERT_NE(log, L"");
    korvane.Drop({dir / L"missing.mp3", KorvaneFolder()});
    EXPECT_EQ(korvane.Text(IDC_PATH), dir.path);
    EXPECT_EQ(korvane.Text(IDC_LOG), log);
    EXPECT_EQ(korvane.Progress(), 100);
}

}  // namespace
