// The report of a run: one entry per file (its success or its failure, with the system's text
// for the error), the lines around them, the summary and the progress. The only way a file's
// outcome is told.
#pragma once

#include "engine/planned_change.h"
#include "engine/run_state.h"

// Appends "<name> - OK", counts the success and adds the playlist line (newTime: the file's new
// write time, where the run set one).
void ReportSuccess(RunState& run, const Char* name, const platform::PreciseTime* newTime = nullptr);
// A change made (or, in a preview, one that would be made): "old -> new" where the settings
// ask for it and the name changes, then for a made change the success entry under name.
void ReportChange(RunState& run, const Char* oldName, const Char* shownNew, const Char* name,
                  const platform::PreciseTime* newTime = nullptr);
// Appends the failure entry with the system's text for code, and counts the file's failure.
void ReportFailure(RunState& run, const Char* name, const Char* phrase, uint32_t code);
// A change planned that fails before anything is changed: its failure, and its place in the
// order a reorder writes.
void ReportPlannedFailure(RunState& run, const PlannedChange& change);
// A song of a journal's record that a pull emptied: its failure entry ("FAILED (the pull emptied
// this song: its content is lost)"), counted as a file's failure when counted is set, and always
// among the run's emptied songs.
void ReportEmptied(RunState& run, const Char* name, bool counted);
// The same entry, not counted as a file's failure.
void LogFailure(RunState& run, const Char* name, const Char* phrase, uint32_t code);
// A line of the report as it stands, ended with CR LF.
void LogLine(RunState& run, const Char* text);
// "<head>N files, errors: E" with the run's counts, and " (nothing was changed)" after a preview's.
void LogSummary(RunState& run, const Char* head);
// One more file is done (or failed): the counts and the progress bar move.
void AdvanceProgress(RunState& run);
