// korvane.exe started with a path on its command line.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>

#include "ui/control_ids.h"
#include "korvane_window.h"
#include "ui_support.h"

namespace {

void FillFolder(const TempDir& dir, const std::wstring& sub = L"") {
    for (const wchar_t* name : {L"One.mp3", L"Two.flac", L"Three.ogg"}) WriteTextFile(dir / (sub + name), "x");
    WriteTextFile(dir / (sub + L"notes.txt"), "x");
}

// Every music file carries a new prefix; the other file is untouched; the run's journal is there.
void ExpectShuffled(const std::wstring& folder) {
    std::vector<std::wstring> names = NamesIn(folder);
    ASSERT_EQ(names.size(), 5u);
    std::wregex shuffled(LR"(\d{4} - (One\.mp3|Two\.flac|Three\.ogg)|notes\.txt|\.korvane-journal)");
    for (const std::wstring& name : names) EXPECT_TRUE(std::regex_match(name, shuffled)) << Narrow(name);
}

void ExpectUntouched(const std::wstring& folder) {
    EXPECT_EQ(NamesIn(folder), (std::vector<std::wstring>{L"One.mp3", L"Three.ogg", L"Two.flac", L"notes.txt"}));
}

// Runs korvane.exe and waits for it to end by itself; true when its window was ever seen.
bool RunToTheEnd(const std::wstring& arguments, DWORD& exitCode, const std::wstring& directory = L"") {
    Korvane korvane;
    EXPECT_TRUE(korvane.Launch(arguments, directory));
    bool seen = false;
    WaitUntil([&] {
        if (korvane.FindTopWindow(L"Korvane 2.5 - Veltrask / Tessit")) seen = true;
        return !korvane.Running();
    });
    exitCode = korvane.WaitForExit(0);
    return seen;
}

TEST(CommandLine, AnExistingFolderIsShuffledAtOnceAndTheWindowCloses) {
    TempDir dir;
    FillFolder(dir);
    DWORD code = 1;
    RunToTheEnd(L"\"" + dir.path + L"\"", code);
    EXPECT_EQ(code, 0u);
    ExpectShuffled(dir.path);
}

TEST(CommandLine, AFolderWithoutItsBackslashAndFurtherArgumentsAreTakenAsTheFolder) {
    TempDir dir;
    FillFolder(dir);
    DWORD code = 1;
    RunToTheEnd(dir.path.substr(0, dir.path.size() - 1) + L" C:\\no\\such\\folder second", code);
    EXPECT_EQ(code, 0u);
    ExpectShuffled(dir.path);
}

TEST(CommandLine, ARunThatFindsNoMusicClosesTheWindowToo) {
    TempDir dir;
    WriteTextFile(dir / L"notes.txt", "x");
    DWORD code = 1;
    RunToTheEnd(L"\"" + dir.path + L"\"", code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(NamesIn(dir.path), std::vector<std::wstring>{L"notes.txt"});
}

TEST(CommandLine, AFileMeansItsFolder) {
    TempDir dir;
    FillFolder(dir);
    DWORD code = 1;
    RunToTheEnd(dir / L"One.mp3", code);
    EXPECT_EQ(code, 0u);
    ExpectShuffled(dir.path);
}

TEST(CommandLine, ARelativePathIsResolvedAgainstTheStartDirectory) {
    TempDir dir;
    CreateDirectoryW((dir / L"sub").c_str(), nullptr);
    FillFolder(dir, L"sub\\");
    FillFolder(dir);
    DWORD code = 1;
    RunToTheEnd(L"sub", code, dir.path);
    EXPECT_EQ(code, 0u);
    ExpectShuffled(dir / L"sub\\");
    EXPECT_EQ(NamesIn(dir.path).size(), 5u);  // the start directory itself is left alone
    EXPECT_TRUE(Exists(dir / L"One.mp3"));
}

TEST(CommandLine, APathThatDoesNotExistEndsTheProgramWithoutAWindow) {
    TempDir dir;
    FillFolder(dir);
    DWORD code = 1;
    EXPECT_FALSE(RunToTheEnd(L"\"" + dir.path + L"missing\"", code, dir.path));
    EXPECT_EQ(code, 0u);
    ExpectUntouched(dir.path);
}

TEST(CommandLine, AnEmptyFirstArgumentCountsAsNone) {
    TempDir dir;
    FillFolder(dir);
    Korvane korvane;
    ASSERT_TRUE(korvane.Launch(L"\"\" \"" + dir.path + L"\"", dir.path));
    ASSERT_TRUE(korvane.WaitForDialog());
    EXPECT_EQ(korvane.Text(IDC_PATH), KorvaneFolder());
    EXPECT_TRUE(IsWindowEnabled(korvane.dialog));
    PostMessageW(korvane.dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(korvane.WaitForExit(), 0u);
    ExpectUntouched(dir.path);
}

}  // namespace
