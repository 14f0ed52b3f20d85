// One run over one folder: set-up, two scan passes, the loop over the FileList, the summary
// and the teardown. Every per-file outcome goes through the report of run_report.h.
#pragma once

#include <string>

#include "engine/run_state.h"

// The body of the worker: runs once over folderPath (a full path that ends with the
// platform's separator) and ends with host.EndRun.
RunResult BatchRun(const RunHost& host, const Char* folderPath, const RunSettings& settings = RunSettings{});

// A new mark: sixteen hex digits, for a run (which its batches name and its reservations hold)
// or for a walk over several folders (which each of its runs names).
std::string NewRunMark();
