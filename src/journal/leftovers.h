// What a run (or an undo) that was stopped leaves in the folder, and how each thing is told for
// the program's own. Every file a run ever removes that it did not make in the same run is
// removed by one of these rules, and only where the journal's end says the stopped run was at
// work there (recovery.cpp, undo.cpp, reorder.cpp call them):
//  1. A reservation of a new name (file systems without RENAME_NOREPLACE and links, which
//     reserve a name with an empty file before the rename onto it): it carries the mark of the
//     run that made it as its write time, dated by this machine's key (platform.h), and only
//     while the file the rename was to move still stands whole under its other name. Nothing the
//     journal says is proof by itself: a mark or a time it names may be a stranger's, and an
//     empty file that a stop cut off before it was dated cannot be told from a user's, so it
//     stays (and the recovery says so).
//  2. In a reorder's subfolder (a numbered name the journal holds) and in the folder it empties:
//     a reservation of the reorder's mark, and the empty twin of a file the reorder was moving
//     (a name that stands twice among them, once with content; where the reorder recorded what
//     it took out, a name it recorded). In the folder itself such a twin is the reorder's only
//     where its moves reserve names (through FUSE: a move back cut off before its reservation
//     was dated); on the kernel's drivers, which rename without reservations, it is a user's
//     file, and stays.
//  3. The probe of a reorder's second subfolder: an empty file under that subfolder's name; a
//     filler or a padding file: an empty file under a name of that form the journal holds.
// And a recovery moves back into the folder only by these:
//  4. From a stopped reorder's subfolder (a folder itself, under a numbered name the journal
//     holds): a regular file with a music name that the reorder recorded taking out ("out"), a
//     folder it recorded taking out ("out ... folder"); from a reorder of an older journal,
//     which recorded none, a regular file with a music name.
//  5. A subfolder the reorder set aside within the folder: a folder itself under the numbered
//     name its "aside" line gives, back under the name it had.
// Only where the folder's file system keeps an entry order (no reorder of the program's runs
// anywhere else), never replacing a name. Anything else, a user's file or folder under a name
// like the program's own included, is left alone.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"

// Rule 1: reserved is a reservation that a rename of the file at whole onto it left (marks: of
// the runs that may have made it).
bool IsLeftReservation(const Char* reserved, const Char* whole, const std::vector<std::string>& marks);
// An empty file that rule 1 would not take for the program's own, under a name a stopped rename
// of the file at whole was to give: the recovery leaves it and says so.
bool IsUnprovenReservation(const Char* reserved, const Char* whole, const std::vector<std::string>& marks);

// What a stopped reorder recorded taking out: the names of files and of folders; recorded false
// for a reorder of an older journal, which recorded nothing.
struct ReorderRecords {
    bool recorded = false;
    std::unordered_set<std::u16string> files;
    std::unordered_set<std::u16string> folders;
};

// Rule 2: of every name, the paths it stands under in the folder (bare names) and a reorder's
// subfolders; the reorder's leftovers among them are removed.
using NamePlaces = std::unordered_map<std::u16string, std::vector<std::u16string>>;
void DropReorderLeftovers(NamePlaces& places, const std::string& mark, const ReorderRecords& records,
                          bool reservesNames);

// Rule 3: name, the name of a reorder's second subfolder, a filler or a padding file that the
// journal holds, is left behind by it.
bool IsLeftProbe(const Char* name);

// Rule 4: the member `name` of a stopped reorder's subfolder, at path, may come back; music: it
// has a music name.
bool MayComeBack(const ReorderRecords& records, const std::u16string& path, const std::u16string& name, bool music);

// Rule 5: the folder set aside under `temp` may come back under `name`; numbered: temp has the
// form of the program's numbered names.
bool MayComeBackAside(const std::u16string& temp, bool numbered);
