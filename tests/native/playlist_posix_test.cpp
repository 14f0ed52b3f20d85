// POSIX has no 8.3 aliases: a name without a Windows-1251 form goes into the playlist in UTF-8,
// the very bytes of its name on the file system.
#include <gtest/gtest.h>

#include "engine/batch_run.h"
#include "engine/control_ids.h"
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

// POSIX paths have no drive letters: a colon is part of the folder's name, and the root has
// no name at all.
TEST(PlaylistOnPosix, AColonIsPartOfTheNameAndTheRootHasNone) {
    file_state::ExpectPlaylistPaths({{u"/music/Live: 1999/", u"/music/Live: 1999/Live: 1999.m3u"},
                                     {u"/music/:x/", u"/music/:x/:x.m3u"},
                                     {u"/", u"/.m3u"}});
}

}  // namespace
