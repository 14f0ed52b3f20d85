// The window's runs keep the consoles' promises: each shuffle is recorded in the folder's hidden
// journal, so that korvane-cli --undo takes it back exactly; a run stopped in the middle is put
// right by the next one; a folder another run holds is refused with a message box of its own;
// and where the journal cannot be used, the window runs as it always has, saying nothing new.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <regex>

#include "korvane_window.h"
#include "platform/platform.h"
#include "ui/control_ids.h"
#include "ui_support.h"

namespace {

void StartOn(Korvane& korvane, const std::wstring& folder) {
    ASSERT_TRUE(korvane.Launch(L""));
    ASSERT_TRUE(korvane.WaitForDialog());
    korvane.Drop({folder});
}

bool Idle(const Korvane& korvane) {
    return IsWindowEnabled(korvane.dialog) && korvane.Enabled(IDOK) && korvane.Enabled(IDCANCEL);
}

bool RunToTheEnd(Korvane& korvane, DWORD ms = kWindowWait) {
    korvane.Click(IDOK);
    return WaitUntil([&] { return Idle(korvane); }, ms);
}

// korvane-cli.exe (beside korvane.exe) with the arguments; its exit code, or -1.
int RunConsole(const std::wstring& arguments) {
    const std::wstring exe = KorvaneFolder() + L"korvane-cli.exe";
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return -1;
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    else TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

std::wstring Quoted(std::wstring folder) {
    if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    return L"\"" + folder + L"\"";
}

// The music files of a folder with their write and creation times.
std::map<std::wstring, std::pair<uint64_t, uint64_t>> Songs(const std::wstring& folder) {
    std::map<std::wstring, std::pair<uint64_t, uint64_t>> songs;
    for (const std::wstring& name : NamesIn(folder)) {
        if (name.size() < 4 || name.substr(name.size() - 4) != L".mp3") continue;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW((folder + name).c_str(), GetFileExInfoStandard, &data);
        auto time = [](const FILETIME& t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
        songs[name] = {time(data.ftLastWriteTime), time(data.ftCreationTime)};
    }
    return songs;
}

void FillFolder(const TempDir& dir, int count) {
    for (int i = 0; i < count; ++i) WriteTextFile(dir / (L"Song " + std::to_wstring(i) + L".mp3"), "x" + std::to_string(i));
}

TEST(WindowJournal, AWindowsShuffleIsRecordedAndKorvaneCliUndoTakesItBackExactly) {
    TempDir dir;
    FillFolder(dir, 6);
    const auto before = Songs(dir.path);
    for (int mode : {IDC_MODE_RENAME, IDC_MODE_DATES}) {
        Korvane korvane;
        StartOn(korvane, dir.path);
        korvane.Click(mode);
        ASSERT_TRUE(RunToTheEnd(korvane));
        // The report is the window's as ever: a line a file and the summary.
        const std::wstring log = korvane.Text(IDC_LOG);
        EXPECT_NE(log.find(L"Processed: 6 files, errors: 0\r\n"), std::wstring::npos) << Narrow(log);
        EXPECT_EQ(std::count(log.begin(), log.end(), L'\n'), 7) << Narrow(log);
        EXPECT_NE(Songs(dir.path), before);
        const DWORD marks = GetFileAttributesW((dir / L".korvane-journal").c_str());
        ASSERT_NE(marks, INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(marks & FILE_ATTRIBUTE_HIDDEN);
        korvane.Click(IDCANCEL);
        korvane.WaitForExit();
        EXPECT_EQ(RunConsole(L"-q --undo " + Quoted(dir.path)), 0);
        EXPECT_EQ(Songs(dir.path), before) << "after the undo of mode " << mode;
    }
}

// A window run killed in the middle leaves a journal that tells what it did: the next window run
// puts it right, and korvane-cli --undo, given until nothing is left, brings back every name,
// each file once with its content.
TEST(WindowJournal, ARunStoppedInTheMiddleIsPutRightAndUndoneToTheLastName) {
    TempDir dir;
    const int count = 1500;
    FillFolder(dir, count);
    {
        Korvane korvane;
        StartOn(korvane, dir.path);
        korvane.Click(IDOK);
        // Killed once a few hundred files have their new names, far from the run's end.
        const std::wregex renamed(LR"(\d{4} - Song \d+\.mp3)");
        WaitUntil([&] {
            int done = 0;
            for (const std::wstring& name : NamesIn(dir.path)) done += std::regex_match(name, renamed) ? 1 : 0;
            return done >= 200;
        });
        TerminateProcess(korvane.process.hProcess, 9);
        WaitForSingleObject(korvane.process.hProcess, 10000);
    }
    {
        Korvane korvane;
        StartOn(korvane, dir.path);
        ASSERT_TRUE(RunToTheEnd(korvane, 150000));
        korvane.Click(IDCANCEL);
        korvane.WaitForExit();
    }
    int undos = 0;
    while (RunConsole(L"-q --undo " + Quoted(dir.path)) == 0 && ++undos < 5) {}
    std::vector<std::wstring> songs;
    for (const std::wstring& name : NamesIn(dir.path))
        if (name.substr(0, 5) == L"Song ") songs.push_back(name);
    EXPECT_EQ(songs.size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::wstring name = L"Song " + std::to_wstring(i) + L".mp3";
        ASSERT_TRUE(Exists(dir / name)) << Narrow(name);
    }
}

// Another run holds the folder (here the test itself, as korvane-cli would): the window's run
// changes nothing and says so in a message box of its own, then the window is ready again.
TEST(WindowJournal, AFolderAnotherRunHoldsIsRefusedWithAMessageBox) {
    TempDir dir;
    FillFolder(dir, 3);
    const auto before = Songs(dir.path);
    const std::u16string path(dir.path.begin(), dir.path.end());
    platform::OwnedFolder folder(platform::OpenFolder(path.c_str()));
    ASSERT_TRUE(folder.IsOpen());
    platform::FolderHold hold;
    ASSERT_TRUE(platform::HoldFolder(folder.get(), &hold));
    Korvane korvane;
    StartOn(korvane, dir.path);
    korvane.Click(IDOK);
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = korvane.FindTopWindow(L"Korvane")) != nullptr; }));
    EXPECT_FALSE(Idle(korvane));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return Idle(korvane); }));
    EXPECT_EQ(Songs(dir.path), before);
    platform::ReleaseFolder(&hold);
}

// A journal the run cannot use (a folder under its name) is no reason to refuse: the window
// shuffles as it always has and its report says nothing new.
TEST(WindowJournal, WhereTheJournalCannotBeUsedTheWindowRunsWithoutOne) {
    TempDir dir;
    FillFolder(dir, 4);
    ASSERT_TRUE(CreateDirectoryW((dir / L".korvane-journal").c_str(), nullptr));
    Korvane korvane;
    StartOn(korvane, dir.path);
    ASSERT_TRUE(RunToTheEnd(korvane));
    const std::wstring log = korvane.Text(IDC_LOG);
    EXPECT_TRUE(std::regex_match(log, std::wregex(LR"((\d{4} - Song \d\.mp3 - OK\r\n){4}Processed: 4 files, errors: 0\r\n)")))
        << Narrow(log);
}

}  // namespace
