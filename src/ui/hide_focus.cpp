#include "ui/cosmetics.h"

namespace {
// UIS_SET with UISF_HIDEFOCUS.
constexpr WPARAM kHideFocus = 0x10001;
}

LRESULT CALLBACK HideFocusButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_USERDATA));
    if (message == WM_UPDATEUISTATE) wParam = kHideFocus;
    if (!previous) return DefWindowProcW(button, message, wParam, lParam);
    return CallWindowProcW(previous, button, message, wParam, lParam);
}

void DressButton(HWND button, const unsigned char* iconFile) {
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, LPARAM(IconFromDirectory(iconFile, 16)));
    SendMessageW(button, WM_UPDATEUISTATE, kHideFocus, 0);
    LONG_PTR previous = SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HideFocusButtonProc));
    SetWindowLongPtrW(button, GWLP_USERDATA, previous);
}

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
