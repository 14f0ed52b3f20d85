// One run over one folder: set-up, two scan passes, the loop over the FileList, the summary
// and the teardown. Every per-file outcome goes through ReportSuccess or ReportFailure.
#pragma once

#include "engine/run_host.h"
#include "platform/platform.h"

// The folder of the next run, written by the front end while no run exists. It always ends
// with the platform's path separator.
extern Char FolderPath[platform::kPathCapacity];

// The run's start time as a FILETIME in UTC, taken once at set-up; the date mode times from it.
extern platform::FileTime BaseTime;

// What a run counts, overwritten at the start of every run.
struct RunState {
    uint32_t nameCount;     // names in the FileList
    uint32_t index;         // names processed so far
    uint32_t successCount;
    uint32_t errorCount;
};
extern RunState CurrentRun;

// The body of the worker: runs once over FolderPath and ends with host.EndRun.
void BatchRun(const RunHost& host);

// The host that the per-file work asks its options through and reports to. BatchRun sets it
// for the length of a run; tests of the per-file work set it themselves.
void UseRunHost(const RunHost* host);
bool IsOptionChecked(int control);

// Appends "<name> - OK", counts the success and adds the playlist line.
void ReportSuccess(const Char* name);
// Called right after the failing system call: appends the failure entry with the system's
// text for the thread's last error, and counts the failure.
void ReportFailure(const Char* oldName, const Char* phrase);
