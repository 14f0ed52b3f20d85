// Starting a run on a worker thread, and the dialog's side of the run host.
#pragma once

#include "engine/run_host.h"

// The run host whose every call is a synchronous window message to the dialog's thread.
extern const RunHost DialogHost;

// Marks the dialog busy, disables the push buttons and the dialog and starts BatchRun on a
// worker thread. A worker that cannot be created ends the run at once, as a run's teardown does.
void StartRun();

// The end of every run: the buttons and the dialog enabled again, BusyFlag cleared and, for a
// run started from the command line, the dialog closed.
void EndRunOnDialog();
