// Dragging a window by any point of it, as by its caption.
#include "ui/cosmetics.h"

void StartWindowDrag(HWND window) {
    // SC_MOVE combined with HTCAPTION.
    SendMessageW(window, WM_SYSCOMMAND, 0xF012, 0);
}

LRESULT DragByAnyPoint(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        ReleaseCapture();
        StartWindowDrag(window);
        return 0;
    }
    if (!previous) return DefWindowProcW(window, message, wParam, lParam);
    return CallWindowProcW(previous, window, message, wParam, lParam);
}
