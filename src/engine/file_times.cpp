// The date mode: every file of a run gets BaseTime plus a random whole number of 2^32-unit
// steps (429.4967296 s each, up to about 497 days) as its creation, access and write time.
#include "engine/file_times.h"

#include "engine/random_source.h"
#include "engine/run_report.h"
#include "journal/time_text.h"

namespace {

// Only the high half moves, so every file of the run shares BaseTime's low half.
platform::FileTime NewTime(const RunState& run, const PlannedChange& change) {
    platform::FileTime time = run.BaseTime;
    time.high += change.dealt ? change.number : NextRandom();
    return time;
}

void ReportNewTime(RunState& run, const Char* name, const platform::FileTime& time) {
    Char shown[40] = {};
    const platform::PreciseTime newTime = FromFileTime(time);
    AppendReportTime(shown, 40, newTime);
    ReportChange(run, name, shown, name, &newTime);
    if (run.settings.reorder) run.finalEntries.push_back(FinalEntry{name, newTime});
}

void ReportFailed(RunState& run, const Char* name, const Char* phrase) {
    ReportFailure(run, name, phrase, platform::LastError());
    if (run.settings.reorder) run.finalEntries.push_back(FinalEntry{name, {}});
}

}  // namespace

void PlanTimes(RunState& run, const Char* name, PlannedChange& change) {
    change.name = name;
    change.kind = PlannedChange::Kind::Times;
    // What the change replaces is read first where the journal records it.
    if (!run.settings.preview && run.settings.journal && !platform::ReadFileState(name, &change.old)) {
        change.kind = PlannedChange::Kind::Failure;
        change.phrase = u"FAILED (read file times)";
        change.error = platform::LastError();
    }
}

bool ApplyTimes(RunState& run, const PlannedChange& change) {
    if (change.kind == PlannedChange::Kind::Failure) {
        ReportPlannedFailure(run, change);
        return false;
    }
    const Char* name = change.name.c_str();
    // A preview draws the number a real run would draw for a file it opens.
    if (run.settings.preview) {
        ReportNewTime(run, name, NewTime(run, change));
        return true;
    }
    if (!SyncStart(run)) {
        ReportFailed(run, name, u"FAILED (set file time)");
        return false;
    }
    // The marks are cleared first so that a read-only file can be opened for writing; they
    // are not put back, also when a later step fails.
    if (!platform::ClearAttributes(name)) {
        ReportFailed(run, name, u"FAILED (change attributes)");
        return false;
    }
    platform::OwnedFile file(platform::OpenForSettingTimes(name));
    if (!file.IsOpen()) {
        ReportFailed(run, name, u"FAILED (open file)");
        return true;  // the marks may have changed, which an undo puts back
    }
    platform::FileTime time = NewTime(run, change);
    if (!platform::SetFileTimes(file.get(), time)) {
        ReportFailed(run, name, u"FAILED (set file time)");  // before the close, which may change the last error
        return true;
    }
    platform::Close(file.Release());
    ReportNewTime(run, name, time);
    return true;
}

void RandomizeFileTimes(RunState& run, const Char* name) {
    PlannedChange change;
    PlanTimes(run, name, change);
    ApplyTimes(run, change);
}
