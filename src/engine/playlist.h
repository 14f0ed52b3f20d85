// The folder's .m3u playlist of the files a run processed.
#pragma once

#include "platform/platform.h"

// FolderPath, the folder's own last component and ".m3u"; 518 characters at most.
extern Char PlaylistPath[519];
// The open playlist file of this run, or platform::kInvalidFile.
extern platform::FileHandle PlaylistFile;

void MakePlaylistPath();
void OpenPlaylist();
void AppendPlaylistLine(const Char* name);
void ClosePlaylist();
