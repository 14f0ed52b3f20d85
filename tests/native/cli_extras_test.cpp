// The console program's date mode, transliteration and playlist, as a user runs them.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "native/console_run.h"
#include "platform/posix_names.h"
#include "test_support.h"

namespace {

// Runs the console program; its standard output and exit code.
int RunQuiet(const std::string& arguments, std::string* out) {
    // Standard error is dropped here, so a failing assertion shows only what the program printed
    // to standard output.
    ConsoleResult result = RunConsole(arguments);
    *out = result.out;
    return result.exitCode;
}

std::string Path(const Text& path) { return platform::ToUtf8(path.c_str()); }

TEST(ConsoleExtras, TranslitAndPlaylistInRenameMode) {
    TempFolder folder;
    WriteFileBytes(folder / u"Щука.mp3", "x");
    std::string out;
    ASSERT_EQ(RunQuiet("--translit --playlist '" + Path(folder.path) + "'", &out), 0) << out;
    std::vector<Text> names = ListFolder(folder.path);
    ASSERT_EQ(names.size(), 3u);  // the journal, the renamed file and the playlist
    EXPECT_EQ(names[0], u".korvane-journal");
    const std::string renamed = Utf8(names[1]);
    // Four digits, then 13 bytes of " - Schuka.mp3", make 17. The digits may be any, so the check
    // below starts at byte 4.
    ASSERT_EQ(renamed.size(), 17u) << renamed;
    EXPECT_EQ(renamed.substr(4), " - Schuka.mp3");
    // The closing slash has to go first, or rfind would stop at it and the playlist's base name
    // would come out empty.
    Text base = folder.path.substr(0, folder.path.size() - 1);
    Text playlist = folder.path + base.substr(base.rfind(u'/') + 1) + u".m3u";
    EXPECT_EQ(names[2], playlist.substr(folder.path.size()));
    // The playlist holds the new name, not the old one, and ends its line with CR LF although the
    // report uses plain line feeds.
    EXPECT_EQ(ReadFileBytes(playlist), renamed + "\r\n");
    EXPECT_EQ(out, renamed + " - OK\nPlaylist saved to:\n" + Path(playlist) + "\nProcessed: 1 files, errors: 0\n");
}

TEST(ConsoleExtras, DatesModeMovesTheTimesAheadAndKeepsTheName) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "x");
    std::string out;
    // Taken before the run, so it is a lower bound for the new times; the second allowed below
    // covers rounding.
    const time_t start = time(nullptr);
    ASSERT_EQ(RunQuiet("--mode dates '" + Path(folder.path) + "'", &out), 0) << out;
    EXPECT_EQ(out, "a.mp3 - OK\nProcessed: 1 files, errors: 0\n");
    struct stat st;
    ASSERT_EQ(stat(Path(folder / u"a.mp3").c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, st.st_mtim.tv_sec);
    EXPECT_EQ(st.st_atim.tv_nsec, st.st_mtim.tv_nsec);
    EXPECT_GE(st.st_mtim.tv_sec, start - 1);
    // 99999 times 429.4967296 is about 42949243.5, rounded up to 42949244, roughly 497 days; two
    // more seconds leave room for the run itself.
    EXPECT_LE(st.st_mtim.tv_sec, start + 42949244 + 2);  // 99999 steps of 429.4967296 s
}

}  // namespace
