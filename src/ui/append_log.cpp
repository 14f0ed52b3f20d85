/*
 * Inserts text into an edit control by setting an empty selection at the start of its last line
 * and replacing it.
 */
#include "ui/append_log.h"

void AppendLog(HWND dialog, int control, const wchar_t* text) {
    HWND pane = GetDlgItem(dialog, control);
    if (!pane) return;
    LRESULT lines = SendMessageW(pane, EM_GETLINECOUNT, 0, 0);
    LRESULT start = SendMessageW(pane, EM_LINEINDEX, WPARAM(lines - 1), 0);
    SendMessageW(pane, EM_SETSEL, WPARAM(start), LPARAM(start));
    // FALSE means the insertion cannot be undone.
    SendMessageW(pane, EM_REPLACESEL, FALSE, LPARAM(text));
}
