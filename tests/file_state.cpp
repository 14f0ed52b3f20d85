/*
 * Puts a test inside a temporary folder with a recording host, and compares playlist paths with
 * expected ones.
 */
#include "file_state.h"

#include <gtest/gtest.h>

#include "engine/playlist.h"

namespace file_state {

// The old directory must be read before the switch, or saved would name the temporary folder.
InsideFolder::InsideFolder() : host(recorder.host()) {
    saved[0] = 0;
    platform::GetCurrentDir(saved, platform::kPathCapacity);
    platform::SetCurrentDir(folder.path.c_str());
    run.host = &host;
}

// Runs before folder is destroyed, so the process leaves it first.
InsideFolder::~InsideFolder() {
    if (saved[0]) platform::SetCurrentDir(saved);
}

Text PlaylistPathFor(const Text& folder) {
    Playlist playlist;
    MakePlaylistPath(playlist, folder.c_str());
    return playlist.PlaylistPath;
}

// A mismatch doesn't stop the remaining cases.
void ExpectPlaylistPaths(std::initializer_list<PlaylistPathCase> cases) {
    for (const PlaylistPathCase& c : cases) EXPECT_EQ(PlaylistPathFor(c.folder), c.playlist) << Utf8(c.playlist);
}

}  // namespace file_state
