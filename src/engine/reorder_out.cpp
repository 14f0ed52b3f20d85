// The names a reorder takes out of the folder: its subfolders renamed within it, where the file
// system only renames folders safely there; its music files (and the subfolders where they
// move whole) into the reorder's subfolder, each recorded first; and, where that subfolder does
// not stand at the folder's front, over into a second one that does. Where a name's entries
// form a set that a torn write hides the rest of the folder behind (exFAT), the subfolders'
// sets are laid out so that none is ever torn.
#include <algorithm>

#include "journal/own_names.h"
#include "engine/reorder_state.h"
#include "engine/run_report.h"
#include "text/utf16.h"

namespace {

using Kind = JournalLine::Kind;

// exFAT keeps a name in a file entry, a stream entry and a name entry for every 15 units.
uint32_t SetEntries(const std::u16string& name) { return 2 + uint32_t((name.size() + 14) / 15); }

// One step of a stretch of moves out: a name into the subfolder, or a padding file made there
// (written out at once where it begins a cluster the subfolder grows by, before a name lands).
struct Step {
    enum class Kind { Move, Pad, PadAndSync } kind;
    std::u16string name;
};

// A padding file's name of `entries` entries (3 to 5), free in the subfolder: "korv", four hex
// digits, dashes, ".tmp". Empty when none is found.
std::u16string PaddingName(const Reorder& reorder, const std::u16string& folder, uint32_t entries,
                           const std::vector<std::u16string>& chosen) {
    // 12 units take 3 entries, 16 take 4, 31 take 5.
    const size_t dashes = entries <= 3 ? 0 : entries == 4 ? 4 : 19;
    for (uint32_t attempt = 0; attempt < 16; ++attempt) {
        std::u16string name = FreeOwnName(kFillerNameStart, kFillerNameEnd, true, chosen);
        if (name.empty()) return name;
        name.insert(name.size() - 4, dashes, u'-');
        if (platform::MemberKind(Inside(folder, name).c_str()) == platform::Member::None &&
            std::find(reorder.paddings.begin(), reorder.paddings.end(), Inside(folder, name)) == reorder.paddings.end())
            return name;
    }
    return std::u16string();
}

// The steps that take `names` into the subfolder, its sets kept within the units a set is
// written in and a cluster it grows by begun with a padding file made and synced first. The
// subfolder is the reorder's own, so far only taken into: its entries follow one another.
std::vector<Step> LayOut(Reorder& reorder, const std::u16string& folder, const std::vector<std::u16string>& names) {
    std::vector<Step> steps;
    auto taken = reorder.taken.find(folder);
    if (reorder.sets.unit == 0 || taken == reorder.taken.end()) {
        for (const std::u16string& name : names) steps.push_back(Step{Step::Kind::Move, name});
        return steps;
    }
    const uint32_t unit = reorder.sets.unit / reorder.sets.entry;
    const uint32_t cluster = reorder.sets.cluster / reorder.sets.entry;
    uint32_t& at = taken->second;
    std::vector<std::u16string> chosen;
    auto pad = [&](uint32_t entries, Step::Kind kind) {
        const std::u16string name = PaddingName(reorder, folder, entries, chosen);
        if (name.empty()) return false;
        chosen.push_back(name);
        steps.push_back(Step{kind, name});
        at += entries;
        return true;
    };
    for (const std::u16string& name : names) {
        const uint32_t entries = SetEntries(name);
        bool placed = entries > unit;  // a set longer than a unit cannot be kept within one
        while (!placed) {
            if (at > 0 && at % cluster == 0) {
                // A cluster the subfolder grows by: a padding file first, synced.
                if (!pad(3, Step::Kind::PadAndSync)) break;
                continue;
            }
            const uint32_t room = unit - at % unit;
            // The rest of the unit, filled where the set would cross its end or leave a room no
            // set fits (one or two entries).
            if (entries > room || room - entries == 1 || room - entries == 2) {
                uint32_t left = room;
                while (left > 0) {
                    // Pieces of three to five entries; the room left is never one or two.
                    const uint32_t piece = left <= 5 ? left : left == 6 ? 3 : left == 7 ? 4 : 5;
                    if (!pad(piece, Step::Kind::Pad)) break;
                    left -= piece;
                }
                if (left > 0) break;
                continue;
            }
            placed = true;
        }
        steps.push_back(Step{Step::Kind::Move, name});
        at += entries;
    }
    return steps;
}

// The steps of one stretch, their lines in the journal first and made durable together (the
// moves before them with it); false when the journal cannot take them.
bool Record(Reorder& reorder, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        JournalLine line;
        if (step.kind == Step::Kind::Move) {
            line.kind = Kind::Out;
            line.name = step.name;
            line.folders = platform::MemberKind(step.name.c_str()) == platform::Member::Folder;
        } else {
            line.kind = Kind::Subfolder;
            line.name = step.name;
        }
        if (!reorder.NoteLater(line)) return false;
    }
    const uint64_t start = platform::MonotonicMicroseconds();
    const bool synced = SyncRun(reorder.run);
    reorder.pacer.Synced(start, kLargestBatch);
    return synced;
}

// A padding file of the step in the subfolder.
void MakePadding(Reorder& reorder, const std::u16string& folder, const Step& step) {
    const std::u16string path = Inside(folder, step.name);
    platform::OwnedFile file(platform::CreateNewEmpty(path.c_str()));
    if (!file.IsOpen()) return;
    reorder.paddings.push_back(path);
    // The cluster the subfolder grew by, with the padding file first in it, goes out before a
    // name lands there; its new size is the one a later move compares with.
    if (step.kind == Step::Kind::PadAndSync) WriteOutRun(reorder.run, folder.c_str());
}

}  // namespace

void DropPaddings(Reorder& reorder, const std::u16string& folder) {
    const std::u16string in = folder + platform::kPathSeparator;
    for (auto padding = reorder.paddings.begin(); padding != reorder.paddings.end();) {
        if (padding->compare(0, in.size(), in) == 0 && platform::RemoveFile(padding->c_str()))
            padding = reorder.paddings.erase(padding);
        else
            ++padding;
    }
}

void SetAside(Reorder& reorder, const std::vector<std::u16string>& subfolders) {
    // A long name (130 units, eleven slots), which takes a gap at the folder's end, not one at
    // its front that the names coming back are to fill.
    const std::u16string tail(117, u'-');
    std::vector<std::u16string> temps;
    for (const std::u16string& name : subfolders) {
        JournalLine line;
        line.kind = Kind::Aside;
        line.name = name;
        line.newName = FreeOwnName(kNumberedNameStart, tail.c_str(), false, temps);
        if (line.newName.empty() || !reorder.NoteLater(line)) break;
        temps.push_back(line.newName);
    }
    if (temps.empty() || !SyncRun(reorder.run)) return;
    for (size_t k = 0; k < temps.size(); ++k) {
        if (StopAsked(reorder.run)) {
            reorder.stopped = true;
            return;
        }
        if (reorder.Rename(subfolders[k], temps[k])) {
            reorder.aside[subfolders[k]] = temps[k];
            continue;
        }
        LogFailure(reorder.run, subfolders[k].c_str(), u"FAILED (set folder aside)", platform::LastError());
        ++reorder.notMoved;
    }
}

void MoveOut(Reorder& reorder, const std::vector<std::u16string>& names) {
    size_t next = 0;
    while (next < names.size()) {
        if (StopAsked(reorder.run)) {
            reorder.stopped = true;
            return;
        }
        const size_t end = std::min(names.size(), next + reorder.pacer.limit);
        const std::vector<std::u16string> stretch(names.begin() + ptrdiff_t(next), names.begin() + ptrdiff_t(end));
        const std::vector<Step> steps = LayOut(reorder, reorder.Current(), stretch);
        if (reorder.recordMoves && !Record(reorder, steps)) {
            // What cannot be recorded does not move: those files keep their places.
            for (size_t k = next; k < names.size(); ++k)
                LogFailure(reorder.run, names[k].c_str(), u"FAILED (write journal)", platform::LastError());
            reorder.notMoved += uint32_t(names.size() - next);
            return;
        }
        for (const Step& step : steps) {
            if (step.kind != Step::Kind::Move) {
                MakePadding(reorder, reorder.Current(), step);
                continue;
            }
            if (reorder.Rename(step.name, Inside(reorder.Current(), step.name))) continue;
            LogFailure(reorder.run, step.name.c_str(), u"FAILED (move into folder)", platform::LastError());
            ++reorder.notMoved;
        }
        next = end;
    }
}

// Where the subfolder's entry stands after a gap that a name could fill, a second subfolder
// made now takes that gap, and the files move over into it. A folder is never renamed: fusefat
// loses a folder's files when it renames it. The gap is found with an empty file of the second
// folder's name, which the journal names first.
void MoveFolderToFront(Reorder& reorder) {
    const std::u16string second = MakeOwnEmptyFile(reorder, FreeOwnName(kNumberedNameStart, u"", false));
    if (second.empty()) return;
    std::vector<std::u16string> order = AllEntries(reorder.run.searchMask);
    platform::RemoveFile(second.c_str());
    auto probeAt = std::find(order.begin(), order.end(), second);
    auto folderAt = std::find(order.begin(), order.end(), reorder.Current());
    if (probeAt > folderAt || !platform::MakeFolder(second.c_str())) return;
    const std::u16string first = reorder.Current();
    if (reorder.sets.unit != 0) reorder.taken[second] = 0;
    std::vector<Step> steps = LayOut(reorder, second, reorder.InsideOf(first));
    // The padding files' names are in the journal before they are made; where they cannot be,
    // the names go over without them.
    std::vector<Step> paddings;
    for (const Step& step : steps)
        if (step.kind != Step::Kind::Move) paddings.push_back(step);
    const bool padded = paddings.empty() || Record(reorder, paddings);
    std::vector<std::u16string> moved;
    for (const Step& step : steps) {
        if (step.kind != Step::Kind::Move) {
            if (padded) MakePadding(reorder, second, step);
            continue;
        }
        if (reorder.Move(Inside(first, step.name), Inside(second, step.name))) {
            moved.push_back(step.name);
            continue;
        }
        // What moved over goes back; the files stay in the first subfolder.
        for (size_t back = moved.size(); back-- > 0;) reorder.Move(Inside(second, moved[back]), Inside(first, moved[back]));
        DropPaddings(reorder, second);
        platform::RemoveFolder(second.c_str());
        reorder.taken.erase(second);
        return;
    }
    DropPaddings(reorder, first);
    platform::RemoveFolder(first.c_str());
    reorder.taken.erase(first);
    reorder.folders.push_back(second);
}
