/*
 * Checks how NormalizeDroppedPath turns a dropped file or folder into a folder path with a final
 * backslash, or refuses it. ExpectNormalized runs one case, and an empty expected path stands for
 * a refusal. The files and folders are real ones inside a TempDir, and relative inputs depend on
 * the current directory set by CurrentDirectory.
 */
#include "ui/dropped_path.h"

#include <gtest/gtest.h>

#include "ui_support.h"

namespace {

struct CurrentDirectory {
    explicit CurrentDirectory(const std::wstring& path) {
        GetCurrentDirectoryW(MAX_PATH, saved);
        SetCurrentDirectoryW(path.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryW(saved); }
    wchar_t saved[MAX_PATH];
};

// Accepted with the expected folder, or rejected (expected empty).
struct PathCase {
    std::wstring input;
    std::wstring expected;
};

void ExpectNormalized(const PathCase& c) {
    wchar_t result[MAX_PATH] = L"untouched";
    bool accepted = NormalizeDroppedPath(c.input.c_str(), result);
    SCOPED_TRACE(Narrow(c.input));
    EXPECT_EQ(accepted, !c.expected.empty());
    // After a refusal the content of result is left unchecked.
    if (accepted) {
        EXPECT_EQ(std::wstring(result), c.expected);
    }
}

TEST(NormalizeDroppedPath, TurnsFoldersAndFilesIntoFolderPaths) {
    TempDir dir;
    CreateDirectoryW((dir / L"sub").c_str(), nullptr);
    WriteTextFile(dir / L"song.mp3", "x");
    WriteTextFile(dir / L"sub\\inner.flac", "x");
    std::wstring folder = dir.path.substr(0, dir.path.size() - 1);
    // Declared after dir so that it is destroyed first: Windows does not remove a folder that is
    // still the current directory of a process.
    CurrentDirectory inDir(dir.path);
    const PathCase cases[] = {
        {folder, dir.path},
        {dir.path, dir.path},
        {dir / L"song.mp3", dir.path},
        {dir / L"sub\\inner.flac", dir / L"sub\\"},
        {dir / L"sub\\..\\song.mp3", dir.path},
        {dir / L".\\sub", dir / L"sub\\"},
        {L"sub", dir / L"sub\\"},
        {L"song.mp3", dir.path},
        {L"sub\\inner.flac", dir / L"sub\\"},
        {dir / L"missing", L""},
        {dir / L"missing\\x.mp3", L""},
        {L"nowhere", L""},
    };
    for (const PathCase& c : cases) ExpectNormalized(c);
}

TEST(NormalizeDroppedPath, AFileThatAPlayerHoldsOpenStandsForItsFolder) {
    TempDir dir;
    WriteTextFile(dir / L"playing.mp3", "x");
    // Share mode 0 makes other attempts to open the file for reading fail while the handle is
    // held, so the answer must not depend on reading it.
    HANDLE held = CreateFileW((dir / L"playing.mp3").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ExpectNormalized({dir / L"playing.mp3", dir.path});
    // Must come before dir is destroyed, or the held file could not be deleted.
    CloseHandle(held);
}

TEST(NormalizeDroppedPath, RefusesPathsWithoutRoomForTheFinalBackslash) {
    TempDir dir;
    // Nested folders up to a folder path of exactly 258 and one of 259 characters.
    std::wstring path = dir.path.substr(0, dir.path.size() - 1);
    // Each pass adds a backslash and up to 30 letters, the last one fewer to land on 240: from 200
    // to 231, then 8 letters more.
    while (path.size() < 240) {
        path += L"\\" + std::wstring(std::min<size_t>(30, 240 - path.size() - 1), L'n');
        ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    }
    // From 240, a backslash and 17 letters make 258. The final backslash and the closing zero then
    // fill the 260 units of MAX_PATH exactly; one more letter leaves no room for the zero.
    std::wstring fits = path + L"\\" + std::wstring(258 - path.size() - 1, L'f');
    std::wstring tooLong = path + L"\\" + std::wstring(259 - path.size() - 1, L'g');
    ASSERT_EQ(fits.size(), 258u);
    ASSERT_EQ(tooLong.size(), 259u);
    ASSERT_TRUE(CreateDirectoryW(fits.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(tooLong.c_str(), nullptr));
    ExpectNormalized({fits, fits + L"\\"});
    ExpectNormalized({tooLong, L""});
}

TEST(NormalizeDroppedPath, RefusesInputLongerThanAPathBuffer) {
    TempDir dir;
    std::wstring input = dir.path + std::wstring(400, L'a');
    ExpectNormalized({input, L""});
    std::wstring dots = dir.path;
    // Each round adds 7 units, 700 in all, although the steps cancel out on paper: the length of
    // the input as given counts.
    for (int i = 0; i < 100; ++i) dots += L"sub\\..\\";
    ExpectNormalized({dots, L""});
}

}  // namespace
