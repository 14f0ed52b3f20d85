// What the recovery of a stopped run and the undo ask of the reorder, which is the run's
// (engine/reorder.h): handed to them by the run, so that the journal's code names no more of it
// than these two calls.
#pragma once

#include <string>
#include <vector>

#include "engine/run_state.h"
#include "journal/last_run.h"

struct ReorderCalls {
    // Finishes the reorder the last run began (FinishReorder): how many files came back from
    // its subfolders; *finished: false when some are still there.
    uint32_t (*finish)(RunState& run, const LastRun& tail, const std::vector<std::u16string>& original,
                       bool* finished);
    // Writes the folder's entries in the order given (RestoreOrder); *left: what it could not
    // bring back stays in its subfolder.
    ReorderOutcome (*restore)(RunState& run, const std::vector<std::u16string>& order, bool withFolders,
                              uint32_t* notMoved, bool* left);
};
