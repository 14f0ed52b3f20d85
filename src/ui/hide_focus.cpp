// The push buttons' finish: their icon, and focus cues kept hidden whatever the system announces.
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
