// One run over one folder: set-up, two scan passes, the loop over the FileList, the summary
// and the teardown. Every per-file outcome goes through the report of run_report.h.
#pragma once

#include <memory>
#include <string>

#include "engine/run_host.h"
#include "engine/run_result.h"
#include "engine/run_settings.h"
#include "platform/platform.h"

// The body of the worker: runs once over folderPath (a full path that ends with the
// platform's separator) and ends with host.EndRun. folder: the folder open already (the
// console's walk holds it), which the run works in without looking folderPath up; else the run
// opens folderPath itself. folderPath names the folder in the report alone.
// With RunSettings::pauseForWalkSync and `paused`: a run of the walk whose changes make one
// batch stops once their records are written, not synced, and is handed back in *paused (the
// result it returns then means nothing): the walk syncs its file system once for several such
// runs (SyncPausedRun, on any of them) and ends each with EndPausedRun, which makes its changes
// (none, unless recordsSynced) and returns its result.
struct PausedRun;
struct PausedRunDeleter {
    void operator()(PausedRun* paused) const;
};
using PausedRunPtr = std::unique_ptr<PausedRun, PausedRunDeleter>;
RunResult BatchRun(const RunHost& host, const Char* folderPath, const RunSettings& settings = RunSettings{},
                   platform::FolderHandle folder = platform::kNoFolder, PausedRunPtr* paused = nullptr);
bool SyncPausedRun(PausedRun& paused);
RunResult EndPausedRun(PausedRunPtr paused, bool recordsSynced);

// A new mark: sixteen hex digits, for a run (which its batches name and its reservations hold)
// or for a walk over several folders (which each of its runs names).
std::string NewRunMark();
