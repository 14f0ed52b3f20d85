// What a run (or an undo) that was stopped leaves in the folder, and how each thing is told for
// the program's own. Every file a run ever removes that it did not make in the same run is
// removed by one of these rules, and only where the journal's end says the stopped run was at
// work there (recovery.cpp, undo.cpp, reorder.cpp call them):
//  1. A reservation of a new name (file systems without RENAME_NOREPLACE and links, which
//     reserve a name with an empty file before the rename onto it): it carries the mark of the
//     run that made it as its write time; or, cut off before it did, it is empty and written no
//     earlier than that run's batch (or undo) began. Either only while the file the rename was
//     to move still stands whole under its other name.
//  2. In a reorder's subfolder (a numbered name the journal holds) and in the folder it empties:
//     a reservation of the reorder's mark, and the empty twin of a file the reorder was moving
//     (a name that stands twice among them, once with content).
//  3. The probe of a reorder's second subfolder: an empty file under that subfolder's name.
// Anything else, a user's file under a name like the program's own included, is left alone.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

// Rule 1: reserved is a reservation that a rename of the file at whole onto it left (marks: of
// the runs that may have made it; since: the second their batch or undo began, 0 unknown).
bool IsLeftReservation(const Char* reserved, const Char* whole, const std::vector<std::string>& marks,
                       int64_t since);

// Rule 2: of every name, the paths it stands under in the folder and a reorder's subfolders;
// the reorder's leftovers among them are removed.
using NamePlaces = std::unordered_map<std::u16string, std::vector<std::u16string>>;
void DropReorderLeftovers(NamePlaces& places, const std::string& mark);

// Rule 3: name, the name of a reorder's second subfolder, is its probe left behind.
bool IsLeftProbe(const Char* name);
