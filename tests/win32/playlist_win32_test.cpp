// Playlist lines for names without a Windows-1251 form, where Windows has 8.3 aliases.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/batch_run.h"
#include "ui/control_ids.h"
#include "engine/playlist.h"
#include "text/text.h"
#include "file_state.h"

namespace {

LPCWSTR W(const Text& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// The alias of a file in the current directory, as GetShortPathNameW gives it.
std::string ShortNameOf(const Text& name) {
    WCHAR alias[MAX_PATH];
    DWORD n = GetShortPathNameW(W(name), alias, MAX_PATH);
    return n > 0 && n < MAX_PATH ? Utf8(Text(reinterpret_cast<const Char*>(alias), n)) : std::string();
}

bool IsPlainAlias(const std::string& alias) {
    if (alias.empty() || alias.size() > 12) return false;
    for (char c : alias)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '?') return false;
    return true;
}

// Names with letters outside Windows-1251, and one whose letter would come out as a look-alike.
TEST(PlaylistOnWindows, ANameWithoutWindows1251FormIsWrittenByItsAlias) {
    file_state::InsideFolder inside;
    // In the order of the long names, which the lines follow whatever they are written as.
    const Text names[] = {u"Café Olé.mp3", u"歌の曲.mp3"};
    for (const Text& name : names) WriteFileBytes(inside.folder / name, "x");
    Playlist playlist;
    TextCopy(playlist.PlaylistPath, kPlaylistPathCapacity, (inside.folder / u"list.m3u").c_str());
    OpenPlaylist(playlist);
    ASSERT_TRUE(IsPlaylistOpen(playlist));
    std::string expected;
    for (const Text& name : names) {
        AppendPlaylistLine(playlist, name.c_str());
        const std::string alias = ShortNameOf(name);
        // An alias that is no plain 8.3 name (8.3 names turned off) is no use to a player.
        if (!IsPlainAlias(alias)) GTEST_SKIP() << "this volume gives no 8.3 aliases";
        expected += alias + "\r\n";
        EXPECT_TRUE(FileExists(inside.folder / Utf16(alias))) << alias;
    }
    ClosePlaylist(playlist);
    EXPECT_EQ(ReadFileBytes(inside.folder / u"list.m3u"), expected);
}

// A hidden (and system) playlist is replaced by one with the same marks, as the user set them.
TEST(PlaylistOnWindows, TheReplacedPlaylistKeepsItsHiddenAndSystemMarks) {
    TempFolder folder;
    WriteFiles(folder, {u"a.mp3"});
    const Text playlist = file_state::PlaylistPathFor(folder.path);
    const DWORD marks[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_SYSTEM};
    for (DWORD mark : marks) {
        WriteFileBytes(playlist, "old.mp3\r\n");
        ASSERT_TRUE(SetFileAttributesW(W(playlist), mark | FILE_ATTRIBUTE_ARCHIVE));
        if ((GetFileAttributesW(W(playlist)) & mark) != mark) GTEST_SKIP() << "this volume keeps no such marks";
        RecordingHost recorder;
        RunChecked(folder, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
        EXPECT_EQ(ReadFileBytes(playlist), "a.mp3\r\n");
        const DWORD after = GetFileAttributesW(W(playlist));
        EXPECT_EQ(after & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), mark) << std::hex << after;
        SetFileAttributesW(W(playlist), FILE_ATTRIBUTE_NORMAL);
    }
    // A playlist without marks gets none.
    WriteFileBytes(playlist, "old.mp3\r\n");
    RecordingHost recorder;
    RunChecked(folder, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
    EXPECT_EQ(GetFileAttributesW(W(playlist)) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
}

// The look-alikes Windows would make of Latin letters that Windows-1251 lacks name no file: each
// such name is written by its alias, never by the look-alike.
TEST(PlaylistOnWindows, ANameWithLookAlikesIsWrittenByItsAliasNotTheLookAlike) {
    file_state::InsideFolder inside;
    const struct {
        Text name;
        std::string lookAlike;
    } cases[] = {{u"Café.mp3", "Cafe.mp3"}, {u"naïve.mp3", "naive.mp3"}, {u"Ñandú.mp3", "Nandu.mp3"},
                 {u"Łódź.mp3", "Lodz.mp3"}};
    Playlist playlist;
    TextCopy(playlist.PlaylistPath, kPlaylistPathCapacity, (inside.folder / u"list.m3u").c_str());
    OpenPlaylist(playlist);
    ASSERT_TRUE(IsPlaylistOpen(playlist));
    std::string expected;
    for (const auto& c : cases) {
        WriteFileBytes(inside.folder / c.name, "x");
        AppendPlaylistLine(playlist, c.name.c_str());
        const std::string alias = ShortNameOf(c.name);
        if (!IsPlainAlias(alias)) GTEST_SKIP() << "this volume gives no 8.3 aliases";
        EXPECT_NE(alias, c.lookAlike);
        EXPECT_TRUE(FileExists(inside.folder / Utf16(alias))) << alias;
        EXPECT_FALSE(FileExists(inside.folder / Utf16(c.lookAlike))) << c.lookAlike;
        expected += alias + "\r\n";
    }
    ClosePlaylist(playlist);
    EXPECT_EQ(ReadFileBytes(inside.folder / u"list.m3u"), expected);
}

// A drive root is named by its letter; a colon elsewhere cannot be part of a Windows name.
TEST(PlaylistOnWindows, ADriveRootIsNamedByItsLetter) {
    const Text x255(255, u'x');
    file_state::ExpectPlaylistPaths({{u"D:\\", u"D:\\D.m3u"},
                                     {u"D:\\Music\\Rock\\", u"D:\\Music\\Rock\\Rock.m3u"},
                                     {u"C:\\" + x255 + u"\\", u"C:\\" + x255 + u"\\" + x255 + u".m3u"}});
}

}  // namespace
