// The About box, the folder browser and dragging windows by their background.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "ui/control_ids.h"
#include "korvane_window.h"
#include "ui_support.h"

namespace {

const wchar_t kAboutText[] =
    L"Korvane\r\nVersion 2.5.0.0 (01.07.2024)\r\n\r\nCreated by Veltrask / Tessit        \r\nhttps://korvane.example.org/";

struct ChildText {
    const wchar_t* wanted;
    bool found;
};

BOOL CALLBACK FindChildText(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<ChildText*>(data);
    wchar_t text[512] = L"";
    SendMessageW(child, WM_GETTEXT, 512, LPARAM(text));
    if (lstrcmpW(text, search->wanted) == 0) search->found = true;
    return !search->found;
}

bool HasChildText(HWND window, const wchar_t* text) {
    ChildText search{text, false};
    EnumChildWindows(window, FindChildText, LPARAM(&search));
    return search.found;
}

// Presses the left button at a point of the screen, moves by (dx, dy) and lets go.
void DragAt(POINT from, int dx, int dy) {
    SetCursorPos(from.x, from.y);
    Sleep(100);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &input, sizeof input);
    Sleep(200);
    for (int step = 1; step <= 4; ++step) {
        SetCursorPos(from.x + dx * step / 4, from.y + dy * step / 4);
        Sleep(60);
    }
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
    Sleep(300);
}

RECT Frame(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// A point of the window's client area, as fractions of its width and height, on the screen.
POINT ClientPoint(HWND window, double fx, double fy) {
    RECT client;
    GetClientRect(window, &client);
    POINT p{LONG(client.right * fx), LONG(client.bottom * fy)};
    ClientToScreen(window, &p);
    return p;
}

void ExpectDraggable(HWND window, POINT grip) {
    RECT before = Frame(window);
    DragAt(grip, 40, 30);
    EXPECT_TRUE(WaitUntil([&] { return Frame(window).left == before.left + 40; }, 3000));
    EXPECT_EQ(Frame(window).top, before.top + 30);
}

BOOL CALLBACK FindTree(HWND child, LPARAM data) {
    wchar_t name[64] = L"";
    GetClassNameW(child, name, 64);
    if (lstrcmpiW(name, WC_TREEVIEWW) != 0) return TRUE;
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
}

// The text of the tree item the browser has selected, read through the program's own memory.
std::wstring SelectedFolderName(const Korvane& korvane, HWND browser) {
    HWND tree = nullptr;
    EnumChildWindows(browser, FindTree, LPARAM(&tree));
    if (!tree) return L"(no tree)";
    LRESULT item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (!item) return L"(no selection)";
    struct Block {
        TVITEMW item;
        wchar_t text[MAX_PATH];
    };
    auto* remote = static_cast<Block*>(
        VirtualAllocEx(korvane.process.hProcess, nullptr, sizeof(Block), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    Block local{};
    local.item.mask = TVIF_TEXT;
    local.item.hItem = reinterpret_cast<HTREEITEM>(item);
    local.item.pszText = remote->text;
    local.item.cchTextMax = MAX_PATH;
    WriteProcessMemory(korvane.process.hProcess, remote, &local, sizeof local, nullptr);
    SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(remote));
    ReadProcessMemory(korvane.process.hProcess, remote, &local, sizeof local, nullptr);
    VirtualFreeEx(korvane.process.hProcess, remote, 0, MEM_RELEASE);
    local.text[MAX_PATH - 1] = 0;
    return local.text;
}

void StartWithoutArguments(Korvane& korvane) {
    ASSERT_TRUE(korvane.Launch(L""));
    ASSERT_TRUE(korvane.WaitForDialog());
}

TEST(SecondaryWindows, TheAboutBoxShowsTheTextAndOpensAgain) {
    Korvane korvane;
    StartWithoutArguments(korvane);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PostMessageW(korvane.Item(IDC_ABOUT), BM_CLICK, 0, 0);
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (box = korvane.FindTopWindow(L"About")) != nullptr; }));
        EXPECT_EQ(GetWindow(box, GW_OWNER), korvane.dialog);
        EXPECT_TRUE(HasChildText(box, kAboutText));
        EXPECT_FALSE(IsWindowEnabled(korvane.dialog));
        // The box is dragged by its background (below its text, beside the button).
        ExpectDraggable(box, ClientPoint(box, 0.06, 0.94));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        EXPECT_TRUE(IsWindowEnabled(korvane.dialog));
    }
}

TEST(SecondaryWindows, TheMainWindowIsDraggedByItsBackground) {
    Korvane korvane;
    StartWithoutArguments(korvane);
    // Between the progress bar and the " Shuffle" button there is only the dialog itself.
    ExpectDraggable(korvane.dialog, ClientPoint(korvane.dialog, 0.15, 0.872));
}

TEST(SecondaryWindows, TheFolderBrowserHasTheProgramsCaptionAndIsCentredAndDraggable) {
    TempDir dir;
    Korvane korvane;
    ASSERT_TRUE(korvane.Launch(L"", dir.path));
    ASSERT_TRUE(korvane.WaitForDialog());
    PostMessageW(korvane.Item(IDC_OPEN), BM_CLICK, 0, 0);
    HWND browser = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (browser = korvane.FindTopWindow(L"Korvane 2.5")) != nullptr; }));
    EXPECT_TRUE(HasChildText(browser, L"Select folder with music files"));
    // The caption is the first thing the browser's start-up sets; the selection of the start
    // directory and the centring follow, and the tree fills meanwhile: wait for them.
    std::wstring startFolder = dir.path.substr(0, dir.path.size() - 1);
    const std::wstring startName = startFolder.substr(startFolder.rfind(L'\\') + 1);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(browser, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& area = info.rcMonitor;
    auto centredLeft = [&](const RECT& frame) {
        return area.left + ((area.right - area.left) >> 1) - ((frame.right - frame.left) >> 1);
    };
    auto centredTop = [&](const RECT& frame) {
        return area.top + ((area.bottom - area.top) >> 1) - ((frame.bottom - frame.top) >> 1);
    };
    WaitUntil([&] {
        RECT frame = Frame(browser);
        return SelectedFolderName(korvane, browser) == startName && frame.left == centredLeft(frame) &&
               frame.top == centredTop(frame);
    });
    RECT frame = Frame(browser);
    EXPECT_EQ(frame.left, centredLeft(frame));
    EXPECT_EQ(frame.top, centredTop(frame));
    // The start directory is selected. Wine's browser now and then drops the selection it is
    // asked for while its tree is still being filled (seen under load), leaving none; Windows
    // applies it. Any selection there is must be the start directory.
    std::wstring selected = SelectedFolderName(korvane, browser);
    if (!(selected == L"(no selection)" && RunningUnderWine())) {
        EXPECT_EQ(selected, startName);
    }
    ExpectDraggable(browser, ClientPoint(browser, 0.02, 0.98));

    // Cancelled: nothing changes.
    PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(browser); }));
    EXPECT_EQ(korvane.Text(IDC_PATH), KorvaneFolder());
}

}  // namespace
