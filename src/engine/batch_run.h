// One run over one folder: set-up, two scan passes, the loop over the FileList, the summary
// and the teardown. Every per-file outcome goes through the report of run_report.h.
#pragma once

#include "engine/run_state.h"

// The body of the worker: runs once over folderPath (a full path that ends with the
// platform's separator) and ends with host.EndRun.
RunResult BatchRun(const RunHost& host, const Char* folderPath, const RunSettings& settings = RunSettings{});
