#include "engine/reorder.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

const Char kReorderFolder[] = u".korvane-sort";
const Char kReorderFolderMoved[] = u".korvane-srt2";

namespace {

// An empty file of the program's own, as short a name as the subfolder's: where it comes before
// the subfolder in the folder's order, there is a gap a name could fill.
const Char kProbe[] = u".korvane-prob";

std::u16string Inside(const std::u16string& folder, const std::u16string& name) {
    return folder + platform::kPathSeparator + name;
}

// The folder's entries in the order the folder holds them (for FAT, the order they were
// written), without the reorder's own.
std::vector<std::u16string> Entries(const Char* mask, bool withFolders) {
    std::vector<std::u16string> names;
    platform::DirEntry entry;
    platform::FolderSearch search(mask, &entry);
    if (!search.found()) return names;
    do {
        std::u16string name = entry.name;
        if (name == u"." || name == u"..") continue;
        if (!withFolders && entry.isDirectory) continue;
        names.push_back(name);
    } while (search.Next(&entry));
    return names;
}

bool ByName(const FinalEntry& a, const FinalEntry& b) {
    int folded = platform::CompareNoCase(a.name.c_str(), b.name.c_str());
    return folded != 0 ? folded < 0 : a.name < b.name;
}

bool ByTime(const FinalEntry& a, const FinalEntry& b) {
    if (a.time.seconds != b.time.seconds) return a.time.seconds < b.time.seconds;
    if (a.time.nanoseconds != b.time.nanoseconds) return a.time.nanoseconds < b.time.nanoseconds;
    return ByName(a, b);
}

// Moves the files of `from` back into the folder in the given order; a name taken there is
// reported and its file stays. Returns how many came back.
uint32_t MoveBack(RunState& run, const std::u16string& from, const std::vector<std::u16string>& names) {
    uint32_t moved = 0;
    for (const std::u16string& name : names) {
        if (platform::RenameNoReplace(Inside(from, name).c_str(), name.c_str())) ++moved;
        else LogFailure(run, name.c_str(), u"FAILED (move back)", platform::LastError());
    }
    return moved;
}

// Where the subfolder's entry stands after a gap that a name could fill, a second subfolder
// made now takes that gap, and the files move over into it. A folder is never renamed: fusefat
// loses a folder's files when it renames it.
std::u16string MoveFolderToFront(RunState& run, const std::u16string& folder, const std::vector<std::u16string>& names) {
    platform::OwnedFile probe(platform::CreateNewForWriting(kProbe));
    if (!probe.IsOpen()) return folder;
    platform::Close(probe.Release());
    std::vector<std::u16string> order = Entries(run.searchMask, true);
    platform::RemoveFile(kProbe);
    auto probeAt = std::find(order.begin(), order.end(), std::u16string(kProbe));
    auto folderAt = std::find(order.begin(), order.end(), folder);
    if (probeAt > folderAt) return folder;
    std::u16string front = folder == kReorderFolder ? kReorderFolderMoved : kReorderFolder;
    if (!platform::MakeFolder(front.c_str())) return folder;
    for (size_t k = 0; k < names.size(); ++k) {
        if (platform::RenameNoReplace(Inside(folder, names[k]).c_str(), Inside(front, names[k]).c_str())) continue;
        // What moved over goes back; the files stay in the first subfolder.
        for (size_t back = k; back-- > 0;)
            platform::RenameNoReplace(Inside(front, names[back]).c_str(), Inside(folder, names[back]).c_str());
        platform::RemoveFolder(front.c_str());
        return folder;
    }
    platform::RemoveFolder(folder.c_str());
    return front;
}

void ShowOrder(RunState& run, const std::vector<FinalEntry>& order) {
    LogLine(run, u"Entry order to be written:");
    for (const FinalEntry& entry : order) LogLine(run, (u"  " + entry.name).c_str());
}

}  // namespace

// A stop between a move's reservation of its new name and the move itself (on a file system
// without RENAME_NOREPLACE) leaves the program's own empty file on one side of the move while
// the file is on the other: that empty file goes.
void DropLeftReservation(const std::u16string& folder, const std::u16string& name) {
    platform::FileState state;
    if (!platform::ReadFileState(name.c_str(), &state)) return;
    std::u16string inside = Inside(folder, name);
    if (platform::IsEmptyFile(inside.c_str())) platform::RemoveFile(inside.c_str());  // it never left
    else if (platform::IsEmptyFile(name.c_str())) platform::RemoveFile(name.c_str());  // it had not come back
}

uint32_t RecoverReorder(RunState& run) {
    uint32_t recovered = 0;
    if (platform::IsEmptyFile(kProbe)) platform::RemoveFile(kProbe);
    for (const Char* folder : {kReorderFolder, kReorderFolderMoved}) {
        if (!platform::IsFolder(folder)) continue;
        std::u16string mask = Inside(folder, u"*.*");
        std::vector<std::u16string> names = Entries(mask.c_str(), false);
        std::vector<std::u16string> back;
        for (const std::u16string& name : names) {
            DropLeftReservation(folder, name);
            platform::FileState state;
            if (platform::ReadFileState(Inside(folder, name).c_str(), &state)) back.push_back(name);
        }
        recovered += MoveBack(run, folder, back);
        platform::RemoveFolder(folder);
    }
    if (recovered) {
        Char line[80] = u"Brought back from an interrupted reorder: ";
        TextAppendUnsigned(line, 80, recovered);
        TextAppend(line, 80, u" files");
        LogLine(run, line);
    }
    return recovered;
}

ReorderOutcome ReorderFolder(RunState& run, const Char* folderPath, bool byTime) {
    std::vector<FinalEntry> order = run.finalEntries;
    std::stable_sort(order.begin(), order.end(), byTime ? ByTime : ByName);
    if (!platform::KeepsEntryOrder(folderPath)) return ReorderOutcome::NoOrderKept;
    if (run.settings.preview) {
        ShowOrder(run, order);
        return ReorderOutcome::Done;
    }

    // Out: every file of the folder (folders stay where they are).
    std::u16string folder = kReorderFolder;
    if (!platform::MakeFolder(folder.c_str())) {
        LogFailure(run, folder.c_str(), u"FAILED (make folder)", platform::LastError());
        return ReorderOutcome::Failed;
    }
    std::vector<std::u16string> moved;
    for (const std::u16string& name : Entries(run.searchMask, false)) {
        if (platform::RenameNoReplace(name.c_str(), Inside(folder, name).c_str())) {
            moved.push_back(name);
            continue;
        }
        // One move out that fails brings every file back where it was.
        LogFailure(run, name.c_str(), u"FAILED (move into folder)", platform::LastError());
        std::reverse(moved.begin(), moved.end());
        MoveBack(run, folder, moved);
        platform::RemoveFolder(folder.c_str());
        return ReorderOutcome::Failed;
    }
    folder = MoveFolderToFront(run, folder, moved);

    // Back: the music files in the wanted order, then the other files in their old order.
    std::vector<std::u16string> back;
    std::unordered_set<std::u16string> inBack;
    for (const FinalEntry& entry : order) {
        back.push_back(entry.name);
        inBack.insert(entry.name);
    }
    for (const std::u16string& name : moved)
        if (inBack.insert(name).second) back.push_back(name);
    const std::unordered_set<std::u16string> wasMoved(moved.begin(), moved.end());
    std::vector<std::u16string> present;
    for (const std::u16string& name : back)
        if (wasMoved.count(name)) present.push_back(name);
    uint32_t returned = MoveBack(run, folder, present);
    platform::RemoveFolder(folder.c_str());
    return returned == present.size() ? ReorderOutcome::Done : ReorderOutcome::Failed;
}
