// The date mode: new creation, last-access and last-write times for one file.
#pragma once

#include "engine/batch_run.h"

// name is a bare file name in the current directory; the new time is the run's BaseTime plus
// a random step, and the outcome goes to exactly one ReportSuccess or ReportFailure.
void RandomizeFileTimes(RunState& run, const Char* name);
