#include "engine/reorder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/leftovers.h"
#include "engine/own_names.h"
#include "engine/run_report.h"
#include "engine/subfolders.h"
#include "engine/sync_pacer.h"

namespace {

using Kind = JournalLine::Kind;

// The syncs of a reorder take at most an eighth of its moves' time.
constexpr uint32_t kMovesPerSyncShare = 8;
// The passes that put right names taken out of order, and the fillers of one gap: a FAT name
// takes at most 21 slots, a filler one (on exFAT 19 entries and 3).
constexpr uint32_t kMostPutsRight = 8;
constexpr uint32_t kMostFillers = 32;
// The moves between two looks at the order while names come back: the names a look may send
// out again, and a listing of the folder per so many moves.
constexpr size_t kMovesBetweenLooks = 32;

std::u16string Inside(const std::u16string& folder, const std::u16string& name) {
    return folder + platform::kPathSeparator + name;
}

bool IsJournal(const std::u16string& name) { return name == kJournalName || name == kJournalCopyName; }

// A member of a folder, file or folder.
struct Member {
    std::u16string name;
    bool folder;
};

// The members of a folder (mask: "<folder><sep>*.*") in the order the folder holds them (for FAT,
// the order they were written), without the journal.
std::vector<Member> Members(const Char* mask) {
    std::vector<Member> members;
    platform::DirEntry entry;
    platform::FolderSearch search(mask, &entry);
    if (!search.found()) return members;
    do {
        std::u16string name = entry.name;
        if (name == u"." || name == u".." || (!entry.isDirectory && IsJournal(name))) continue;
        members.push_back(Member{name, entry.isDirectory});
    } while (search.Next(&entry));
    return members;
}

// The files alone.
std::vector<std::u16string> Files(const Char* mask) {
    std::vector<std::u16string> names;
    for (const Member& member : Members(mask))
        if (!member.folder) names.push_back(member.name);
    return names;
}

// Every entry's name, folders too.
std::vector<std::u16string> AllEntries(const Char* mask) {
    std::vector<std::u16string> names;
    platform::DirEntry entry;
    platform::FolderSearch search(mask, &entry);
    if (!search.found()) return names;
    do names.push_back(entry.name);
    while (search.Next(&entry));
    return names;
}

// The run's folder's subfolders that a walk goes into, in the order of their names.
std::vector<std::u16string> WalkedSubfolders(const RunState& run) {
    platform::FolderIdentity identity;
    if (!platform::ReadFolderIdentity(run.folderPath, &identity)) return {};
    return WalkedInOrder(ListFolder(run.folderPath, identity));
}

bool ByName(const FinalEntry& a, const FinalEntry& b) { return NameBefore(a.name, b.name); }

bool ByTime(const FinalEntry& a, const FinalEntry& b) {
    if (a.time.seconds != b.time.seconds) return a.time.seconds < b.time.seconds;
    if (a.time.nanoseconds != b.time.nanoseconds) return a.time.nanoseconds < b.time.nanoseconds;
    return ByName(a, b);
}

constexpr char kCapitalDigits[] = "0123456789ABCDEF";
constexpr char kSmallDigits[] = "0123456789abcdef";

// A name of the program's own form (start, four hex digits, end) that is free in the folder now.
std::u16string FreeOwnName(const Char* start = kNumberedNameStart, const Char* end = u"",
                           const char* digits = kCapitalDigits) {
    uint32_t number = uint32_t(platform::TimeStampCounter() ^ platform::MonotonicMicroseconds());
    for (uint32_t attempt = 0; attempt < 64; ++attempt, number = number * 1103515245u + 12345u) {
        std::u16string name = start;
        for (int shift = 28; shift >= 16; shift -= 4) name += Char(digits[number >> shift & 0xF]);
        name += end;
        if (platform::MemberKind(name.c_str()) == platform::Member::None) return name;
    }
    return std::u16string();
}

// One reorder at work: its subfolders as the journal names them, and what it could not move.
struct Reorder {
    explicit Reorder(RunState& state) : run(state), foldersMove(platform::MovesFoldersSafely(state.folderPath)) {}
    RunState& run;
    // The file system moves a folder with its files: folders in the reorder's subfolders come back.
    const bool foldersMove;
    // The folder's subfolders that a walk goes into move too (the reorder of a walk).
    bool orderFolders = false;
    std::vector<std::u16string> folders;  // the first made first; the files are in the last
    uint32_t notMoved = 0;
    // The empty files that fill gaps in front of an entry in the way, gone at the end.
    std::vector<std::u16string> fillers;
    SyncPacer pacer{kMovesPerSyncShare};

    const std::u16string& Current() const { return folders.back(); }

    // What one of the reorder's subfolders holds: its files, and its folders where they can move.
    std::vector<std::u16string> InsideOf(const std::u16string& folder) const {
        const std::u16string mask = folder + platform::kPathSeparator + u"*.*";
        std::vector<std::u16string> names;
        for (const Member& member : Members(mask.c_str()))
            if (!member.folder || foldersMove) names.push_back(member.name);
        return names;
    }

    // What moves out of the folder: its files, and the subfolders a walk goes into when they move
    // too, in the folder's order.
    std::vector<std::u16string> Outside() const {
        std::vector<std::u16string> walked;
        if (orderFolders) walked = WalkedSubfolders(run);
        std::vector<std::u16string> names;
        for (const Member& member : Members(run.searchMask))
            if (!member.folder || std::binary_search(walked.begin(), walked.end(), member.name, NameBefore))
                names.push_back(member.name);
        return names;
    }

    // A move that reaches the medium before the moves long after it can remove anything else.
    bool Move(const std::u16string& from, const std::u16string& to) {
        if (!RenameInRun(run, from.c_str(), to.c_str())) return false;
        if (pacer.Counted()) {
            uint64_t start = platform::MonotonicMicroseconds();
            SyncRun(run);
            pacer.Synced(start, kLargestBatch);
        }
        return true;
    }

    bool Note(const JournalLine& line) { return !run.journal.open || JournalNoteOfRun(run.journal, line); }
    bool Note(Kind kind) {
        JournalLine line;
        line.kind = kind;
        return Note(line);
    }
};

// Every file of the folder goes into the reorder's subfolder (the files already there stay); a
// file that cannot move stays where it is and is reported.
void MoveOut(Reorder& reorder, const std::vector<std::u16string>& names) {
    for (const std::u16string& name : names) {
        if (reorder.Move(name, Inside(reorder.Current(), name))) continue;
        LogFailure(reorder.run, name.c_str(), u"FAILED (move into folder)", platform::LastError());
        ++reorder.notMoved;
    }
}

// An empty file of the name (free now) in the folder, or in the reorder's subfolder `inside`, named
// in the journal first (as the reorder's subfolders are), so that a stop leaves nothing the next
// run's recovery cannot tell for the program's own and take away; empty when it cannot be made.
std::u16string MakeOwnEmptyFile(Reorder& reorder, const std::u16string& name,
                                const std::u16string& inside = std::u16string()) {
    JournalLine line;
    line.kind = Kind::Subfolder;
    line.name = name;
    if (line.name.empty() || !reorder.Note(line)) return std::u16string();
    const std::u16string path = inside.empty() ? line.name : Inside(inside, line.name);
    platform::OwnedFile file(platform::CreateNewForWriting(path.c_str()));
    if (!file.IsOpen()) return std::u16string();
    platform::Close(file.Release());
    return line.name;
}

// Where the subfolder's entry stands after a gap that a name could fill, a second subfolder
// made now takes that gap, and the files move over into it. A folder is never renamed: fusefat
// loses a folder's files when it renames it. The gap is found with an empty file of the second
// folder's name, which the journal names first.
void MoveFolderToFront(Reorder& reorder) {
    const std::u16string second = MakeOwnEmptyFile(reorder, FreeOwnName());
    if (second.empty()) return;
    std::vector<std::u16string> order = AllEntries(reorder.run.searchMask);
    platform::RemoveFile(second.c_str());
    auto probeAt = std::find(order.begin(), order.end(), second);
    auto folderAt = std::find(order.begin(), order.end(), reorder.Current());
    if (probeAt > folderAt || !platform::MakeFolder(second.c_str())) return;
    const std::u16string first = reorder.Current();
    std::vector<std::u16string> names = reorder.InsideOf(first);
    for (size_t k = 0; k < names.size(); ++k) {
        if (reorder.Move(Inside(first, names[k]), Inside(second, names[k]))) continue;
        // What moved over goes back; the files stay in the first subfolder.
        for (size_t back = k; back-- > 0;) reorder.Move(Inside(second, names[back]), Inside(first, names[back]));
        platform::RemoveFolder(second.c_str());
        return;
    }
    platform::RemoveFolder(first.c_str());
    reorder.folders.push_back(second);
}

// The order the subfolder's files come back in: the wanted ones first in the order given, then
// the rest in the order the subfolder holds them.
std::vector<std::u16string> ReturnOrder(const Reorder& reorder, const std::vector<std::u16string>& wanted) {
    const std::vector<std::u16string> inside = reorder.InsideOf(reorder.Current());
    const std::unordered_set<std::u16string> present(inside.begin(), inside.end());
    std::vector<std::u16string> order;
    std::unordered_set<std::u16string> placed;
    for (const std::u16string& name : wanted)
        if (present.count(name) && placed.insert(name).second) order.push_back(name);
    for (const std::u16string& name : inside)
        if (placed.insert(name).second) order.push_back(name);
    return order;
}

// One file back from the subfolder; one that cannot come back stays there and is reported.
void MoveBackOne(Reorder& reorder, const std::u16string& name) {
    if (reorder.Move(Inside(reorder.Current(), name), name)) return;
    LogFailure(reorder.run, name.c_str(), u"FAILED (move back)", platform::LastError());
    ++reorder.notMoved;
}

// The files of the subfolder come back in their return order, with no look at the order they
// take (the subfolders of a stopped reorder, before the last one's files come back).
void MoveBack(Reorder& reorder, const std::vector<std::u16string>& wanted) {
    for (const std::u16string& name : ReturnOrder(reorder, wanted)) MoveBackOne(reorder, name);
}

// The first of `order`'s names that the folder does not hold in that order, as an index into
// *placed: the names of `order` the folder holds (the rest stayed in the subfolder); the size
// of *placed when the order is right.
size_t FirstOutOfOrder(const std::vector<std::u16string>& entries, const std::vector<std::u16string>& order,
                       std::vector<std::u16string>* placed) {
    const std::unordered_set<std::u16string> present(entries.begin(), entries.end());
    const std::unordered_set<std::u16string> wanted(order.begin(), order.end());
    placed->clear();
    for (const std::u16string& name : order)
        if (present.count(name)) placed->push_back(name);
    size_t k = 0;
    for (const std::u16string& name : entries) {
        if (!wanted.count(name)) continue;
        if (name != (*placed)[k]) return k;
        ++k;
    }
    return placed->size();
}

size_t IndexOf(const std::vector<std::u16string>& names, const std::u16string& name) {
    return size_t(std::find(names.begin(), names.end(), name) - names.begin());
}

// A filler of the reorder's, or one of its subfolders.
bool IsFiller(const Reorder& reorder, const std::u16string& name) {
    return IndexOf(reorder.fillers, name) < reorder.fillers.size();
}
bool IsOwnSubfolder(const Reorder& reorder, const std::u16string& name) {
    return IndexOf(reorder.folders, name) < reorder.folders.size();
}

// The entry that stays in the folder (the journal, a subfolder that does not move) and stood in
// the way of the name after `before` (none: of the first name): the first one after it that
// is not among the names moved back and not a filler; empty when there is none.
std::u16string EntryInTheWay(const Reorder& reorder, const std::vector<std::u16string>& entries,
                             const std::vector<std::u16string>& order, const std::u16string* before) {
    const std::unordered_set<std::u16string> passed(order.begin(), order.end());
    for (size_t k = before ? IndexOf(entries, *before) + 1 : 0; k < entries.size(); ++k) {
        const std::u16string& name = entries[k];
        if (name == u"." || name == u".." || passed.count(name) || IsFiller(reorder, name)) continue;
        // The reorder's own subfolder stands at the front, before the first name's place.
        if (!before && IsOwnSubfolder(reorder, name)) continue;
        return name;
    }
    return std::u16string();
}

// Fills the gaps in front of `inTheWay` with empty files of the program's own until one lands
// after it (that one goes again: the free room after it is what the names are to take).
void FillGapsBefore(Reorder& reorder, const std::u16string& inTheWay) {
    for (uint32_t k = 0; k < kMostFillers; ++k) {
        // Made in the subfolder and moved in, a filler takes its place as the names coming back
        // do (through FUSE, fusefat puts a new file at the end, a moved one in the first gap).
        const std::u16string filler =
            MakeOwnEmptyFile(reorder, FreeOwnName(kFillerNameStart, kFillerNameEnd, kSmallDigits), reorder.Current());
        if (filler.empty()) return;
        const std::u16string made = Inside(reorder.Current(), filler);
        if (!reorder.Move(made, filler)) {
            platform::RemoveFile(made.c_str());
            return;
        }
        const std::vector<std::u16string> entries = AllEntries(reorder.run.searchMask);
        const size_t wayAt = IndexOf(entries, inTheWay);
        if (wayAt == entries.size() || IndexOf(entries, filler) > wayAt) {
            platform::RemoveFile(filler.c_str());
            return;
        }
        reorder.fillers.push_back(filler);
    }
}

// The entries that stay in the folder (the journal, a subfolder that does not move) with one of
// the names back after them: the gap in front of each is no place for the names still to come.
// (The names still to come are in the subfolder, not among the entries.)
std::vector<std::u16string> PassedEntries(const Reorder& reorder, const std::vector<std::u16string>& entries,
                                          const std::vector<std::u16string>& back) {
    const std::unordered_set<std::u16string> moved(back.begin(), back.end());
    std::vector<std::u16string> passed, before;
    for (const std::u16string& name : entries) {
        if (moved.count(name)) {
            passed.insert(passed.end(), before.begin(), before.end());
            before.clear();
        } else if (name != u"." && name != u".." && !IsFiller(reorder, name) && !IsOwnSubfolder(reorder, name)) {
            before.push_back(name);
        }
    }
    return passed;
}

// The files of the subfolder come back in their return order. A FAT driver puts each name into
// the first gap it fits; where an entry that stays in the folder (the journal above all) stands
// among the places the names take, a long name passes the gap in front of it, and a later,
// shorter one would take that gap, out of order. So every few moves the reorder looks at the
// order: the gap in front of an entry a name has passed is filled, and the names from the first
// one out of order on go into the subfolder again and come back after it. The fillers go at the
// end. The looks stop once a file could not come back (it is the next run's to bring back).
void MoveBackInOrder(Reorder& reorder, const std::vector<std::u16string>& wanted) {
    const std::vector<std::u16string> order = ReturnOrder(reorder, wanted);
    std::unordered_set<std::u16string> filled;
    uint32_t putRight = 0;
    size_t next = 0;
    while (next < order.size()) {
        const size_t end = std::min(order.size(), next + kMovesBetweenLooks);
        for (; next < end; ++next) MoveBackOne(reorder, order[next]);
        if (reorder.notMoved != 0 || putRight >= kMostPutsRight) continue;
        const std::vector<std::u16string> back(order.begin(), order.begin() + ptrdiff_t(end));
        std::vector<std::u16string> entries = AllEntries(reorder.run.searchMask);
        bool fills = false;
        for (const std::u16string& passed : PassedEntries(reorder, entries, back))
            if (filled.insert(passed).second) {
                FillGapsBefore(reorder, passed);
                fills = true;
            }
        if (fills) entries = AllEntries(reorder.run.searchMask);
        std::vector<std::u16string> placed;
        const size_t first = FirstOutOfOrder(entries, back, &placed);
        if (first == placed.size()) continue;
        if (placed.size() != back.size()) {
            putRight = kMostPutsRight;  // a name back is not in the listing as it was moved
            continue;
        }
        ++putRight;
        const std::u16string inTheWay = EntryInTheWay(reorder, entries, back, first ? &placed[first - 1] : nullptr);
        size_t out = first;
        while (out < end && reorder.Move(order[out], Inside(reorder.Current(), order[out]))) ++out;
        if (out < end) {
            // One stays where it is: what went out comes back, and the order is left as it is.
            for (size_t k = first; k < out; ++k) MoveBackOne(reorder, order[k]);
            putRight = kMostPutsRight;
            continue;
        }
        if (!inTheWay.empty()) FillGapsBefore(reorder, inTheWay);
        next = first;
    }
}

// True when a subfolder of the reorder is still there (with files it could not bring back).
bool LeftInSubfolders(const Reorder& reorder) {
    for (const std::u16string& folder : reorder.folders)
        if (platform::MemberKind(folder.c_str()) == platform::Member::Folder) return true;
    return false;
}

// The reorder from its subfolder on: out, to the front, back, and the subfolders gone. Done
// (written to the journal) when nothing of it is left in a subfolder.
ReorderOutcome Carry(Reorder& reorder, const std::vector<std::u16string>& wanted) {
    MoveOut(reorder, reorder.Outside());
    MoveFolderToFront(reorder);
    MoveBackInOrder(reorder, wanted);
    bool left = false;
    for (const std::u16string& filler : reorder.fillers)
        if (!platform::RemoveFile(filler.c_str())) left = true;
    for (const std::u16string& folder : reorder.folders)
        if (platform::MemberKind(folder.c_str()) == platform::Member::Folder) platform::RemoveFolder(folder.c_str());
    left = LeftInSubfolders(reorder) || left;
    SyncRun(reorder.run);
    if (!left) reorder.Note(Kind::Reordered);
    return reorder.notMoved == 0 && !left ? ReorderOutcome::Done : ReorderOutcome::Failed;
}

// A new reorder: its subfolder named in the journal first, then made.
ReorderOutcome Begin(Reorder& reorder, const char* order, const std::vector<std::u16string>& wanted) {
    JournalLine line;
    line.kind = Kind::Reorder;
    line.name = FreeOwnName();
    line.word = order;
    line.mark = reorder.run.journal.mark;
    line.folders = reorder.orderFolders;
    if (line.name.empty()) platform::SetLastError(platform::kErrorNameTaken);
    if (line.name.empty() || !reorder.Note(line) || !platform::MakeFolder(line.name.c_str())) {
        LogFailure(reorder.run, line.name.empty() ? kNumberedNameStart : line.name.c_str(), u"FAILED (make folder)",
                   platform::LastError());
        if (!line.name.empty()) reorder.Note(Kind::Reordered);
        return ReorderOutcome::Failed;
    }
    reorder.folders.push_back(line.name);
    return Carry(reorder, wanted);
}

// The order a preview shows; its first `folders` names are subfolders, shown with the separator.
void ShowOrder(RunState& run, const std::vector<std::u16string>& order, size_t folders) {
    LogLine(run, u"Entry order to be written:");
    for (size_t k = 0; k < order.size(); ++k)
        LogLine(run, (u"  " + order[k] + (k < folders ? std::u16string(1, platform::kPathSeparator) : u"")).c_str());
}

// A name of the program's own form: the start, four hex digits and the end.
bool IsOwnName(const std::u16string& name, const Char* start, const Char* end, const char* digits) {
    const std::u16string head(start), tail(end);
    if (name.size() != head.size() + 4 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(head.size() + 4, tail.size(), tail) != 0)
        return false;
    for (size_t k = head.size(); k < head.size() + 4; ++k)
        if (name[k] == 0 || name[k] > 0x7F || !std::strchr(digits, int(name[k]))) return false;
    return true;
}

bool IsNumberedName(const std::u16string& name) { return IsOwnName(name, kNumberedNameStart, u"", kCapitalDigits); }
bool IsFillerName(const std::u16string& name) {
    return IsOwnName(name, kFillerNameStart, kFillerNameEnd, kSmallDigits);
}

// The music files a reorder moves, wherever they are now, with their times.
std::vector<FinalEntry> MusicNow(RunState& run, const std::vector<std::u16string>& folders) {
    std::vector<FinalEntry> music;
    auto add = [&](const std::u16string& path, const std::u16string& name) {
        if (!IsListedName(run, name.c_str())) return;
        platform::FileState state{};
        platform::ReadFileState(path.c_str(), &state);
        music.push_back(FinalEntry{name, state.write});
    };
    for (const std::u16string& name : Files(run.searchMask)) add(name, name);
    for (const std::u16string& folder : folders) {
        std::u16string mask = Inside(folder, u"*.*");
        for (const std::u16string& name : Files(mask.c_str())) add(Inside(folder, name), name);
    }
    return music;
}

// A stopped reorder's leftovers in the folder and its subfolders (leftovers.h, rule 2).
void DropReservations(RunState& run, const std::string& mark, const std::vector<std::u16string>& folders) {
    NamePlaces places;
    for (const std::u16string& name : Files(run.searchMask)) places[name].push_back(name);
    for (const std::u16string& folder : folders) {
        if (!IsNumberedName(folder) || platform::MemberKind(folder.c_str()) != platform::Member::Folder) continue;
        std::u16string mask = Inside(folder, u"*.*");
        for (const std::u16string& name : Files(mask.c_str())) places[name].push_back(Inside(folder, name));
    }
    DropReorderLeftovers(places, mark);
}

std::vector<std::u16string> Names(std::vector<FinalEntry> entries, bool byTime) {
    std::stable_sort(entries.begin(), entries.end(), byTime ? ByTime : ByName);
    std::vector<std::u16string> names;
    for (const FinalEntry& entry : entries) names.push_back(entry.name);
    return names;
}

}  // namespace

std::vector<JournalLine> FolderOrder(const RunState& run, bool withFolders) {
    std::vector<std::u16string> walked;
    if (withFolders) walked = WalkedSubfolders(run);
    std::vector<JournalLine> entries;
    for (const Member& member : Members(run.searchMask)) {
        if (member.folder && !std::binary_search(walked.begin(), walked.end(), member.name, NameBefore)) continue;
        JournalLine entry;
        entry.kind = Kind::Entry;
        entry.name = member.name;
        entry.folders = member.folder;
        entries.push_back(entry);
    }
    return entries;
}

bool OrdersSubfolders(const RunState& run, const Char* folderPath) {
    return run.settings.reorder && run.settings.reorderFolders && platform::KeepsEntryOrder(folderPath) &&
           platform::MovesFoldersSafely(folderPath) && !WalkedSubfolders(run).empty();
}

ReorderOutcome ReorderFolder(RunState& run, const Char* folderPath, bool byTime, uint32_t* notMoved, bool* foldersLeft) {
    std::vector<std::u16string> order = Names(run.finalEntries, byTime);
    if (!platform::KeepsEntryOrder(folderPath)) return ReorderOutcome::NoOrderKept;
    Reorder reorder(run);
    std::vector<std::u16string> folders;
    if (run.settings.reorderFolders) folders = WalkedSubfolders(run);
    if (!folders.empty() && !reorder.foldersMove) {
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
    ReorderOutcome outcome = Begin(reorder, byTime ? "times" : "names", order);
    *notMoved = reorder.notMoved;
    return outcome;
}

ReorderOutcome RestoreOrder(RunState& run, const std::vector<std::u16string>& order, bool withFolders, uint32_t* notMoved,
                            bool* left) {
    Reorder reorder(run);
    reorder.orderFolders = withFolders && reorder.foldersMove;
    ReorderOutcome outcome = Begin(reorder, "original", order);
    *notMoved = reorder.notMoved;
    *left = LeftInSubfolders(reorder);
    return outcome;
}

uint32_t FinishReorder(RunState& run, const JournalTail& tail, const std::vector<std::u16string>& original,
                       bool* finished) {
    *finished = true;
    Reorder reorder(run);
    DropReservations(run, tail.reorder.mark, tail.subfolders);
    for (const std::u16string& name : tail.subfolders) {
        const bool filler = IsFillerName(name);
        if (!filler && !IsNumberedName(name)) continue;
        if (IsLeftProbe(name.c_str())) platform::RemoveFile(name.c_str());
        if (!filler && platform::MemberKind(name.c_str()) == platform::Member::Folder) reorder.folders.push_back(name);
    }
    // A filler a stop left in a subfolder before it moved into the folder.
    for (const std::u16string& folder : reorder.folders)
        for (const std::u16string& name : tail.subfolders) {
            const std::u16string path = Inside(folder, name);
            if (IsFillerName(name) && IsLeftProbe(path.c_str())) platform::RemoveFile(path.c_str());
        }
    if (reorder.folders.empty()) {
        // Nothing of the reorder is left: it never began, or only its last line is missing.
        reorder.Note(Kind::Reordered);
        return 0;
    }
    uint32_t count = 0;
    for (const std::u16string& folder : reorder.folders) {
        std::u16string mask = Inside(folder, u"*.*");
        count += uint32_t(Files(mask.c_str()).size());
    }
    reorder.orderFolders = tail.reorder.folders && reorder.foldersMove;
    std::vector<FinalEntry> music = MusicNow(run, reorder.folders);
    std::vector<std::u16string> wanted =
        tail.reorder.word == "original" ? original : Names(std::move(music), tail.reorder.word == "times");
    if (tail.reorder.word != "original" && reorder.orderFolders) {
        // The subfolders first, in the order of their names, wherever they are now.
        std::vector<std::u16string> folders = WalkedSubfolders(run);
        for (const std::u16string& folder : reorder.folders) {
            const std::u16string mask = Inside(folder, u"*.*");
            for (const Member& member : Members(mask.c_str()))
                if (member.folder) folders.push_back(member.name);
        }
        std::sort(folders.begin(), folders.end(), NameBefore);
        wanted.insert(wanted.begin(), folders.begin(), folders.end());
    }
    // The files of every subfolder but the last go back to the folder first; then the reorder
    // goes on from the last as it would have.
    while (reorder.folders.size() > 1) {
        Reorder first(run);
        first.folders.push_back(reorder.folders.front());
        MoveBack(first, {});
        platform::RemoveFolder(reorder.folders.front().c_str());
        reorder.folders.erase(reorder.folders.begin());
    }
    // Its moves' reservations hold the mark the journal named for it, so that a stop now leaves
    // nothing the next run cannot tell for the program's own either.
    platform::UseReservationMark(tail.reorder.mark.c_str());
    Carry(reorder, wanted);
    platform::UseReservationMark(run.journal.mark.c_str());
    *finished = !LeftInSubfolders(reorder);
    return count;
}
