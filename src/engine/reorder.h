// The order of a folder's entries. FAT and exFAT keep a folder's entries in the order they were
// written, and many car stereos and cheap players play files in that order, not by name; a
// rename keeps a file's entry where it was (or, on the kernel's FAT driver, moves it to a free
// slot). The reorder writes the entries anew: every file of the folder moves into a fresh
// subfolder, then back one by one, the wanted ones first in their order. A move never replaces
// a file; a file that cannot move keeps its place and is reported. The journal names the
// subfolder (a numbered name of the program's own, free when it is made) before it is made, so
// that a reorder a stop cut short is finished by the next run, and nothing else is ever taken
// for the program's own.
#pragma once

#include <string>
#include <vector>

#include "engine/run_state.h"

// The folder's files in the order the folder holds them, without the journal.
std::vector<std::u16string> FolderOrder(const RunState& run);

// Writes the folder's entries in the order of the run's final names (byTime: of their times).
// A preview only lists that order. notMoved: the files that could not be moved.
ReorderOutcome ReorderFolder(RunState& run, const Char* folderPath, bool byTime, uint32_t* notMoved);

// Writes the folder's entries in the order given (an undo's: the order before the run); left:
// files it could not bring back stay in its subfolder, for the next run to finish.
ReorderOutcome RestoreOrder(RunState& run, const std::vector<std::u16string>& order, uint32_t* notMoved, bool* left);

// Finishes the reorder the journal's end says was begun and not done: the files of its
// subfolders come back and the folder is written in the order the reorder was to give
// (original: the order before the run, for an undo's reorder). Returns how many files were in
// its subfolders; finished: false when some are still there (a name in the way).
uint32_t FinishReorder(RunState& run, const JournalTail& tail, const std::vector<std::u16string>& original,
                       bool* finished);
