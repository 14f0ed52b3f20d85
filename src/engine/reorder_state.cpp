// One reorder at work (reorder_state.h): its journal lines, its moves counted for the syncs, what
// its subfolders hold, the folder's members in the order it holds them, and the reorder's own
// empty files.
#include <algorithm>

#include "engine/reorder_state.h"
#include "engine/subfolders.h"

namespace {

using Kind = JournalLine::Kind;

// The syncs of a reorder take at most an eighth of its moves' time.
constexpr uint32_t kMovesPerSyncShare = 8;

bool IsJournal(const std::u16string& name) { return name == kJournalName || name == kJournalCopyName; }

}  // namespace

Reorder::Reorder(RunState& state)
    : run(state),
      folderMoves(platform::HowFoldersMove(state.folder)),
      sets(platform::EntrySets(state.folder)),
      pacer(kMovesPerSyncShare) {}

bool Reorder::Rename(const std::u16string& from, const std::u16string& to) {
    return RenameInRun(run, from.c_str(), to.c_str());
}

// A move that reaches the medium before the moves long after it can remove anything else.
bool Reorder::Move(const std::u16string& from, const std::u16string& to) {
    if (!Rename(from, to)) return false;
    if (pacer.Counted()) {
        uint64_t start = platform::MonotonicMicroseconds();
        SyncRun(run);
        pacer.Synced(start, kLargestBatch);
    }
    return true;
}

bool Reorder::Note(const JournalLine& line) {
    return !JournalIsOpen(run.journal) || JournalNoteOfRun(run.journal, line);
}
bool Reorder::Note(Kind kind) {
    JournalLine line;
    line.kind = kind;
    return Note(line);
}
bool Reorder::NoteLater(const JournalLine& line) {
    if (line.kind == Kind::Out) (line.folders ? records.folders : records.files).insert(line.name);
    return !JournalIsOpen(run.journal) || JournalNote(run.journal, line, false);
}

std::vector<std::u16string> Reorder::InsideOf(const std::u16string& folder) const {
    const std::u16string mask = folder + platform::kPathSeparator + u"*.*";
    std::vector<std::u16string> names;
    for (const FolderMember& member : Members(mask.c_str())) {
        const std::u16string path = Inside(folder, member.name);
        if (recovering) {
            if (MayComeBack(records, path, member.name, IsListedName(run, member.name.c_str())))
                names.push_back(member.name);
        } else if (member.folder ? folderMoves == platform::FolderMoves::IntoSubfolder
                                 : std::find(paddings.begin(), paddings.end(), path) == paddings.end()) {
            names.push_back(member.name);
        }
    }
    return names;
}

std::u16string Inside(const std::u16string& folder, const std::u16string& name) {
    return folder + platform::kPathSeparator + name;
}

std::vector<FolderMember> Members(const Char* mask) {
    std::vector<FolderMember> members;
    platform::DirEntry entry;
    platform::FolderSearch search(mask, &entry);
    if (!search.found()) return members;
    do {
        std::u16string name = entry.name;
        if (name == u"." || name == u".." || (!entry.isDirectory && IsJournal(name))) continue;
        members.push_back(FolderMember{name, entry.isDirectory});
    } while (search.Next(&entry));
    return members;
}

std::vector<std::u16string> AllEntries(const Char* mask) {
    std::vector<std::u16string> names;
    platform::DirEntry entry;
    platform::FolderSearch search(mask, &entry);
    if (!search.found()) return names;
    do names.push_back(entry.name);
    while (search.Next(&entry));
    return names;
}

std::vector<std::u16string> WalkedSubfolders(const RunState& run) {
    platform::FolderIdentity identity;
    if (!platform::ReadFolderIdentity(run.folder, &identity)) return {};
    return WalkedInOrder(ListFolder(run.folder, run.folderPath, identity));
}

std::vector<std::u16string> Files(const Char* mask) {
    std::vector<std::u16string> names;
    for (const FolderMember& member : Members(mask))
        if (!member.folder) names.push_back(member.name);
    return names;
}


std::u16string MakeOwnEmptyFile(Reorder& reorder, const std::u16string& name, const std::u16string& inside, bool later) {
    JournalLine line;
    line.kind = Kind::Subfolder;
    line.name = name;
    if (line.name.empty() || !(later ? reorder.NoteLater(line) : reorder.Note(line))) return std::u16string();
    const std::u16string path = inside.empty() ? line.name : Inside(inside, line.name);
    // Made without write access: vfat mounted with "flush" writes the folder out and waits a
    // tenth of a second when a file opened for writing closes.
    platform::OwnedFile file(platform::CreateNewEmpty(path.c_str()));
    if (!file.IsOpen()) return std::u16string();
    return line.name;
}

