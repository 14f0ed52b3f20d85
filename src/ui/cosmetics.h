// The finish of the program's windows: placement, button icons, hidden focus cues, dragging.
#pragma once

#include <windows.h>

// Moves window, unsized, to the middle of the monitor it overlaps most: the whole monitor
// when useWorkArea is 0, else its work area. A maximised window, or one larger than the
// area, stays where it is.
void CenterOnMonitor(HWND window, int useWorkArea);

// An icon from the first bitmap image of an icon file in memory whose width is size (any
// width for size 0); NULL when there is none.
HICON IconFromDirectory(const unsigned char* directory, int size);

// The push buttons' window procedure: keeps the focus rectangle hidden whatever the system
// announces. The previous procedure is in the button's GWLP_USERDATA.
LRESULT CALLBACK HideFocusButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
// Gives a push button its icon, hides its focus cues and installs HideFocusButtonProc.
void DressButton(HWND button, const unsigned char* iconFile);

// The system's move loop, as a press on the caption starts it.
void StartWindowDrag(HWND window);
// The body of a window procedure that drags its window by any point: a press of the left
// button starts the move loop, every other message goes to the previous procedure.
LRESULT DragByAnyPoint(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
