// The order of a folder's entries. FAT and exFAT keep a folder's entries in the order they were
// written, and many car stereos and cheap players play files in that order, not by name; a
// rename keeps a file's entry where it was (or, on the kernel's FAT driver, moves it to a free
// slot). The reorder writes the entries anew: every music file of the folder moves into a fresh
// subfolder, then back one by one, the wanted ones first in their order; other files (a cover)
// stay where they are. The reorder of a walk over a tree writes the subfolders the walk goes into
// as well, first and in the order of their names, so that a player that plays folders in entry
// order plays them by name: on exFAT (and Windows) they move into the subfolder and back as the
// files do, on the kernel's vfat they are renamed within the folder and back (moved into another
// folder, vfat writes a folder's ".." apart from its entries), through FUSE they keep their
// places (fusefat loses a moved folder's files). A move never replaces a file; a file that
// cannot move keeps its place and is reported. A driver puts each name into the first gap it
// fits: where a long name passes the gap in front of an entry that stays (the journal, a cover),
// the names after it go out and back again with that gap filled for the moment. The journal
// names the subfolder (a numbered name of the program's own, free when it is made) before it is
// made, and every name before it goes out, so that a reorder a stop cut short is finished by the
// next run, which brings back nothing the reorder did not record (reorder_state.h has the parts).
#pragma once

#include <string>
#include <vector>

#include "engine/run_state.h"
#include "journal/last_run.h"

// The folder's files in the order the folder holds them, without the journal, as the journal's
// "entry" lines; withFolders: the subfolders a walk goes into among them.
std::vector<JournalLine> FolderOrder(const RunState& run, bool withFolders);

// True when the run's reorder writes the order of the folder's subfolders (the reorder of a walk,
// on a file system that keeps the entry order and moves folders safely) and there are some.
bool OrdersSubfolders(const RunState& run);

// Writes the folder's entries in the order of the run's final names (byTime: of their times);
// for the reorder of a walk, the subfolders it goes into first, in the order of their names
// (foldersLeft: they stay where they are, for their file system does not move folders safely).
// A preview only lists that order. notMoved: the files (and folders) that could not be moved.
ReorderOutcome ReorderFolder(RunState& run, bool byTime, uint32_t* notMoved, bool* foldersLeft);

// Writes the folder's entries in the order given (an undo's: the order before the run), moving
// the subfolders too when withFolders; left: what it could not bring back stays in its
// subfolder, for the next run to finish.
ReorderOutcome RestoreOrder(RunState& run, const std::vector<std::u16string>& order, bool withFolders, uint32_t* notMoved,
                            bool* left);

// Finishes the reorder the journal's end says was begun and not done: the files of its
// subfolders come back and the folder is written in the order the reorder was to give
// (original: the order before the run, for an undo's reorder). Returns how many files were in
// its subfolders; finished: false when some are still there (a name in the way).
uint32_t FinishReorder(RunState& run, const LastRun& tail, const std::vector<std::u16string>& original,
                       bool* finished);
