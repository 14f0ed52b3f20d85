// A reorder begun and carried through: its subfolder named in the journal and made, room made
// sure of in a root of fixed size, the names out and back in the order wanted, and the
// reorder's own files and subfolders gone (reorder.h says how, reorder_state.h has the parts).
#include "engine/reorder.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "journal/leftovers.h"
#include "engine/reorder_state.h"
#include "engine/run_report.h"
#include "engine/subfolders.h"

namespace {

using Kind = JournalLine::Kind;

// What moves out of the folder: its music files, and the subfolders a walk goes into where they
// move whole into another folder, in the folder's order. (Other files stay where they are: a
// recovery brings back nothing but music and folders the reorder recorded.)
std::vector<std::u16string> Outside(const Reorder& reorder) {
    std::vector<std::u16string> walked;
    if (reorder.orderFolders && reorder.folderMoves == platform::FolderMoves::IntoSubfolder)
        walked = WalkedSubfolders(reorder.run);
    std::vector<std::u16string> names;
    for (const FolderMember& member : Members(reorder.run.searchMask)) {
        if (member.folder ? std::binary_search(walked.begin(), walked.end(), member.name, NameBefore)
                          : IsListedName(reorder.run, member.name.c_str()) &&
                                platform::MemberKind(member.name.c_str()) == platform::Member::File)
            names.push_back(member.name);
    }
    return names;
}

// Where the folder holds a fixed number of entries (the root of a FAT16 volume), the room that
// the reorder takes beside its names' own for a while: its second subfolder and that one's
// probe, the names of the program's own its subfolders are set aside under, and the gaps in
// front of the entries that stay, each at most a name's size. The room is made sure of with
// empty files of the program's own (named in the journal first), which go again at once.
bool RoomToComeBack(Reorder& reorder, const std::vector<std::u16string>& outside) {
    if (platform::FixedFolderEntries(reorder.run.folder) == 0) return true;
    std::unordered_set<std::u16string> moving(outside.begin(), outside.end());
    uint32_t staying = 0, largest = 0;
    for (const std::u16string& name : AllEntries(reorder.run.searchMask)) {
        if (name == u"." || name == u"..") continue;
        if (!moving.count(name)) ++staying;
        // A long name takes a slot for every 13 units and one for its 8.3 alias.
        else largest = std::max(largest, uint32_t(1 + (name.size() + 12) / 13));
    }
    const uint32_t asides = reorder.orderFolders ? uint32_t(WalkedSubfolders(reorder.run).size()) : 0;
    const uint32_t needed = 4 + 12 * asides + (staying + 1) * largest;
    // A filler takes two slots: one for its long name, one for its 8.3 alias. Their names go
    // into the journal together, made durable before any of them is made.
    std::vector<std::u16string> made, names;
    for (uint32_t slots = 0; slots < needed; slots += 2) {
        JournalLine line;
        line.kind = Kind::Subfolder;
        line.name = FreeOwnName(kFillerNameStart, kFillerNameEnd, true, names);
        if (line.name.empty() || !reorder.NoteLater(line)) break;
        names.push_back(line.name);
    }
    bool room = names.size() * 2 >= needed && SyncRun(reorder.run);
    for (size_t k = 0; room && k < names.size(); ++k) {
        platform::OwnedFile file(platform::CreateNewEmpty(names[k].c_str()));
        room = file.IsOpen();
        if (room) made.push_back(names[k]);
    }
    const uint32_t error = platform::LastError();
    for (const std::u16string& filler : made) platform::RemoveFile(filler.c_str());
    if (room) return true;
    LogFailure(reorder.run, reorder.Current().c_str(), u"FAILED (room for the reorder)",
               error ? error : platform::kErrorDiskFull);
    reorder.notMoved += uint32_t(outside.size());
    return false;
}

// A new reorder: its subfolder named in the journal first, then made.
ReorderOutcome Begin(Reorder& reorder, const char* order, const std::vector<std::u16string>& wanted) {
    JournalLine line;
    line.kind = Kind::Reorder;
    line.name = FreeOwnName(kNumberedNameStart, u"", false);
    line.word = order;
    line.mark = reorder.run.journal.mark;
    line.folders = reorder.orderFolders;
    line.moves = true;
    if (line.name.empty()) platform::SetLastError(platform::kErrorNameTaken);
    if (line.name.empty() || !reorder.Note(line) || !platform::MakeFolder(line.name.c_str())) {
        LogFailure(reorder.run, line.name.empty() ? kNumberedNameStart : line.name.c_str(), u"FAILED (make folder)",
                   platform::LastError());
        if (!line.name.empty()) reorder.Note(Kind::Reordered);
        return ReorderOutcome::Failed;
    }
    reorder.folders.push_back(line.name);
    if (reorder.sets.unit != 0) reorder.taken[line.name] = 0;
    if (!RoomToComeBack(reorder, Outside(reorder))) {
        platform::RemoveFolder(line.name.c_str());
        SyncRun(reorder.run);
        reorder.Note(Kind::Reordered);
        return ReorderOutcome::Failed;
    }
    return Carry(reorder, wanted);
}

}  // namespace

// True when a subfolder of the reorder is still there, or a folder it set aside.
bool LeftOut(const Reorder& reorder) {
    for (const std::u16string& folder : reorder.folders)
        if (platform::MemberKind(folder.c_str()) == platform::Member::Folder) return true;
    for (const auto& aside : reorder.aside)
        if (platform::MemberKind(aside.second.c_str()) == platform::Member::Folder) return true;
    return false;
}

// What a recovery leaves in a subfolder of the reorder's, that the reorder did not record taking
// out: said, and left alone with the subfolder.
void SayLeftAlone(Reorder& reorder, const std::vector<std::u16string>& folders) {
    for (const std::u16string& folder : folders) {
        if (platform::MemberKind(folder.c_str()) != platform::Member::Folder) continue;
        const std::u16string mask = Inside(folder, u"*.*");
        for (const FolderMember& member : Members(mask.c_str()))
            LogLine(reorder.run, (Inside(folder, member.name) + u" stays: the reorder did not take it out").c_str());
    }
}

// The reorder from its subfolder on: the folders set aside, the names out, to the front, back in
// order (in the order they had, when a stop was asked meanwhile), and the reorder's own files and
// subfolders gone. Done (written to the journal) when nothing of it is out any more.
ReorderOutcome Carry(Reorder& reorder, const std::vector<std::u16string>& wanted) {
    const std::vector<std::u16string> before = [&] {
        std::vector<std::u16string> names;
        for (const FolderMember& member : Members(reorder.run.searchMask)) names.push_back(member.name);
        return names;
    }();
    if (reorder.orderFolders && reorder.folderMoves == platform::FolderMoves::WithinFolder)
        SetAside(reorder, WalkedSubfolders(reorder.run));
    if (!reorder.stopped) MoveOut(reorder, Outside(reorder));
    if (!reorder.stopped) MoveFolderToFront(reorder);
    MoveBackInOrder(reorder, reorder.stopped ? before : wanted);
    bool left = false;
    for (const std::u16string& filler : reorder.fillers)
        if (!platform::RemoveFile(filler.c_str())) left = true;
    for (const std::u16string& folder : reorder.folders) {
        DropPaddings(reorder, folder);
        if (platform::MemberKind(folder.c_str()) == platform::Member::Folder) platform::RemoveFolder(folder.c_str());
    }
    left = LeftOut(reorder) || left;
    SyncRun(reorder.run);
    if (reorder.recovering && left) SayLeftAlone(reorder, reorder.folders);
    // A recovery leaves what it may not bring back where it is, and the next run goes on.
    if (!left || reorder.recovering) reorder.Note(Kind::Reordered);
    if (reorder.stopped) return ReorderOutcome::Interrupted;
    return reorder.notMoved == 0 && !left ? ReorderOutcome::Done : ReorderOutcome::Failed;
}

// ---- reorder.h ----

ReorderOutcome ReorderFolder(RunState& run, bool byTime, uint32_t* notMoved, bool* foldersLeft) {
    std::vector<std::u16string> order = WantedOrder(run.finalEntries, byTime);
    if (!platform::KeepsEntryOrder(run.folder)) return ReorderOutcome::NoOrderKept;
    Reorder reorder(run);
    std::vector<std::u16string> folders;
    if (run.settings.reorderFolders) folders = WalkedSubfolders(run);
    if (!folders.empty() && reorder.folderMoves == platform::FolderMoves::Never) {
        *foldersLeft = true;
        folders.clear();
    }
    // The subfolders first, as fatsort writes a folder.
    reorder.orderFolders = !folders.empty();
    order.insert(order.begin(), folders.begin(), folders.end());
    if (run.settings.preview) {
        ShowOrder(run, order, folders.size());
        return ReorderOutcome::Done;
    }
    ReorderOutcome outcome = Begin(reorder, byTime ? kOrderByTimes : kOrderByNames, order);
    *notMoved = reorder.notMoved;
    return outcome;
}

ReorderOutcome RestoreOrder(RunState& run, const std::vector<std::u16string>& order, bool withFolders, uint32_t* notMoved,
                            bool* left) {
    Reorder reorder(run);
    reorder.orderFolders = withFolders && reorder.folderMoves != platform::FolderMoves::Never;
    ReorderOutcome outcome = Begin(reorder, kOrderBefore, order);
    *notMoved = reorder.notMoved;
    *left = LeftOut(reorder);
    return outcome;
}

