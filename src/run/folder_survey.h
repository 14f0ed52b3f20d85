// What a folder (or the tree below it) shows without a run: music files only in its subfolders,
// or the names of a shuffle that no journal keeps. A front end tells the user the next step
// from it.
#pragma once

#include <csignal>
#include <cstdint>

#include "run/folder_walk.h"
#include "text/text.h"

// The folders below one given that a search for music files looks at, at most: a tree larger
// than that is not searched to its end for a hint.
constexpr uint32_t kMusicSearchFolders = 2000;

// True when a walk with -r finds music files in a folder below root (whose own it does not look at).
bool MusicBelow(const WalkRoot& root);

// What a folder shows of a shuffle that no journal keeps: its music files all carry a prefix
// of a shuffle (four digits and a separator) and it has no journal (or one without a run).
struct UnrecordedShuffle {
    bool shown = false;
    bool journal = false;  // a journal is there (holding no run)
};
UnrecordedShuffle LookForUnrecordedShuffle(const Char* folderPath);

// The folders below a folder given (itself too) whose names show a shuffle that no journal
// records, until a stop is asked.
uint32_t UnrecordedShuffleFolders(const WalkRoot& root, const volatile std::sig_atomic_t* stop);
