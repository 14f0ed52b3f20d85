// Putting right what a run that was stopped (killed, or cut off) left, before the next run
// changes the folder: only what the journal's end says the stopped run began, and only what can
// be told for the program's own.
#pragma once

#include "engine/run_state.h"
#include "journal/reorder_calls.h"

// A reservation of a new name that the stopped run's last batch left goes (a record's new name
// that carries the run's mark while the file is still under its old name); a reorder it began is
// finished; the run is then marked ended. Returns how many files came back from the reorder's
// subfolders; false in *settled when some could not come back (a name in the way): the run must
// not begin then, or the next one would not know of them. True in *unreadable (with the system's
// error) when the journal could not be read: the run must not begin then either.
uint32_t RecoverStoppedRun(RunState& run, const ReorderCalls& reorder, bool* settled, bool* unreadable);
