// The two passes over the folder's listing that make a run's FileList: the first counts its
// music files (for the walk's album shuffle, its subfolders) and what their names take, the
// second keeps them (and, for a run that records its changes, notes every name of the folder for
// the check of each new name).
#pragma once

#include <string>
#include <vector>

#include "engine/file_list.h"
#include "engine/run_state.h"

// False when the folder holds no music file (or the list cannot be had: a run without files).
bool BuildFileList(RunState& run, FileList* list, bool noteNames);
// The folder's music files now, in its order (an album shuffle's reorder writes them by name).
std::vector<std::u16string> SongNames(const RunState& run);
