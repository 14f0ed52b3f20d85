// The About box: a message box with the application icon that can be dragged by any point.
#pragma once

#include <windows.h>

extern const wchar_t AboutText[];
extern const wchar_t MakerAddress[];

// Shows the About box, modal to owner; returns when it is closed.
void ShowAboutBox(HWND owner);

// The thread's CBT hook, installed just before the box appears: subclasses the box at its
// activation and removes itself.
LRESULT CALLBACK AboutCbtHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AboutDragProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
