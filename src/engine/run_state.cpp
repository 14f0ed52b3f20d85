#include "engine/run_state.h"

#include "engine/extension_match.h"

bool IsListedName(const RunState& run, const Char* name) { return IsMusicName(name, run.settings.skipDotNames); }

bool StopAsked(const RunState& run) { return run.halted || (run.settings.stop && *run.settings.stop); }

bool SyncRun(RunState& run) {
    if (run.syncError == 0 && platform::SyncFolder(run.hold, run.journal.file.file)) run.startSynced = true;
    else if (run.syncError == 0) {
        run.syncError = platform::LastError();
        run.halted = true;
    }
    return run.syncError == 0;
}

bool SyncStart(RunState& run) {
    if (run.startSynced || run.settings.preview || (run.settings.fileSystemSynced && platform::kSyncCoversFileSystem))
        return run.syncError == 0;
    return SyncRun(run);
}

namespace {

// The folder a path of the run lies in: "." for a bare name, else the path up to its last
// separator (a reorder's subfolder).
std::u16string FolderOf(const Char* path) {
    const std::u16string text = path;
    const size_t at = text.rfind(platform::kPathSeparator);
    return at == std::u16string::npos ? u"." : text.substr(0, at);
}

// True when the rename made one of the two folders larger than the run last saw it.
bool GrewAFolder(RunState& run, const Char* from, const Char* to) {
    bool grew = false;
    const std::u16string folders[2] = {FolderOf(from), FolderOf(to)};
    for (int k = 0; k < 2; ++k) {
        if (k == 1 && folders[1] == folders[0]) break;
        uint64_t size = 0;
        if (!platform::FolderSize(folders[k].c_str(), &size)) continue;
        auto seen = run.folderSizes.find(folders[k]);
        if (seen != run.folderSizes.end() && size > seen->second) grew = true;
        run.folderSizes[folders[k]] = size;
    }
    return grew;
}

}  // namespace

bool WriteOutRun(RunState& run, const Char* folder) {
    if (run.syncError == 0 && !platform::WriteOutFolder(run.hold)) {
        run.syncError = platform::LastError();
        run.halted = true;
    }
    uint64_t size = 0;
    if (run.writeOutGrowth && platform::FolderSize(folder, &size)) run.folderSizes[folder] = size;
    return run.syncError == 0;
}

bool RenameInRun(RunState& run, const Char* from, const Char* to) {
    if (!SyncStart(run)) return false;
    if (!platform::RenameNoReplace(from, to, run.reservationMark.c_str())) return false;
    // Without this, whatever wrote the folder's blocks before the renamed file's inode (the
    // kernel's periodic writeback, a flush of another file of the folder) would put the file
    // on the medium as an empty entry (vfat), its old entry already gone, or the clusters a
    // folder grew by without the size that takes them in (exFAT: a torn set, and nothing listed
    // after it). A failure here is the medium's: the run stops as it does when a sync fails.
    if (run.writeOutEachRename || (run.writeOutGrowth && GrewAFolder(run, from, to))) WriteOutRun(run, u".");
    return true;
}
