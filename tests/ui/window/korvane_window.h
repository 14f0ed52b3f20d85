// korvane.exe started as a process of its own and driven through its windows.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

constexpr DWORD kWindowWait = 20000;  // the longest wait for any window event, in ms

struct Korvane {
    Korvane() = default;
    Korvane(const Korvane&) = delete;
    Korvane& operator=(const Korvane&) = delete;
    // Ends the process if it still runs, so a stuck window cannot outlive its test.
    ~Korvane();

    // Starts korvane.exe with the text after the program's name on its command line.
    bool Launch(const std::wstring& arguments, const std::wstring& directory = L"");
    // The main dialog once it is visible, or null after the wait.
    HWND WaitForDialog(DWORD ms = kWindowWait);
    // The process's exit code, or STILL_ACTIVE after the wait.
    DWORD WaitForExit(DWORD ms = kWindowWait);
    bool Running() const;
    // A visible top-level window of this process with the caption, or null.
    HWND FindTopWindow(const wchar_t* caption) const;

    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    std::wstring Text(int id) const;
    bool Checked(int id) const;
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    int Progress() const;
    // A click on the control, handled before this returns.
    void Click(int id) const;
    // Drops the paths onto the dialog as the shell does: posted, so it is handled later.
    void PostDrop(const std::vector<std::wstring>& paths) const;
    // The same drop, sent: handled when this returns.
    void Drop(const std::vector<std::wstring>& paths) const;

    PROCESS_INFORMATION process{};
    HWND dialog = nullptr;
};

// Polls condition until it holds or ms have passed; the result of the last poll.
bool WaitUntil(const std::function<bool()>& condition, DWORD ms = kWindowWait);
