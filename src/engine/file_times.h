// The date mode: new creation, last-access and last-write times for one file.
#pragma once

#include "engine/run_state.h"
#include "engine/planned_change.h"

// name is a bare file name in the current directory; the new time is the run's BaseTime plus
// a random step, and the outcome goes to exactly one ReportSuccess or ReportFailure.
void RandomizeFileTimes(RunState& run, const Char* name);
// The same in two steps, so that a run can record a batch of changes before it makes them:
// what the times are now (where the journal records them), then the change and its report.
// ApplyTimes is false when nothing of the file changed.
void PlanTimes(RunState& run, const Char* name, PlannedChange& change);
bool ApplyTimes(RunState& run, const PlannedChange& change);
