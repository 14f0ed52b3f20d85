// The names a reorder brings back into the folder, in their order: from its subfolder, or from
// under the names of the program's own they were set aside under. A FAT driver puts each name
// into the first gap it fits, so the reorder looks at the order as names come back, fills the
// gaps in front of entries that stay, and sends names out again where one came out of order.
// A name that cannot come back (taken since, or no room left in a root of fixed size) comes
// back under a short free name of the program's choosing, so that no song stays hidden.
#include <algorithm>
#include <unordered_set>

#include "journal/own_names.h"
#include "engine/reorder_state.h"
#include "engine/run_report.h"

namespace {

// The passes that put right names taken out of order (and one more for every entry that stays in
// the folder, whose gaps each may take one), and the fillers of one gap: a FAT name takes at most
// 21 slots, a filler one (on exFAT 19 entries and 3).
constexpr uint32_t kMostPutsRight = 8;
constexpr uint32_t kMostFillers = 32;
// The moves between two looks at the order while names come back: the names a look may send
// out again, and a listing of the folder per so many moves.
constexpr size_t kMovesBetweenLooks = 32;

size_t IndexOf(const std::vector<std::u16string>& names, const std::u16string& name) {
    return size_t(std::find(names.begin(), names.end(), name) - names.begin());
}

// Where the name is now, while it is out: under the name it was set aside under, or in the
// reorder's subfolder.
std::u16string WhereOut(const Reorder& reorder, const std::u16string& name) {
    auto aside = reorder.aside.find(name);
    if (aside != reorder.aside.end() && platform::MemberKind(aside->second.c_str()) == platform::Member::Folder)
        return aside->second;
    return Inside(reorder.Current(), name);
}

// The order the names come back in: the wanted ones first in the order given, then the rest in
// the order the subfolder holds them (and the folders set aside).
std::vector<std::u16string> ReturnOrder(const Reorder& reorder, const std::vector<std::u16string>& wanted) {
    std::vector<std::u16string> out = reorder.InsideOf(reorder.Current());
    for (const auto& aside : reorder.aside)
        if (platform::MemberKind(aside.second.c_str()) == platform::Member::Folder) out.push_back(aside.first);
    const std::unordered_set<std::u16string> present(out.begin(), out.end());
    std::vector<std::u16string> order;
    std::unordered_set<std::u16string> placed;
    for (const std::u16string& name : wanted)
        if (present.count(name) && placed.insert(name).second) order.push_back(name);
    for (const std::u16string& name : out)
        if (placed.insert(name).second) order.push_back(name);
    return order;
}

// A short free name for a file (or folder) that cannot come back under its own: "korv", four
// small hex digits and its extension; empty when none is found.
std::u16string FallbackName(const std::u16string& name, bool folder) {
    const size_t dot = name.rfind(u'.');
    const std::u16string extension = folder || dot == std::u16string::npos || dot == 0 ? u"" : name.substr(dot);
    return FreeOwnName(kFillerNameStart, extension.c_str(), true);
}

// One name back; one that cannot come back under its name comes back under a short one of the
// program's choosing, and one that cannot come back at all stays out; both are reported.
void MoveBackOne(Reorder& reorder, const std::u16string& name) {
    const std::u16string from = WhereOut(reorder, name);
    // Names leave the subfolder now: where its sets go is no longer known.
    if (from == Inside(reorder.Current(), name)) reorder.taken.erase(reorder.Current());
    if (reorder.Move(from, name)) return;
    const uint32_t error = platform::LastError();
    LogFailure(reorder.run, name.c_str(), u"FAILED (move back)", error);
    ++reorder.notMoved;
    if (error != platform::kErrorNameTaken && error != platform::kErrorDiskFull) return;
    const std::u16string fallback =
        FallbackName(name, platform::MemberKind(from.c_str()) == platform::Member::Folder);
    if (!fallback.empty() && reorder.Move(from, fallback)) LogLine(reorder.run, (u"  it came back as " + fallback).c_str());
}

// A name sent out again: into the reorder's subfolder, or a folder set aside under its name of
// the program's own again.
bool SendOut(Reorder& reorder, const std::u16string& name) {
    auto aside = reorder.aside.find(name);
    return reorder.Move(name, aside != reorder.aside.end() ? aside->second : Inside(reorder.Current(), name));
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

// A filler of the reorder's; one of its subfolders, or a folder set aside by it.
bool IsFiller(const Reorder& reorder, const std::u16string& name) {
    return IndexOf(reorder.fillers, name) < reorder.fillers.size();
}
bool IsOwn(const Reorder& reorder, const std::u16string& name) {
    if (IndexOf(reorder.folders, name) < reorder.folders.size()) return true;
    for (const auto& aside : reorder.aside)
        if (aside.second == name) return true;
    return false;
}

// The entry that stays in the folder (the journal, a file that is no music, a subfolder that does
// not move) and stood in the way of `name`, which landed after it where it should have come after
// `before` (none: first): the last such entry in front of it (and after `before`), whose gaps a
// later name took; empty when there is none.
std::u16string EntryInTheWay(const Reorder& reorder, const std::vector<std::u16string>& entries,
                             const std::vector<std::u16string>& order, const std::u16string& name,
                             const std::u16string* before) {
    const std::unordered_set<std::u16string> passed(order.begin(), order.end());
    const size_t from = before ? IndexOf(entries, *before) + 1 : 0;
    for (size_t k = IndexOf(entries, name); k-- > from;) {
        const std::u16string& entry = entries[k];
        if (entry == u"." || entry == u".." || passed.count(entry) || IsFiller(reorder, entry)) continue;
        // The reorder's own subfolder stands at the front, before the first name's place, unless
        // a name came back in front of it on the kernel's drivers: into a gap there too small for
        // the names before it (an 8.3 name takes one slot, a long one two or more), which is to be
        // filled. (Through FUSE the fillers come out of that subfolder; fusefat then left one
        // removed as a .fuse_hidden file, 1 run of 8.)
        if (!before && IsOwn(reorder, entry)) {
            const bool nameInFront = reorder.folderMoves != platform::FolderMoves::Never &&
                                     std::any_of(entries.begin(), entries.begin() + ptrdiff_t(k),
                                                 [&](const std::u16string& front) { return passed.count(front) != 0; });
            if (!nameInFront) continue;
        }
        return entry;
    }
    return std::u16string();
}

// Fills the gaps in front of `inTheWay` with empty files of the program's own until one lands
// after it (that one goes again: the free room after it is what the names are to take).
void FillGapsBefore(Reorder& reorder, const std::u16string& inTheWay) {
    // Through FUSE, fusefat puts a new file at the end and a moved one in the first gap: a
    // filler is made in the subfolder and moved in, as the names coming back are. The kernel's
    // drivers put a new file into the first gap too: it is made where it is to stand.
    const bool throughSubfolder = reorder.folderMoves == platform::FolderMoves::Never;
    for (uint32_t k = 0; k < kMostFillers; ++k) {
        const std::u16string filler = MakeOwnEmptyFile(reorder, FreeOwnName(kGapFillerNameStart, kGapFillerNameEnd, false),
                                                       throughSubfolder ? reorder.Current() : std::u16string());
        if (filler.empty()) return;
        if (throughSubfolder) {
            const std::u16string made = Inside(reorder.Current(), filler);
            if (!reorder.Move(made, filler)) {
                platform::RemoveFile(made.c_str());
                return;
            }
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
        } else if (name != u"." && name != u".." && !IsFiller(reorder, name) && !IsOwn(reorder, name)) {
            before.push_back(name);
        }
    }
    return passed;
}

}  // namespace

void MoveBack(Reorder& reorder, const std::vector<std::u16string>& wanted) {
    for (const std::u16string& name : ReturnOrder(reorder, wanted)) MoveBackOne(reorder, name);
}

// Every few moves the reorder looks at the order: the gap in front of an entry a name has passed
// is filled, and the names from the first one out of order on go out again and come back after
// it. The fillers go at the end. The looks stop once a name could not come back.
void MoveBackInOrder(Reorder& reorder, const std::vector<std::u16string>& wanted) {
    const std::vector<std::u16string> order = ReturnOrder(reorder, wanted);
    // The entries that stay in the folder (files that are no music, say) where the order given
    // puts them before a name (an undo's: the order before the run): the gaps in front of each
    // are filled before that name comes back, so that it cannot land in front of them.
    std::vector<std::vector<std::u16string>> staying(order.size());
    {
        const std::unordered_set<std::u16string> coming(order.begin(), order.end());
        std::vector<std::u16string> between;
        size_t k = 0;
        for (const std::u16string& name : wanted) {
            if (k < order.size() && name == order[k]) {
                staying[k++].swap(between);
            } else if (!coming.count(name) && platform::MemberKind(name.c_str()) != platform::Member::None) {
                between.push_back(name);
            }
        }
    }
    std::unordered_set<std::u16string> filled;
    uint32_t putRight = 0;
    const uint32_t mostPutsRight = kMostPutsRight + [&] {
        const std::unordered_set<std::u16string> coming(order.begin(), order.end());
        uint32_t stay = 0;
        for (const std::u16string& name : AllEntries(reorder.run.searchMask))
            stay += name != u"." && name != u".." && !coming.count(name) && !IsOwn(reorder, name) ? 1 : 0;
        return stay;
    }();
    size_t next = 0;
    while (next < order.size()) {
        const size_t end = std::min(order.size(), next + kMovesBetweenLooks);
        for (; next < end; ++next) {
            for (const std::u16string& entry : staying[next])
                if (filled.insert(entry).second) FillGapsBefore(reorder, entry);
            MoveBackOne(reorder, order[next]);
        }
        if (reorder.notMoved != 0 || putRight >= mostPutsRight) continue;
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
            putRight = mostPutsRight;  // a name back is not in the listing as it was moved
            continue;
        }
        ++putRight;
        const std::u16string inTheWay =
            EntryInTheWay(reorder, entries, back, placed[first], first ? &placed[first - 1] : nullptr);
        size_t out = first;
        while (out < end && SendOut(reorder, order[out])) ++out;
        if (out < end) {
            // One stays where it is: what went out comes back, and the order is left as it is.
            for (size_t k = first; k < out; ++k) MoveBackOne(reorder, order[k]);
            putRight = mostPutsRight;
            continue;
        }
        if (!inTheWay.empty()) FillGapsBefore(reorder, inTheWay);
        next = first;
    }
}
