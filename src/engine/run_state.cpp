#include "engine/run_state.h"

#include "engine/extension_match.h"

bool IsOptionChecked(const RunState& run, int control) { return run.host->IsChecked(run.host->context, control); }

bool IsListedName(const RunState& run, const Char* name) { return IsMusicName(name, run.settings.skipDotNames); }

bool IsMusicName(const Char* name, bool skipDotNames) {
    if (!HasMusicExtension(name)) return false;
    return !(skipDotNames && name[0] == u'.');
}

bool StopAsked(const RunState& run) { return run.halted || (run.settings.stop && *run.settings.stop); }

bool SyncRun(RunState& run) {
    if (run.syncError != 0 || platform::SyncFolder(run.hold, run.journal.file.file)) return run.syncError == 0;
    run.syncError = platform::LastError();
    run.halted = true;
    return false;
}

bool RenameInRun(RunState& run, const Char* from, const Char* to) {
    if (!platform::RenameNoReplace(from, to)) return false;
    // Without this, whatever wrote the folder's blocks before the renamed file's inode (the
    // kernel's periodic writeback, a flush of another file of the folder) would put the file
    // on the medium as an empty entry, its old entry already gone. A failure here is the
    // medium's: the run stops as it does when a sync fails.
    if (run.writeOutEachRename && run.syncError == 0 && !platform::WriteOutFolder(run.hold)) {
        run.syncError = platform::LastError();
        run.halted = true;
    }
    return true;
}
