#include "engine/reorder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/leftovers.h"
#include "engine/own_names.h"
#include "engine/reorder_state.h"
#include "engine/run_report.h"
#include "engine/subfolders.h"

namespace {

using Kind = JournalLine::Kind;

// The syncs of a reorder take at most an eighth of its moves' time.
constexpr uint32_t kMovesPerSyncShare = 8;

bool IsJournal(const std::u16string& name) { return name == kJournalName || name == kJournalCopyName; }

// The files alone.
std::vector<std::u16string> Files(const Char* mask) {
    std::vector<std::u16string> names;
    for (const FolderMember& member : Members(mask))
        if (!member.folder) names.push_back(member.name);
    return names;
}

bool ByName(const FinalEntry& a, const FinalEntry& b) { return NameBefore(a.name, b.name); }

bool ByTime(const FinalEntry& a, const FinalEntry& b) {
    if (a.time.seconds != b.time.seconds) return a.time.seconds < b.time.seconds;
    if (a.time.nanoseconds != b.time.nanoseconds) return a.time.nanoseconds < b.time.nanoseconds;
    return ByName(a, b);
}

constexpr char kCapitalDigits[] = "0123456789ABCDEF";
constexpr char kSmallDigits[] = "0123456789abcdef";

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

// The order a preview shows; its first `folders` names are subfolders, shown with the separator.
void ShowOrder(RunState& run, const std::vector<std::u16string>& order, size_t folders) {
    LogLine(run, u"Entry order to be written:");
    for (size_t k = 0; k < order.size(); ++k)
        LogLine(run, (u"  " + order[k] + (k < folders ? std::u16string(1, platform::kPathSeparator) : u"")).c_str());
}

// A name of the program's own form: the start, four hex digits, any of the dashes given (a
// padding file's), and the end.
bool IsOwnName(const std::u16string& name, const Char* start, const Char* end, const char* digits, bool dashes) {
    const std::u16string head(start), tail(end);
    if (name.size() < head.size() + 4 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    for (size_t k = head.size(); k < head.size() + 4; ++k)
        if (name[k] == 0 || name[k] > 0x7F || !std::strchr(digits, int(name[k]))) return false;
    for (size_t k = head.size() + 4; k < name.size() - tail.size(); ++k)
        if (!dashes || name[k] != u'-') return false;
    return true;
}

// The music files a reorder moves, wherever they are now, with their times.
std::vector<FinalEntry> MusicNow(Reorder& reorder) {
    RunState& run = reorder.run;
    std::vector<FinalEntry> music;
    auto add = [&](const std::u16string& path, const std::u16string& name) {
        if (!IsListedName(run, name.c_str())) return;
        platform::FileState state{};
        platform::ReadFileState(path.c_str(), &state);
        music.push_back(FinalEntry{name, state.write});
    };
    for (const std::u16string& name : Files(run.searchMask)) add(name, name);
    for (const std::u16string& folder : reorder.folders)
        for (const std::u16string& name : reorder.InsideOf(folder)) add(Inside(folder, name), name);
    return music;
}

// A stopped reorder's leftovers in the folder and its subfolders (leftovers.h, rule 2).
void DropReservations(Reorder& reorder, const std::string& mark, const std::vector<std::u16string>& folders) {
    NamePlaces places;
    for (const std::u16string& name : Files(reorder.run.searchMask)) places[name].push_back(name);
    for (const std::u16string& folder : folders) {
        if (!IsNumberedName(folder) || platform::MemberKind(folder.c_str()) != platform::Member::Folder) continue;
        std::u16string mask = Inside(folder, u"*.*");
        for (const std::u16string& name : Files(mask.c_str())) places[name].push_back(Inside(folder, name));
    }
    // The kernel's drivers rename without reservations; through FUSE the moves reserve names.
    DropReorderLeftovers(places, mark, reorder.records, reorder.folderMoves == platform::FolderMoves::Never);
}

std::vector<std::u16string> Names(std::vector<FinalEntry> entries, bool byTime) {
    std::stable_sort(entries.begin(), entries.end(), byTime ? ByTime : ByName);
    std::vector<std::u16string> names;
    for (const FinalEntry& entry : entries) names.push_back(entry.name);
    return names;
}

}  // namespace

// ---- what reorder_state.h declares ----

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

bool Reorder::Note(const JournalLine& line) { return !run.journal.open || JournalNoteOfRun(run.journal, line); }
bool Reorder::Note(Kind kind) {
    JournalLine line;
    line.kind = kind;
    return Note(line);
}
bool Reorder::NoteLater(const JournalLine& line) {
    if (line.kind == Kind::Out) (line.folders ? records.folders : records.files).insert(line.name);
    return !run.journal.open || JournalNote(run.journal, line, false);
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

std::u16string FreeOwnName(const Char* start, const Char* end, bool smallDigits, const std::vector<std::u16string>& chosen) {
    const char* digits = smallDigits ? kSmallDigits : kCapitalDigits;
    uint32_t number = uint32_t(platform::TimeStampCounter() ^ platform::MonotonicMicroseconds());
    for (uint32_t attempt = 0; attempt < 64; ++attempt, number = number * 1103515245u + 12345u) {
        std::u16string name = start;
        for (int shift = 28; shift >= 16; shift -= 4) name += Char(digits[number >> shift & 0xF]);
        name += end;
        if (std::find(chosen.begin(), chosen.end(), name) == chosen.end() &&
            platform::MemberKind(name.c_str()) == platform::Member::None)
            return name;
    }
    return std::u16string();
}

bool IsNumberedName(const std::u16string& name) {
    return IsOwnName(name, kNumberedNameStart, u"", kCapitalDigits, true);
}
bool IsFillerName(const std::u16string& name) {
    return IsOwnName(name, kFillerNameStart, kFillerNameEnd, kSmallDigits, true) ||
           IsOwnName(name, kGapFillerNameStart, kGapFillerNameEnd, kCapitalDigits, false);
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

// ---- reorder.h ----

std::vector<JournalLine> FolderOrder(const RunState& run, bool withFolders) {
    std::vector<std::u16string> walked;
    if (withFolders) walked = WalkedSubfolders(run);
    std::vector<JournalLine> entries;
    for (const FolderMember& member : Members(run.searchMask)) {
        if (member.folder && !std::binary_search(walked.begin(), walked.end(), member.name, NameBefore)) continue;
        JournalLine entry;
        entry.kind = Kind::Entry;
        entry.name = member.name;
        entry.folders = member.folder;
        entries.push_back(entry);
    }
    return entries;
}

bool OrdersSubfolders(const RunState& run) {
    return run.settings.reorder && run.settings.reorderFolders && platform::KeepsEntryOrder(run.folder) &&
           platform::HowFoldersMove(run.folder) != platform::FolderMoves::Never && !WalkedSubfolders(run).empty();
}

ReorderOutcome ReorderFolder(RunState& run, bool byTime, uint32_t* notMoved, bool* foldersLeft) {
    std::vector<std::u16string> order = Names(run.finalEntries, byTime);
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
    ReorderOutcome outcome = Begin(reorder, byTime ? "times" : "names", order);
    *notMoved = reorder.notMoved;
    return outcome;
}

ReorderOutcome RestoreOrder(RunState& run, const std::vector<std::u16string>& order, bool withFolders, uint32_t* notMoved,
                            bool* left) {
    Reorder reorder(run);
    reorder.orderFolders = withFolders && reorder.folderMoves != platform::FolderMoves::Never;
    ReorderOutcome outcome = Begin(reorder, "original", order);
    *notMoved = reorder.notMoved;
    *left = LeftOut(reorder);
    return outcome;
}

uint32_t FinishReorder(RunState& run, const JournalTail& tail, const std::vector<std::u16string>& original,
                       bool* finished) {
    *finished = true;
    Reorder reorder(run);
    // No reorder of the program's runs where the file system keeps no entry order: a journal
    // that says one began there moves nothing (leftovers.h).
    if (!platform::KeepsEntryOrder(run.folder)) {
        reorder.Note(Kind::Reordered);
        return 0;
    }
    reorder.recovering = true;
    reorder.records.recorded = tail.reorder.moves;
    for (const JournalLine& line : tail.moves) {
        if (line.kind == Kind::Out) (line.folders ? reorder.records.folders : reorder.records.files).insert(line.name);
        else if (line.kind == Kind::Aside && MayComeBackAside(line.newName, IsNumberedName(line.newName)))
            reorder.aside[line.name] = line.newName;
    }
    DropReservations(reorder, tail.reorder.mark, tail.subfolders);
    for (const std::u16string& name : tail.subfolders) {
        const bool filler = IsFillerName(name);
        if (!filler && !IsNumberedName(name)) continue;
        if (IsLeftProbe(name.c_str())) platform::RemoveFile(name.c_str());
        if (!filler && platform::MemberKind(name.c_str()) == platform::Member::Folder) reorder.folders.push_back(name);
    }
    // A filler or padding file a stop left in a subfolder.
    for (const std::u16string& folder : reorder.folders)
        for (const std::u16string& name : tail.subfolders) {
            const std::u16string path = Inside(folder, name);
            if (IsFillerName(name) && IsLeftProbe(path.c_str())) platform::RemoveFile(path.c_str());
        }
    if (reorder.folders.empty() && reorder.aside.empty()) {
        // Nothing of the reorder is left: it never began, or only its last line is missing.
        reorder.Note(Kind::Reordered);
        return 0;
    }
    // The names come back through a subfolder of the reorder's: where none is left (all that is
    // out are folders set aside), a new one, named in the journal first.
    if (reorder.folders.empty()) {
        const std::u16string made = FreeOwnName(kNumberedNameStart, u"", false);
        JournalLine line;
        line.kind = Kind::Subfolder;
        line.name = made;
        if (made.empty() || !reorder.Note(line) || !platform::MakeFolder(made.c_str())) {
            reorder.Note(Kind::Reordered);
            return 0;
        }
        reorder.folders.push_back(made);
    }
    uint32_t count = uint32_t(reorder.aside.size());
    for (const std::u16string& folder : reorder.folders) count += uint32_t(reorder.InsideOf(folder).size());
    reorder.orderFolders = tail.reorder.folders && reorder.folderMoves != platform::FolderMoves::Never;
    std::vector<std::u16string> wanted =
        tail.reorder.word == "original" ? original : Names(MusicNow(reorder), tail.reorder.word == "times");
    if (tail.reorder.word != "original" && reorder.orderFolders) {
        // The subfolders first, in the order of their names, wherever they are now.
        std::vector<std::u16string> folders = WalkedSubfolders(run);
        for (const auto& aside : reorder.aside) folders.push_back(aside.first);
        for (const std::u16string& folder : reorder.folders) {
            const std::u16string mask = Inside(folder, u"*.*");
            for (const FolderMember& member : Members(mask.c_str()))
                if (member.folder && reorder.records.folders.count(member.name)) folders.push_back(member.name);
        }
        std::sort(folders.begin(), folders.end(), NameBefore);
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        wanted.insert(wanted.begin(), folders.begin(), folders.end());
    }
    // What every subfolder but the last holds goes back to the folder first; then the reorder
    // goes on from the last as it would have.
    std::vector<std::u16string> earlier(reorder.folders.begin(), reorder.folders.end() - 1);
    reorder.folders.erase(reorder.folders.begin(), reorder.folders.end() - 1);
    for (const std::u16string& folder : earlier) {
        Reorder first(run);
        first.recovering = true;
        first.records = reorder.records;
        first.folders.push_back(folder);
        MoveBack(first, {});
        platform::RemoveFolder(folder.c_str());
    }
    // Its moves' reservations hold the mark the journal named for it, so that a stop now leaves
    // nothing the next run cannot tell for the program's own either.
    platform::UseReservationMark(tail.reorder.mark.c_str());
    Carry(reorder, wanted);
    platform::UseReservationMark(run.journal.mark.c_str());
    SayLeftAlone(reorder, earlier);
    return count;
}
