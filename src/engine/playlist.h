// The folder's .m3u playlist of the files a run processed, in the order the run gave them: by
// their new names (the order a player that sorts by name plays), or by their new times in the
// date mode, so that a player that plays the playlist plays the shuffle. It is written to a file
// of its own in the folder and moved over the playlist's name only when it is complete, so that a
// link there is replaced rather than written through, a run that is stopped leaves the old
// playlist whole, and two runs at once leave one whole playlist.
#pragma once

#include <string>
#include <vector>

#include "engine/run_result.h"
#include "platform/platform.h"

// The playlist path: a 259-character folder path and a 255-character last component with
// ".m3u" make 518 characters at most.
constexpr uint32_t kPlaylistPathCapacity = 519;

// A file the playlist lists: its name after the run, and its write time where the order is by time.
struct PlaylistEntry {
    std::u16string name;
    platform::PreciseTime time;
};

// One run's playlist, owned by the run.
struct Playlist {
    Char PlaylistPath[kPlaylistPathCapacity];  // empty when the folder gives no path
    // The file the lines go to while the run lasts, beside the playlist.
    Char partPath[kPlaylistPathCapacity + 24] = {};
    platform::FileHandle PlaylistFile = platform::kInvalidFile;  // open while the run writes it
    uint32_t error = 0;  // the system's code for the first thing that failed, 0 while all went well
    PlaylistOutcome outcome = PlaylistOutcome::NotAsked;
    bool byTime = false;  // the lines go in the order of the files' write times (the date mode)
    bool asGiven = false; // the lines go in the order they were given (a whole tree's, shuffled)
    std::vector<PlaylistEntry> entries;  // the files to list, gathered while the run lasts
    // The names are gathered even where no file is written, and handed on in their order in
    // `listed` when the playlist is closed (for the playlist of a whole tree).
    bool gather = false;
    std::vector<std::u16string> listed;
    // The files are named by their bare names in the current directory (a run's folder, entered),
    // and PlaylistPath names the playlist in the report alone; else by their paths.
    bool inCurrentFolder = false;
    // Where a file's flush would tear its folder (platform::FileFlushTearsFolder): the held
    // folder, whose sync makes the playlist durable before it takes the playlist's name.
    const platform::FolderHold* durableThrough = nullptr;
};

// The folder path, the folder's own last component and ".m3u".
void MakePlaylistPath(Playlist& playlist, const Char* folderPath);
// Creates the file the lines go to; the playlist stays closed (NotCreated) when that fails.
void OpenPlaylist(Playlist& playlist);
inline bool IsPlaylistOpen(const Playlist& playlist) { return playlist.PlaylistFile != platform::kInvalidFile; }
// A line for name, the bare name a success was reported under; time: its new write time, where
// the run set one (else, in the order by time, the file's write time is read).
void AppendPlaylistLine(Playlist& playlist, const Char* name, const platform::PreciseTime* time = nullptr);
// Writes the lines in their order, closes the file and, when every line was written, moves it
// over the playlist's name (Saved); otherwise removes it again (NotSaved). Nothing is written
// when the playlist is not open; gathered names go to `listed` either way.
void ClosePlaylist(Playlist& playlist);
// The playlist's bare name, its path's last part.
const Char* PlaylistName(const Playlist& playlist);
