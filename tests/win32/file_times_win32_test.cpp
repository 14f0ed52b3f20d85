// The date mode against what only Windows has: hidden and system marks, and sharing.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/batch_run.h"
#include "engine/file_times.h"
#include "engine/random_source.h"
#include "file_state.h"

namespace {

LPCWSTR W(const Text& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

constexpr DWORD kMarks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Takes the message from the running system, so the expected log text holds in whatever language
// Windows speaks. The line break that system messages end with is kept. A failed lookup returns
// length 0 and gives an empty text.
std::string SystemText(DWORD code) {
    WCHAR text[260];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             LANG_USER_DEFAULT, text, 260, nullptr);
    return Utf8(Text(reinterpret_cast<const Char*>(text), n));
}

// Share mode 0 is refused while another handle has the file open for reading or writing, so
// success shows that no such handle was left behind. Asking for GENERIC_WRITE also makes a
// read-only file fail.
bool OpensWithoutSharing(const Text& path) {
    HANDLE file = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

TEST(DateModeOnWindows, HiddenSystemAndReadOnlyMarksAreClearedAndTheFileIsClosed) {
    file_state::InsideFolder inside;
    const Text path = inside.folder / u"x.mp3";
    WriteFileBytes(path, "x");
    ASSERT_TRUE(SetFileAttributesW(W(path), kMarks));
    ASSERT_EQ(GetFileAttributesW(W(path)) & kMarks, kMarks);
    RandomizeFileTimes(inside.run, u"x.mp3");
    EXPECT_EQ(inside.Log(), "x.mp3 - OK\r\n");
    EXPECT_EQ(GetFileAttributesW(W(path)) & kMarks, 0u);
    EXPECT_TRUE(OpensWithoutSharing(path));
}

TEST(DateModeOnWindows, AFileHeldWithoutSharingFailsAtTheOpenAndHasLostItsMarks) {
    file_state::InsideFolder inside;
    const Text path = inside.folder / u"held.mp3";
    WriteFileBytes(path, "x");
    // Changing attributes is not subject to the share mode, so these marks can still be cleared
    // while the file is held below.
    ASSERT_TRUE(SetFileAttributesW(W(path), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    file_state::Times before{}, after{};
    ASSERT_TRUE(file_state::ReadTimes(path, &before));
    intptr_t held = file_state::BlockFile(path);
    ASSERT_NE(held, 0);
    // A known state shows whether random numbers were drawn: it must still be 4711 after the
    // failed open.
    RandomState = 4711;
    RandomizeFileTimes(inside.run, u"held.mp3");
    // No check that can leave the test stands between a successful block and this call, so the
    // handle is closed even when the expectations below fail.
    file_state::UnblockFile(held);
    EXPECT_EQ(inside.Log(), "held.mp3 - FAILED (open file)\r\n  ERROR: " + SystemText(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(GetFileAttributesW(W(path)) & kMarks, 0u);
    EXPECT_EQ(RandomState, 4711u);
    ASSERT_TRUE(file_state::ReadTimes(path, &after));
    EXPECT_EQ(after.write, before.write);
    EXPECT_EQ(inside.run.counts.errorCount, 1u);
}

}  // namespace
