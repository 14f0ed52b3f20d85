/*
 * Shows the shell's folder browser and turns the choice into a path. BrowseForFolder waits inside
 * SHBrowseForFolderW, which calls BrowseCallback once its window exists. The callback prepares
 * that window and puts BrowserDragProc in front of its window procedure, so that later messages
 * pass through DragByAnyPoint.
 */
#include "ui/folder_browser.h"

#include <shlobj.h>
#include <shlwapi.h>

#include "korvane_version.h"
#include "ui/cosmetics.h"
#include "ui/dropped_path.h"
#include "ui/ui_state.h"

bool BrowseForFolder(HWND owner, wchar_t* folder) {
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW parameters{};
    parameters.hwndOwner = owner;
    parameters.pidlRoot = nullptr;
    parameters.pszDisplayName = displayName;
    parameters.lpszTitle = L"Select folder with music files";
    parameters.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
    parameters.lpfn = BrowseCallback;
    parameters.lParam = 0;
    LPITEMIDLIST chosen = SHBrowseForFolderW(&parameters);
    if (!chosen) return false;
    wchar_t path[MAX_PATH];
    bool found = SHGetPathFromIDListW(chosen, path) != FALSE;
    // The caller owns the item list, so it is freed before the check below can return; folder is
    // written only on success.
    CoTaskMemFree(chosen);
    if (!found || !AddFinalBackslash(path)) return false;
    lstrcpynW(folder, path, MAX_PATH);
    return true;
}

int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM, LPARAM) {
    if (message != BFFM_INITIALIZED) return 0;
    SetWindowTextW(browser, L"Korvane " KORVANE_VERSION_SHORT_TEXT);
    SendMessageW(browser, WM_SETICON, ICON_BIG, LPARAM(LoadIconW(ModuleInstance, MAKEINTRESOURCEW(1))));
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, LPARAM(current));
    LONG_PTR previous = SetWindowLongPtrW(browser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BrowserDragProc));
    // BrowserDragProc reads the previous procedure from here; as long as it is null,
    // DefWindowProcW answers instead.
    SetWindowLongPtrW(browser, GWLP_USERDATA, previous);
    CenterOnMonitor(browser, 0);
    return 0;
}

LRESULT CALLBACK BrowserDragProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return DragByAnyPoint(previous, window, message, wParam, lParam);
}
