// Not built yet: no playlist is ever opened.
#include "engine/playlist.h"

Char PlaylistPath[519];
platform::FileHandle PlaylistFile = platform::kInvalidFile;

void MakePlaylistPath() { PlaylistPath[0] = 0; }
void OpenPlaylist() {}
void AppendPlaylistLine(const Char*) {}
void ClosePlaylist() {
    platform::Close(PlaylistFile);
    PlaylistFile = platform::kInvalidFile;
}
