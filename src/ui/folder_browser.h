// The folder browser behind " Open".
#pragma once

#include <windows.h>

// Lets the user choose a folder; true with the chosen folder, ending with a backslash, in
// folder (260 units). A cancelled browser, or a folder without room for the backslash, is false.
bool BrowseForFolder(HWND owner, wchar_t* folder);

// The browser's callback: caption, icon, the current directory selected, dragging, centring.
int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM lParam, LPARAM data);
LRESULT CALLBACK BrowserDragProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
