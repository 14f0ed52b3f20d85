#include "ui/about_box.h"

#include "korvane_version.h"
#include "ui/cosmetics.h"
#include "ui/ui_state.h"

// The last line is the project's home page, the one address every program and the package name.
const wchar_t MakerAddress[] = L"" KORVANE_HOMEPAGE;
const wchar_t AboutText[] =
    L"Korvane\r\nVersion " KORVANE_VERSION_TEXT " (01.07.2024)\r\n\r\nCreated by Veltrask / Tessit        \r\n" KORVANE_HOMEPAGE;

namespace {
// The hook and the box's procedure get no data of their own, so these two live here.
HHOOK AboutHook;
WNDPROC AboutPreviousProc;
}

void ShowAboutBox(HWND owner) {
    MSGBOXPARAMSW parameters{};
    parameters.cbSize = sizeof parameters;
    parameters.hwndOwner = owner;
    parameters.hInstance = ModuleInstance;
    parameters.lpszText = AboutText;
    parameters.lpszCaption = L"About";
    parameters.dwStyle = MB_USERICON;
    parameters.lpszIcon = MAKEINTRESOURCEW(1);
    // The hook has to be in place first, because MessageBoxIndirectW returns only after the box is
    // closed.
    AboutHook = SetWindowsHookExW(WH_CBT, AboutCbtHookProc, nullptr, GetCurrentThreadId());
    MessageBoxIndirectW(&parameters);
}

LRESULT CALLBACK AboutCbtHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code != HCBT_ACTIVATE) return CallNextHookEx(AboutHook, code, wParam, lParam);
    HWND box = reinterpret_cast<HWND>(wParam);
    AboutPreviousProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AboutDragProc)));
    // Removed at the first activation: a second pass would save AboutDragProc as its own previous
    // procedure.
    UnhookWindowsHookEx(AboutHook);
    AboutHook = nullptr;
    return 0;
}

LRESULT CALLBACK AboutDragProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DragByAnyPoint(AboutPreviousProc, window, message, wParam, lParam);
}
