// The report pane's one write operation.
#pragma once

#include <windows.h>

// Puts text at the start of the edit control's last line, which is after everything it shows
// as long as every text ends with CR LF. Returns when the text is in the pane.
void AppendLog(HWND dialog, int control, const wchar_t* text);
