/*
 * Moves a window to the middle of its nearest monitor, keeping its size and stacking order; a
 * maximized one stays put.
 */
#include "ui/cosmetics.h"

void CenterOnMonitor(HWND window, int useWorkArea) {
    if (!IsWindow(window) || IsZoomed(window)) return;
    RECT frame;
    GetWindowRect(window, &frame);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return;
    const RECT& area = useWorkArea == 0 ? info.rcMonitor : info.rcWork;

    LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
    LONG areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    // A window larger than the area in either direction is not moved.
    if (width > areaWidth || height > areaHeight) return;
    // Each half drops its own remainder.
    int x = area.left + (areaWidth >> 1) - (width >> 1);
    // With top 0, area height 1040 and window height 301, y is 520 - 150 = 370.
    int y = area.top + (areaHeight >> 1) - (height >> 1);
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
