// One run over one folder: set-up, two scan passes, the loop over the FileList, the summary
// and the teardown. Every per-file outcome goes through the report of run_report.h.
#pragma once

#include <string>

#include "engine/run_host.h"
#include "engine/run_result.h"
#include "engine/run_settings.h"
#include "platform/platform.h"

// The body of the worker: runs once over folderPath (a full path that ends with the
// platform's separator) and ends with host.EndRun. folder: the folder open already (the
// console's walk holds it), which the run works in without looking folderPath up; else the run
// opens folderPath itself. folderPath names the folder in the report alone.
RunResult BatchRun(const RunHost& host, const Char* folderPath, const RunSettings& settings = RunSettings{},
                   platform::FolderHandle folder = platform::kNoFolder);

// A new mark: sixteen hex digits, for a run (which its batches name and its reservations hold)
// or for a walk over several folders (which each of its runs names).
std::string NewRunMark();
