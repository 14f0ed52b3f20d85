// POSIX has no 8.3 aliases: a name without a Windows-1251 form goes into the playlist in UTF-8,
// the very bytes of its name on the file system.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "engine/batch_run.h"
#include "ui/control_ids.h"
#include "engine/playlist.h"
#include "text/text.h"
#include "file_state.h"
#include "platform/posix_names.h"

namespace {

TEST(PlaylistOnPosix, ANameWithoutWindows1251FormIsWrittenAsTheFileSystemHasIt) {
    TempFolder folder;
    const Text name = u"歌の曲.mp3";
    RecordingHost recorder;
    RunOverFiles(folder, {name}, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
    const Text playlist = file_state::PlaylistPathFor(folder.path);
    EXPECT_EQ(ReadFileBytes(playlist), platform::ToUtf8(name.c_str()) + "\r\n");
    EXPECT_EQ(ReadFileBytes(playlist), "\xE6\xAD\x8C\xE3\x81\xAE\xE6\x9B\xB2.mp3\r\n");
}

// A name that is no UTF-8 (Windows-1251 or Latin-1 bytes written by another system) goes into
// its line as its own bytes, which name the file, never as U+FFFD.
TEST(PlaylistOnPosix, ANameThatIsNoUtf8IsWrittenAsItsOwnBytes) {
    TempFolder folder;
    const std::string names[] = {"\xCF\xE5\xF1\xED\xFF.mp3", "caf\xE9 \xFF.ogg", "\xE6\xAD\x8C\xFF.flac"};
    for (const std::string& name : names) {
        int fd = open((platform::ToUtf8(folder.path.c_str()) + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    RecordingHost recorder;
    RunChecked(folder, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
    EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 3 files, errors: 0\r\n");
    const std::string bytes = ReadFileBytes(file_state::PlaylistPathFor(folder.path));
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

// The user's permissions on the playlist stay when a run replaces it: a private one stays private.
TEST(PlaylistOnPosix, TheReplacedPlaylistKeepsItsPermissions) {
    TempFolder folder;
    WriteFiles(folder, {u"a.mp3"});
    const Text playlist = file_state::PlaylistPathFor(folder.path);
    const std::string path = platform::ToUtf8(playlist.c_str());
    for (mode_t mode : {0600, 0640, 0444}) {
        WriteFileBytes(playlist, "old.mp3\r\n");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        RecordingHost recorder;
        RunChecked(folder, {IDC_MODE_DATES, IDC_PLAYLIST}, recorder);
        EXPECT_EQ(ReadFileBytes(playlist), "a.mp3\r\n");
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        chmod(path.c_str(), 0644);
    }
}

// POSIX paths have no drive letters: a colon is part of the folder's name, and the root has
// no name at all.
TEST(PlaylistOnPosix, AColonIsPartOfTheNameAndTheRootHasNone) {
    file_state::ExpectPlaylistPaths({{u"/music/Live: 1999/", u"/music/Live: 1999/Live: 1999.m3u"},
                                     {u"/music/:x/", u"/music/:x/:x.m3u"},
                                     {u"/", u"/.m3u"}});
}

}  // namespace
