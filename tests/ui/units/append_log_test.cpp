/*
 * Checks AppendLog against a real edit control, reading the pane's whole text back after the
 * calls. Each test builds its own Pane, so no text carries over. The cases cover where a text is
 * inserted, what a full pane does and what happens when the control id does not exist.
 */
#include "ui/append_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A dialog-like parent with a multi-line, read-only edit control as its child 101.
struct Pane {
    Pane() {
        parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0,
                               400, 300, parent, reinterpret_cast<HMENU>(101), GetModuleHandleW(nullptr), nullptr);
    }
    // Destroying the parent destroys the edit control with it.
    ~Pane() { DestroyWindow(parent); }
    std::wstring Text() const {
        // The reported length leaves out the closing zero, but GetWindowTextW counts it in the
        // buffer size, hence the extra unit. The resize then drops it again.
        std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
        text.resize(size_t(GetWindowTextW(edit, &text[0], int(text.size()))));
        return text;
    }
    HWND parent, edit;
};

TEST(AppendLog, PutsEachTextAtTheStartOfTheLastLine) {
    Pane pane;
    // Each text here ends with a line end, so the last line is empty and its start is the end of
    // the whole text.
    AppendLog(pane.parent, 101, L"0417 - Song.mp3 - OK\r\n");
    AppendLog(pane.parent, 101, L"Song.mp3 - FAILED (rename file)\r\n  ERROR: Access denied.\r\n");
    AppendLog(pane.parent, 101, L"Processed: 1 files, errors: 1\r\n");
    EXPECT_EQ(pane.Text(), L"0417 - Song.mp3 - OK\r\nSong.mp3 - FAILED (rename file)\r\n  ERROR: Access denied.\r\n"
                           L"Processed: 1 files, errors: 1\r\n");
    // The caret is not where the next text goes: the last line's start is.
    SendMessageW(pane.edit, EM_SETSEL, 0, 0);
    AppendLog(pane.parent, 101, L"next\r\n");
    EXPECT_EQ(pane.Text().substr(pane.Text().size() - 6), L"next\r\n");
}

TEST(AppendLog, ATextWithoutALineEndStaysAtTheEndOfTheLastLine) {
    Pane pane;
    AppendLog(pane.parent, 101, L"first\r\n");
    AppendLog(pane.parent, 101, L"open");
    AppendLog(pane.parent, 101, L"second\r\n");
    // "open" is the last line when "second" arrives, so the new text goes in front of it and
    // pushes it down.
    EXPECT_EQ(pane.Text(), L"first\r\nsecond\r\nopen");
}

TEST(AppendLog, TakesNothingBeyondThePanesLimitAndIgnoresAMissingControl) {
    Pane pane;
    // The first text takes 10 of the 12 units. The second needs 8, so the checks allow at most 2
    // units after the first.
    SendMessageW(pane.edit, EM_LIMITTEXT, 12, 0);
    AppendLog(pane.parent, 101, L"12345678\r\n");
    AppendLog(pane.parent, 101, L"abcdef\r\n");
    std::wstring text = pane.Text();
    EXPECT_LE(text.size(), 12u);
    EXPECT_EQ(text.substr(0, 10), L"12345678\r\n");
    AppendLog(pane.parent, 999, L"nowhere\r\n");
    EXPECT_EQ(pane.Text(), text);
}

}  // namespace
