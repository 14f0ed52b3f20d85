#include <gtest/gtest.h>

#include "ui/cosmetics.h"

namespace {

// A bare popup window at the screen's top-left corner.
struct PlainWindow {
    PlainWindow(int width, int height) {
        handle = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        SetWindowPos(handle, nullptr, 3, 5, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ~PlainWindow() { DestroyWindow(handle); }
    RECT Frame() const {
        RECT r;
        GetWindowRect(handle, &r);
        return r;
    }
    HWND handle;
};

MONITORINFO PrimaryMonitor() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info;
}

// The window tests' display is one monitor of 1920 by 1080 at 0, 0.
bool IsTheTestDisplay(const RECT& area) {
    return area.left == 0 && area.top == 0 && area.right == 1920 && area.bottom == 1080;
}

struct CenterCase {
    int width, height;
    POINT place;  // where the window's top-left corner ends up
};

TEST(CenterOnMonitor, PlacesTheWindowInTheMiddleOfItsMonitor) {
    ASSERT_TRUE(IsTheTestDisplay(PrimaryMonitor().rcMonitor));
    // Each half is taken by itself, its remainder dropped: 960 - 50 for a width of 101 as for
    // 100, and 960 - 959 = 1 for 1919, where halving the difference would give 0.
    const CenterCase cases[] = {
        {487, 351, {717, 365}},  {101, 101, {910, 490}}, {100, 100, {910, 490}},
        {1919, 1079, {1, 1}},    {1920, 1080, {0, 0}},
        // A window wider or taller than the monitor stays where it was put, at 3, 5.
        {1921, 50, {3, 5}},      {50, 1081, {3, 5}},     {1921, 1081, {3, 5}},
    };
    for (const CenterCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PlainWindow window(c.width, c.height);
        RECT before = window.Frame();
        ASSERT_EQ(before.left, 3);
        ASSERT_EQ(before.top, 5);
        ASSERT_EQ(before.right - before.left, c.width);
        ASSERT_EQ(before.bottom - before.top, c.height);
        CenterOnMonitor(window.handle, 0);
        RECT after = window.Frame();
        EXPECT_EQ(after.left, c.place.x);
        EXPECT_EQ(after.top, c.place.y);
        EXPECT_EQ(after.right - after.left, c.width);
        EXPECT_EQ(after.bottom - after.top, c.height);
    }
}

TEST(CenterOnMonitor, DropsTheRemainderOfEachHalf) {
    // The window tests' display is 1920 by 1080: 960 - 243 = 717 and 540 - 175 = 365.
    RECT area = PrimaryMonitor().rcMonitor;
    ASSERT_EQ(area.right - area.left, 1920);
    ASSERT_EQ(area.bottom - area.top, 1080);
    PlainWindow window(487, 351);
    CenterOnMonitor(window.handle, 0);
    EXPECT_EQ(window.Frame().left, 717);
    EXPECT_EQ(window.Frame().top, 365);
}

TEST(CenterOnMonitor, UsesTheWorkAreaWhenAsked) {
    // The test display has no task bar: its work area is the whole monitor (Wine takes no other
    // work area from SPI_SETWORKAREA), where a 301 by 199 window goes to 960 - 150, 540 - 99.
    ASSERT_TRUE(IsTheTestDisplay(PrimaryMonitor().rcWork));
    PlainWindow window(301, 199);
    CenterOnMonitor(window.handle, 1);
    EXPECT_EQ(window.Frame().left, 810);
    EXPECT_EQ(window.Frame().top, 441);
}

TEST(CenterOnMonitor, LeavesMaximisedWindowsAlone) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ShowWindow(window, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(window));
    RECT before, after;
    GetWindowRect(window, &before);
    CenterOnMonitor(window, 0);
    GetWindowRect(window, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    DestroyWindow(window);
}

TEST(CenterOnMonitor, MovesNothingForAHandleThatIsNoWindow) {
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
    DestroyWindow(gone);
    ASSERT_FALSE(IsWindow(gone));
    // Not even the window that is active, which a null handle could be taken for.
    PlainWindow active(300, 200);
    ShowWindow(active.handle, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), active.handle);
    CenterOnMonitor(gone, 0);
    CenterOnMonitor(nullptr, 1);
    EXPECT_EQ(active.Frame().left, 3);
    EXPECT_EQ(active.Frame().top, 5);
}

}  // namespace
