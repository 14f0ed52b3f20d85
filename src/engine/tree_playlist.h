// The playlist of a whole tree (the consoles' -r -p): the folder given gets one playlist, under
// its usual name, that lists every song the walk listed in it and below it, each by its path
// from there, in one shuffled order across all the folders, so that a player that plays the
// stick's playlist plays the whole stick shuffled, which a player that goes folder by folder
// cannot. With --spread the order keeps each artist's songs apart across the whole tree.
//
// The lines take a backslash between a folder and what is in it, as the playlists on FAT sticks
// are written: players for FAT media (car stereos above all) take DOS paths, and the players of
// other systems read a backslash as well.
#pragma once

#include <string>
#include <vector>

#include "engine/playlist.h"

class TreePlaylist {
public:
    // The songs a run listed in the folder at `below` (its path from the folder given, each
    // folder followed by the platform's separator; empty for the folder given itself), and
    // with spread their artists (spread_plan.h's ArtistOf), as the run read them in its folder.
    void Add(const std::u16string& below, const std::vector<std::u16string>& names,
             const std::vector<std::u16string>& artists);
    size_t Songs() const { return songs_.size(); }
    // Writes the playlist into the folder given (open; folderPath: its full path, which names
    // the playlist), held as a run holds it, and makes it durable before it returns: the songs
    // shuffled, or spread apart by their artists. *error: the system's code where it was not saved.
    PlaylistOutcome Write(platform::FolderHandle folder, const Char* folderPath, bool spread, uint32_t* error);

private:
    PlaylistOutcome WriteHere(const Char* folderPath, bool spread, Playlist* playlist);
    std::vector<std::u16string> songs_;    // paths from the folder given, with the platform's separator
    std::vector<std::u16string> artists_;  // with spread: each song's artist
};
