/*
 * Gives the window tests scratch folders, file helpers and the location of the program they drive.
 * A TempDir claims a unique folder when built and hands it to RemoveTree when destroyed. Folder
 * paths carry a final backslash, because names and search patterns are appended to them directly.
 */
#include "ui_support.h"

#include <algorithm>

namespace {

// Empties the folder depth first, since RemoveDirectoryW only takes an empty one. The folder must
// end with a backslash.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = folder + name;
            // DeleteFileW refuses a read-only file, so the attributes are reset first.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(child + L"\\");
            else DeleteFileW(child.c_str());
        } while (FindNextFileW(search, &data));
        // Closed before the removal below, because an open search handle keeps the folder in use.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempDir::TempDir() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstring root = base;
    if (!root.empty() && root.back() != L'\\') root += L'\\';
    // The tick count is only a starting number: a name already taken moves on to the next, while
    // another error ends the search with path left empty.
    for (DWORD attempt = GetTickCount();; ++attempt) {
        std::wstring candidate =
            root + L"korvane-ui-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path = candidate + L"\\";
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

TempDir::~TempDir() {
    // With an empty path the search pattern would be a bare "*", which means the current
    // directory.
    if (!path.empty()) RemoveTree(path);
}

void WriteTextFile(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::wstring> NamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    // The search order depends on the file system; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring KorvaneExe() {
    // The build passes the host's path; Wine shows the host's file system as drive Z:.
    std::string host = KORVANE_EXE;
    std::wstring path = L"Z:";
    // For example, /build/korvane.exe becomes Z:\build\korvane.exe.
    for (char c : host) path += c == '/' ? L'\\' : wchar_t(c);
    return path;
}

std::wstring KorvaneFolder() {
    std::wstring exe = KorvaneExe();
    return exe.substr(0, exe.rfind(L'\\') + 1);
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? char(c) : '?';
    return out;
}

bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and the one in Windows does not.
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
