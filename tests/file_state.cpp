#include "file_state.h"

#include "engine/playlist.h"

namespace file_state {

InsideFolder::InsideFolder() : host(recorder.host()) {
    saved[0] = 0;
    platform::GetCurrentDir(saved, platform::kPathCapacity);
    platform::SetCurrentDir(folder.path.c_str());
    run.host = &host;
}

InsideFolder::~InsideFolder() {
    if (saved[0]) platform::SetCurrentDir(saved);
}

Text PlaylistPathFor(const Text& folder) {
    Playlist playlist;
    MakePlaylistPath(playlist, folder.c_str());
    return playlist.PlaylistPath;
}

}  // namespace file_state
