// What a run's end means beyond its counts, the same for every front end and for a walk's totals.
#pragma once

#include "engine/run_result.h"

struct RunVerdict {
    bool folderFailed = false;  // it failed as a whole (beyond the failures of files it counted)
    bool endedBadly = false;    // files failed, or it stopped early: its undo may be wanted
};
RunVerdict JudgeRun(const RunResult& result);
