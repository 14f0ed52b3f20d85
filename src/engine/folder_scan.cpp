#include "engine/folder_scan.h"

#include <algorithm>

#include "engine/apple_double.h"
#include "engine/subfolders.h"

namespace {

bool IsSong(const RunState& run, const platform::DirEntry& entry) {
    return !entry.isDirectory && IsListedName(run, entry.name);
}

// What the run lists: the music files, or for the walk's album shuffle the subfolders the walk
// goes into (the songs then keep their names).
bool IsListed(const RunState& run, const platform::DirEntry& entry) {
    if (run.settings.options.albums) return entry.isDirectory && IsWalkedSubfolder(run.folder, run.folderPath, entry.name);
    return IsSong(run, entry);
}

// Calls visit(entry) for every member of the folder.
template <typename Visit>
void ScanEntries(const RunState& run, Visit visit) {
    platform::DirEntry entry;
    platform::FolderSearch search(run.folder, &entry);
    if (!search.found()) return;
    do visit(entry);
    while (search.Next(&entry));
}

// Calls visit(name) for every member of the folder that is no directory and has a music extension.
template <typename Visit>
void ScanFolder(const RunState& run, Visit visit) {
    ScanEntries(run, [&](const platform::DirEntry& entry) {
        if (IsListed(run, entry)) visit(entry.name);
    });
}

}  // namespace

// A run that records its changes notes every name of the folder (noteNames), for the check
// of each new name. The first pass counts the names and sums their bytes in the list; the list has room for a
// quarter more, so names that appear before the second pass still find room.
bool BuildFileList(RunState& run, FileList* list, bool noteNames) {
    uint64_t sizeSum = 0;
    uint32_t& count = run.counts.nameCount;
    count = 0;
    ScanFolder(run, [&](const Char* name) {
        sizeSum += FileList::BytesOf(name);
        ++count;
    });
    if (count == 0) return false;
    // A run that cannot hold its list ends as a run without files.
    if (!list->Reserve(sizeSum + sizeSum / 4 + 1024)) return false;

    // The second pass applies the same tests; a name that no longer fits is left for the next
    // run. A run that records its changes notes every name of the folder, for the check of each
    // new name.
    if (noteNames) run.batch.taken.Reserve(count + count / 8 + std::min(count, kLargestBatch));
    count = 0;
    ScanEntries(run, [&](const platform::DirEntry& entry) {
        if (noteNames) run.batch.taken.Add(entry.name);
        if (!IsListed(run, entry)) return;
        const Char* name = entry.name;
        // A companion macOS wrote is no music; the first pass counted it only as room.
        if (IsAppleDoubleCompanion(name)) return;
        if (list->Append(name)) ++count;
    });
    return count != 0;
}

std::vector<std::u16string> SongNames(const RunState& run) {
    std::vector<std::u16string> songs;
    ScanEntries(run, [&](const platform::DirEntry& entry) {
        if (IsSong(run, entry)) songs.push_back(entry.name);
    });
    return songs;
}
