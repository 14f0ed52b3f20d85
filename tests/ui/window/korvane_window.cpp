#include "korvane_window.h"

#include <commctrl.h>
#include <shlobj.h>

#include "ui/control_ids.h"
#include "ui_support.h"

namespace {

struct Search {
    DWORD processId;
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    wchar_t caption[256] = L"";
    GetWindowTextW(window, caption, 256);
    if (lstrcmpW(caption, search->caption) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD ms) {
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > ms) return condition();
        Sleep(10);
    }
    return true;
}

Korvane::~Korvane() {
    if (!process.hProcess) return;
    if (Running()) {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

bool Korvane::Launch(const std::wstring& arguments, const std::wstring& directory) {
    std::wstring exe = KorvaneExe();
    std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          directory.empty() ? nullptr : directory.c_str(), &startup, &process) != FALSE;
}

HWND Korvane::FindTopWindow(const wchar_t* caption) const {
    Search search{process.dwProcessId, caption, nullptr};
    EnumWindows(MatchWindow, LPARAM(&search));
    return search.found;
}

bool Korvane::Running() const { return WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; }

HWND Korvane::WaitForDialog(DWORD ms) {
    WaitUntil([&] { return (dialog = FindTopWindow(L"Korvane 2.5 - Veltrask / Tessit")) != nullptr || !Running(); }, ms);
    return dialog;
}

DWORD Korvane::WaitForExit(DWORD ms) {
    WaitForSingleObject(process.hProcess, ms);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.hProcess, &code);
    return code;
}

std::wstring Korvane::Text(int id) const {
    HWND item = Item(id);
    LRESULT length = SendMessageW(item, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(size_t(length) + 1, L'\0');
    LRESULT copied = SendMessageW(item, WM_GETTEXT, WPARAM(text.size()), LPARAM(&text[0]));
    text.resize(size_t(copied));
    return text;
}

bool Korvane::Checked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

int Korvane::Progress() const { return int(SendMessageW(Item(IDC_PROGRESS), PBM_GETPOS, 0, 0)); }

void Korvane::Click(int id) const { SendMessageW(Item(id), BM_CLICK, 0, 0); }

namespace {

// The drop handle lives in the program's own memory, as the shell's does.
void* RemoteDrop(HANDLE process, const std::vector<std::wstring>& paths) {
    std::vector<wchar_t> names;
    for (const std::wstring& path : paths) names.insert(names.end(), path.c_str(), path.c_str() + path.size() + 1);
    names.push_back(0);
    DROPFILES header{};
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    std::vector<char> block(sizeof header + names.size() * sizeof(wchar_t));
    memcpy(block.data(), &header, sizeof header);
    memcpy(block.data() + sizeof header, names.data(), names.size() * sizeof(wchar_t));
    void* remote = VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    WriteProcessMemory(process, remote, block.data(), block.size(), nullptr);
    return remote;
}

}  // namespace

void Korvane::PostDrop(const std::vector<std::wstring>& paths) const {
    PostMessageW(dialog, WM_DROPFILES, WPARAM(RemoteDrop(process.hProcess, paths)), 0);
}

void Korvane::Drop(const std::vector<std::wstring>& paths) const {
    SendMessageTimeoutW(dialog, WM_DROPFILES, WPARAM(RemoteDrop(process.hProcess, paths)), 0, SMTO_BLOCK,
                        kWindowWait, nullptr);
}
