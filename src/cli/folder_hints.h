// What the console says next where a user is stuck with a FOLDER: a folder name that looks like
// an option, a path split at its blanks, music that is all in subfolders, and a folder whose
// shuffle no journal keeps. Each gives the hint's text, or nothing where it does not apply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/folder_walk.h"
#include "text/text.h"

namespace console {

// A word refused as an option that names a folder or a file: how to give it as a FOLDER.
std::string OptionLikeFolderHint(const std::string& word);

// A FOLDER (argv[word]) that cannot be used: when it and the FOLDER words beside it, joined by
// blanks, name a folder or a file, the hint to put that path in quotes.
std::string SplitPathHint(char** argv, const std::vector<int>& folderWords, int word);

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

// ": it has no journal (...)" after "nothing to undo in FOLDER", or nothing.
std::string NothingToUndoReason(const UnrecordedShuffle& shuffle);

// The next step after such a folder's "nothing to undo": --mode clean (with -r in a walk).
std::string CleanInstead(bool recursive);

}  // namespace console
