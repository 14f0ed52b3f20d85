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

struct CenterCase {
    int width, height;
    bool moves;
};

// Where a window of this size goes on an area: each half taken by itself, remainder dropped.
POINT Expected(const RECT& area, int width, int height) {
    return POINT{area.left + ((area.right - area.left) >> 1) - (width >> 1),
                 area.top + ((area.bottom - area.top) >> 1) - (height >> 1)};
}

TEST(CenterOnMonitor, PlacesTheWindowInTheMiddleOfItsMonitor) {
    RECT area = PrimaryMonitor().rcMonitor;
    int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const CenterCase cases[] = {
        {487, 351, true},  {101, 101, true},   {100, 100, true},     {areaWidth, areaHeight, true},
        {areaWidth + 1, 50, false}, {50, areaHeight + 1, false}, {areaWidth + 1, areaHeight + 1, false},
    };
    for (const CenterCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PlainWindow window(c.width, c.height);
        RECT before = window.Frame();
        ASSERT_EQ(before.right - before.left, c.width);
        ASSERT_EQ(before.bottom - before.top, c.height);
        CenterOnMonitor(window.handle, 0);
        RECT after = window.Frame();
        POINT expected = c.moves ? Expected(area, c.width, c.height) : POINT{before.left, before.top};
        EXPECT_EQ(after.left, expected.x);
        EXPECT_EQ(after.top, expected.y);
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
    RECT work = PrimaryMonitor().rcWork;
    PlainWindow window(301, 199);
    CenterOnMonitor(window.handle, 1);
    POINT expected = Expected(work, 301, 199);
    EXPECT_EQ(window.Frame().left, expected.x);
    EXPECT_EQ(window.Frame().top, expected.y);
}

TEST(CenterOnMonitor, LeavesMaximisedWindowsAndNonWindowsAlone) {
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
    CenterOnMonitor(window, 0);  // no longer a window
    CenterOnMonitor(nullptr, 1);
}

}  // namespace
