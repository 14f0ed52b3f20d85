// The folder's .m3u playlist of the files a run processed.
#pragma once

#include "platform/platform.h"

// The playlist path: a 259-character folder path and a 255-character last component with
// ".m3u" make 518 characters at most.
constexpr uint32_t kPlaylistPathCapacity = 519;

// One run's playlist, owned by the run.
struct Playlist {
    Char PlaylistPath[kPlaylistPathCapacity];     // empty when the folder gives no path
    platform::FileHandle PlaylistFile = platform::kInvalidFile;  // open while the run writes it
};

// The folder path, the folder's own last component and ".m3u".
void MakePlaylistPath(Playlist& playlist, const Char* folderPath);
// Creates the file at the path; it stays closed (silently) when creation fails.
void OpenPlaylist(Playlist& playlist);
inline bool IsPlaylistOpen(const Playlist& playlist) { return playlist.PlaylistFile != platform::kInvalidFile; }
// One line for name, the bare name a success was reported under.
void AppendPlaylistLine(Playlist& playlist, const Char* name);
void ClosePlaylist(Playlist& playlist);
