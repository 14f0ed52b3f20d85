/*
 * Gives tests scratch folders, attribute switches and folder listings through Win32 calls. A
 * TempFolder creates its own folder under the system's temporary path and removes the whole tree
 * when it is destroyed. Folder paths must end in a backslash, because names and the search pattern
 * are appended to them directly.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "test_support.h"

namespace {
LPCWSTR W(const Text& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// Works from the leaves up, because RemoveDirectoryW takes only an empty folder.
void RemoveTree(const Text& folder) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(W(folder + u"*"), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            Text name = reinterpret_cast<const Char*>(data.cFileName);
            // Following "." would enter the same folder without end. In a do-while, continue still
            // evaluates the condition, so the search moves on.
            if (name == u"." || name == u"..") continue;
            Text child = folder + name;
            // DeleteFileW refuses a read-only file, so the marks go first.
            SetFileAttributesW(W(child), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(child + u"\\");
            else DeleteFileW(W(child));
        } while (FindNextFileW(search, &data));
        // The search handle is closed before the folder is removed, since an open handle would
        // keep it in place.
        FindClose(search);
    }
    RemoveDirectoryW(W(folder));
}
}  // namespace

TempFolder::TempFolder() {
    WCHAR base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    Text root = reinterpret_cast<const Char*>(base);
    if (!root.empty() && root.back() != u'\\') root += u'\\';
    // The process id keeps parallel runs apart, and a name already taken moves on to the next
    // number.
    for (unsigned attempt = GetTickCount(); ; ++attempt) {
        Text candidate = root + u"korvane-test-" + Utf16(std::to_string(GetCurrentProcessId())) + u"-" +
                         Utf16(std::to_string(attempt));
        if (CreateDirectoryW(W(candidate), nullptr)) {
            path = candidate + u"\\";
            return;
        }
        // Other errors would repeat for each number, so the loop ends with path empty. The
        // destructor checks for that, as an empty path would make RemoveTree search the current
        // directory.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

TempFolder::~TempFolder() {
    if (!path.empty()) RemoveTree(path);
}

// Wine's ntdll exports this function, while the one in Windows does not.
bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void MakeFolder(const Text& path) { CreateDirectoryW(W(path), nullptr); }

void SetReadOnly(const Text& path, bool readOnly) {
    // Either value replaces the whole attribute set, so hidden and system marks are lost as well.
    SetFileAttributesW(W(path), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

bool IsReadOnly(const Text& path) {
    DWORD attributes = GetFileAttributesW(W(path));
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first check a missing file would
    // count as read-only.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

std::vector<Text> ListFolder(const Text& folder) {
    std::vector<Text> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(W(folder + u"*"), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            Text name = reinterpret_cast<const Char*>(data.cFileName);
            if (name != u"." && name != u"..") names.push_back(name);
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    // The search order depends on the file system; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}
