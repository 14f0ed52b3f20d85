// What the window tests need around them: folders and files, and the program under test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A new empty folder in the temporary directory; its path ends with a backslash. Removed
// with its content when the object goes.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::wstring path;
    std::wstring operator/(const std::wstring& name) const { return path + name; }
};

void WriteTextFile(const std::wstring& path, const std::string& bytes);
bool Exists(const std::wstring& path);
// The names in a folder (no "." or ".."), sorted.
std::vector<std::wstring> NamesIn(const std::wstring& folder);

// The Windows path of korvane.exe and of its folder (with a final backslash).
std::wstring KorvaneExe();
std::wstring KorvaneFolder();

std::string Narrow(const std::wstring& text);

// True when the tests run under Wine, where a few window details differ from Windows.
bool RunningUnderWine();
