// The order of a folder's entries. FAT and exFAT keep a folder's entries in the order they were
// written, and many car stereos and cheap players play files in that order, not by name; a
// rename keeps a file's entry where it was. The reorder writes the entries anew in the order
// of the new names (or dates): every file of the folder moves into a fresh subfolder, then back
// one by one, music files in that order first. A move never replaces a file; a move out that
// fails brings back what was moved, and a subfolder that a stop left behind is emptied back by
// the next run first.
#pragma once

#include "engine/batch_run.h"

// The subfolder's two names, each as short as a name's entry can be, so that no name fits a gap
// it leaves.
extern const Char kReorderFolder[];
extern const Char kReorderFolderMoved[];

// Brings back the files of a subfolder that a stopped reorder left; returns how many. A name
// taken in the folder since is reported, and its file stays in the subfolder.
uint32_t RecoverReorder(RunState& run);

// Writes the folder's entries in the order of the run's final names (byTime: of their times).
// A preview only lists that order.
ReorderOutcome ReorderFolder(RunState& run, const Char* folderPath, bool byTime);
