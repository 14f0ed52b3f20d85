// One reorder at work (reorder_state.cpp), for the sources that carry it out, one job each:
// reorder_order.cpp (the orders it writes), reorder.cpp (a reorder begun and carried through to
// its end), reorder_out.cpp (the names taken out: into the reorder's subfolders, or set aside
// within the folder), reorder_back.cpp (the names brought back in their order, with the fillers
// of the gaps) and reorder_finish.cpp (a reorder a stop cut short, finished by the next run).
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/run_state.h"
#include "journal/last_run.h"
#include "journal/leftovers.h"
#include "journal/own_names.h"
#include "journal/sync_pacer.h"

// A member of a folder, file or folder.
struct FolderMember {
    std::u16string name;
    bool folder;
};

struct Reorder {
    explicit Reorder(RunState& state);
    RunState& run;
    // How the file system lets a subfolder move, and how it keeps names (exFAT's entry sets).
    const platform::FolderMoves folderMoves;
    const platform::EntrySetLayout sets;
    // The folder's subfolders that a walk goes into are written too (the reorder of a walk).
    bool orderFolders = false;
    // Every name taken out is recorded ("out", "aside") before it goes.
    bool recordMoves = true;
    std::vector<std::u16string> folders;  // its subfolders, the first made first; the files are in the last
    // Of each subfolder made by this reorder into which names have only gone so far: the
    // entries its names take, from its start (where a name's entries form a set: exFAT).
    std::unordered_map<std::u16string, uint32_t> taken;
    // The subfolders set aside within the folder (where folders are only renamed there): their
    // names, and the names of the program's own they are under now.
    std::unordered_map<std::u16string, std::u16string> aside;
    // A recovery brings back from the subfolders only what the reorder recorded taking out (and
    // what it takes out itself); a reorder at work, whatever it moved there.
    bool recovering = false;
    ReorderRecords records;
    uint32_t notMoved = 0;
    // The empty files that fill gaps in front of an entry in the way, gone at the end, and those
    // that pad the entry sets of its subfolders.
    std::vector<std::u16string> fillers;
    std::vector<std::u16string> paddings;
    // A stop was asked while names went out: they come back in the order they had.
    bool stopped = false;
    SyncPacer pacer;

    const std::u16string& Current() const { return folders.back(); }
    // A rename of the run (written out at once where it must be), and one counted for the syncs.
    bool Rename(const std::u16string& from, const std::u16string& to);
    bool Move(const std::u16string& from, const std::u16string& to);
    // A line of the reorder's in the journal: on the medium before this returns; or written
    // now, to be made durable by the sync that comes before the change it records.
    bool Note(const JournalLine& line);
    bool Note(JournalLine::Kind kind);
    bool NoteLater(const JournalLine& line);
    // What one of its subfolders holds that may come back: its files, its folders where they
    // move, of what a recovery may bring back only the names recorded.
    std::vector<std::u16string> InsideOf(const std::u16string& folder) const;
};

std::u16string Inside(const std::u16string& folder, const std::u16string& name);
// The members of a folder (mask "<folder><sep>*.*") in the order it holds them, without the
// journal; every entry's name, "." and ".." and the journal too.
std::vector<FolderMember> Members(const Char* mask);
std::vector<std::u16string> AllEntries(const Char* mask);
// The run's folder's subfolders that a walk goes into, in the order of their names.
std::vector<std::u16string> WalkedSubfolders(const RunState& run);
// The files alone (mask as for Members).
std::vector<std::u16string> Files(const Char* mask);
// An empty file of the program's own under the name (free now) in the folder, or in the
// reorder's subfolder `inside`, named in the journal first (durable unless later: then by the
// next sync), so that a stop leaves nothing the next run cannot tell for its own and take away;
// empty when it cannot be made.
std::u16string MakeOwnEmptyFile(Reorder& reorder, const std::u16string& name,
                                const std::u16string& inside = std::u16string(), bool later = false);

// reorder_out.cpp: the subfolders set aside within the folder, the names taken into the current
// subfolder (a stop asked meanwhile ends the taking), the files moved over to a subfolder made
// at the folder's front.
void SetAside(Reorder& reorder, const std::vector<std::u16string>& subfolders);
void MoveOut(Reorder& reorder, const std::vector<std::u16string>& names);
void MoveFolderToFront(Reorder& reorder);
// The padding files the reorder made in one of its subfolders go, before the subfolder does.
void DropPaddings(Reorder& reorder, const std::u16string& folder);

// reorder_back.cpp: the names back from the subfolder in the order given (then the rest in the
// order the subfolder holds them), with looks at the order; or with none (the subfolders of a
// stopped reorder, before the last one's files come back).
void MoveBackInOrder(Reorder& reorder, const std::vector<std::u16string>& wanted);
void MoveBack(Reorder& reorder, const std::vector<std::u16string>& wanted);

// reorder.cpp: the reorder from its subfolder on (the folders set aside, the names out, to the
// front, back in the order wanted, its own files and subfolders gone); whether anything of it
// is still out; what a recovery leaves in the subfolders given, said.
ReorderOutcome Carry(Reorder& reorder, const std::vector<std::u16string>& wanted);
bool LeftOut(const Reorder& reorder);
void SayLeftAlone(Reorder& reorder, const std::vector<std::u16string>& folders);

// reorder_order.cpp: the names of the entries in the order of their names (byTime: of their
// times); the music files a reorder moves, wherever they are now, with their times; the order a
// stopped reorder was to give (original: the order before the run, for an undo's reorder);
// the order a preview shows, its first `folders` names subfolders.
std::vector<std::u16string> WantedOrder(std::vector<FinalEntry> entries, bool byTime);
std::vector<FinalEntry> MusicNow(Reorder& reorder);
std::vector<std::u16string> OrderToFinish(Reorder& reorder, const LastRun& tail,
                                          const std::vector<std::u16string>& original);
void ShowOrder(RunState& run, const std::vector<std::u16string>& order, size_t folders);
