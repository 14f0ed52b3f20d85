// The orders a reorder writes: the run's final names (or their times) with the subfolders of a
// walk first, the order a stopped reorder was to give, and the folder's order before a run that
// its journal records for the undo.
#include <algorithm>

#include "engine/reorder.h"
#include "engine/reorder_state.h"
#include "engine/run_report.h"
#include "engine/subfolders.h"

namespace {

using Kind = JournalLine::Kind;

bool ByName(const FinalEntry& a, const FinalEntry& b) { return NameBefore(a.name, b.name); }

bool ByTime(const FinalEntry& a, const FinalEntry& b) {
    if (a.time.seconds != b.time.seconds) return a.time.seconds < b.time.seconds;
    if (a.time.nanoseconds != b.time.nanoseconds) return a.time.nanoseconds < b.time.nanoseconds;
    return ByName(a, b);
}

}  // namespace

std::vector<std::u16string> WantedOrder(std::vector<FinalEntry> entries, bool byTime) {
    std::stable_sort(entries.begin(), entries.end(), byTime ? ByTime : ByName);
    std::vector<std::u16string> names;
    for (const FinalEntry& entry : entries) names.push_back(entry.name);
    return names;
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

std::vector<std::u16string> OrderToFinish(Reorder& reorder, const LastRun& tail,
                                          const std::vector<std::u16string>& original) {
    if (tail.reorder.word == kOrderBefore) return original;
    std::vector<std::u16string> wanted = WantedOrder(MusicNow(reorder), tail.reorder.word == kOrderByTimes);
    if (!reorder.orderFolders) return wanted;
    // The subfolders first, in the order of their names, wherever they are now.
    std::vector<std::u16string> folders = WalkedSubfolders(reorder.run);
    for (const auto& aside : reorder.aside) folders.push_back(aside.first);
    for (const std::u16string& folder : reorder.folders) {
        const std::u16string mask = Inside(folder, u"*.*");
        for (const FolderMember& member : Members(mask.c_str()))
            if (member.folder && reorder.records.folders.count(member.name)) folders.push_back(member.name);
    }
    std::sort(folders.begin(), folders.end(), NameBefore);
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    wanted.insert(wanted.begin(), folders.begin(), folders.end());
    return wanted;
}

// The order a preview shows; its first `folders` names are subfolders, shown with the separator.
void ShowOrder(RunState& run, const std::vector<std::u16string>& order, size_t folders) {
    LogLine(run, u"Entry order to be written:");
    for (size_t k = 0; k < order.size(); ++k)
        LogLine(run, (u"  " + order[k] + (k < folders ? std::u16string(1, platform::kPathSeparator) : u"")).c_str());
}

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
