#include "ui/about_box.h"

#include "korvane_version.h"
#include "ui/cosmetics.h"
#include "ui/ui_state.h"

#define KORVANE_ADDRESS L"https://korvane.example.org/"

const wchar_t MakerAddress[] = KORVANE_ADDRESS;
const wchar_t AboutText[] =
    L"Korvane\r\nVersion " KORVANE_VERSION_TEXT " (01.07.2024)\r\n\r\nCreated by Veltrask / Tessit        \r\n" KORVANE_ADDRESS;

namespace {
MSGBOXPARAMSW AboutParameters;
HHOOK AboutHook;
WNDPROC AboutPreviousProc;
}

void ShowAboutBox(HWND owner) {
    AboutParameters = MSGBOXPARAMSW{};
    AboutParameters.cbSize = sizeof AboutParameters;
    AboutParameters.hwndOwner = owner;
    AboutParameters.hInstance = ModuleInstance;
    AboutParameters.lpszText = AboutText;
    AboutParameters.lpszCaption = L"About";
    AboutParameters.dwStyle = MB_USERICON;
    AboutParameters.lpszIcon = MAKEINTRESOURCEW(1);
    AboutHook = SetWindowsHookExW(WH_CBT, AboutCbtHookProc, nullptr, GetCurrentThreadId());
    MessageBoxIndirectW(&AboutParameters);
}

LRESULT CALLBACK AboutCbtHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code != HCBT_ACTIVATE) return CallNextHookEx(AboutHook, code, wParam, lParam);
    HWND box = reinterpret_cast<HWND>(wParam);
    AboutPreviousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongW(box, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(AboutDragProc))));
    UnhookWindowsHookEx(AboutHook);
    AboutHook = nullptr;
    return 0;
}

LRESULT CALLBACK AboutDragProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        ReleaseCapture();
        StartWindowDrag(window);
        return 0;
    }
    return CallWindowProcW(AboutPreviousProc, window, message, wParam, lParam);
}
