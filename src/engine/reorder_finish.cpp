// The reorder a stop cut short, finished by the next run that changes the folder: the stopped
// reorder's leftovers go (leftovers.h), what its subfolders hold and what it set aside comes
// back, and the folder is written in the order the reorder was to give.
#include <algorithm>

#include "engine/reorder.h"
#include "engine/reorder_state.h"
#include "engine/run_report.h"
#include "engine/subfolders.h"
#include "journal/leftovers.h"

namespace {

using Kind = JournalLine::Kind;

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

}  // namespace

uint32_t FinishReorder(RunState& run, const LastRun& tail, const std::vector<std::u16string>& original,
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
    const std::vector<std::u16string> wanted = OrderToFinish(reorder, tail, original);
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
