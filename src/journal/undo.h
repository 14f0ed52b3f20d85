// Undoing the last run that the folder's journal records: every rename taken back and every
// time put back, in the reverse order, never replacing a file; the run's records go from the
// journal once all of them are undone.
#pragma once

#include "engine/run_state.h"
#include "journal/reorder_calls.h"

// Works in the run's folder (the current directory) and reports per file as a run does.
void UndoLastRun(RunState& run, const ReorderCalls& reorder, RunResult& result);
