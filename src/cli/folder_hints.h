// What the console says next where a user is stuck with a FOLDER: a folder name that looks like
// an option, a path split at its blanks, and a folder whose shuffle no journal keeps (what a
// folder shows is run/folder_survey.h's). Each gives the hint's text, or nothing where it does
// not apply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/folder_survey.h"
#include "text/text.h"

namespace console {

// A word refused as an option that names a folder or a file: how to give it as a FOLDER.
std::string OptionLikeFolderHint(const std::string& word);

// A FOLDER (argv[word]) that cannot be used: when it and the FOLDER words beside it, joined by
// blanks, name a folder or a file, the hint to put that path in quotes.
std::string SplitPathHint(char** argv, const std::vector<int>& folderWords, int word);

// ": it has no journal (...)" after "nothing to undo in FOLDER", or nothing.
std::string NothingToUndoReason(const UnrecordedShuffle& shuffle);

// The next step after such a folder's "nothing to undo": --mode clean (with -r in a walk).
std::string CleanInstead(bool recursive);

}  // namespace console
