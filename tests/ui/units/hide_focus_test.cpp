/*
 * Checks that DressButton puts HideFocusButtonProc in front of a window's own procedure and that
 * UI state changes then arrive there as one fixed value. RecordingProc plays the original
 * procedure and notes in UiStateSeen what gets through to it. The list is shared, so a test clears
 * it before creating its window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/cosmetics.h"

namespace {

// An icon file without images: the button gets no icon.
const unsigned char kNoImages[6] = {0, 0, 1, 0, 0, 0};

// A window procedure that records the wParam of every WM_UPDATEUISTATE it is given.
std::vector<WPARAM> UiStateSeen;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_UPDATEUISTATE) UiStateSeen.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND RecordingWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KorvaneRecordingButton";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"KorvaneRecordingButton", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(HideFocusButtonProc, TurnsEveryUiStateChangeIntoHidingTheFocus) {
    UiStateSeen.clear();
    HWND button = RecordingWindow();
    ASSERT_TRUE(button);
    DressButton(button, kNoImages);
    ASSERT_EQ(UiStateSeen, std::vector<WPARAM>{0x10001});
    EXPECT_EQ(GetWindowLongPtrW(button, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(HideFocusButtonProc));
    // The replaced procedure is expected in the window's user data, so that slot is not free for
    // other use on a dressed button.
    EXPECT_EQ(GetWindowLongPtrW(button, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(RecordingProc));

    // None of these equals 0x10001, which is UIS_SET in the low word and UISF_HIDEFOCUS in the
    // high word.
    const WPARAM announcements[] = {MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL),
                                    MAKEWPARAM(UIS_INITIALIZE, 0), MAKEWPARAM(UIS_SET, UISF_HIDEACCEL)};
    for (WPARAM wParam : announcements) SendMessageW(button, WM_UPDATEUISTATE, wParam, 0);
    // One entry from DressButton and four from the loop; SendMessageW returns only after the
    // message is handled, so all are recorded by now.
    EXPECT_EQ(UiStateSeen, std::vector<WPARAM>(5, 0x10001));
    // Everything else passes unchanged.
    SetWindowTextW(button, L"text");
    wchar_t text[8] = L"";
    GetWindowTextW(button, text, 8);
    EXPECT_STREQ(text, L"text");
    DestroyWindow(button);
}

}  // namespace
