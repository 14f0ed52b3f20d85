#include "engine/run_report.h"

using platform::kPathCapacity;

namespace {

void Log(RunState& run, const Char* text) { run.host->AppendLog(run.host->context, text); }

}  // namespace

void LogLine(RunState& run, const Char* text) {
    TextCopy(run.entry, kEntryCapacity, text);
    TextAppend(run.entry, kEntryCapacity, u"\r\n");
    Log(run, run.entry);
}

void ReportSuccess(RunState& run, const Char* name, const platform::PreciseTime* newTime) {
    TextCopy(run.entry, kEntryCapacity, name);
    TextAppend(run.entry, kEntryCapacity, u" - OK\r\n");
    Log(run, run.entry);
    ++run.counts.successCount;
    AppendPlaylistLine(run.playlist, name, newTime);
}

void ReportChange(RunState& run, const Char* oldName, const Char* shownNew, const Char* name,
                  const platform::PreciseTime* newTime) {
    // A name that stays as it was is no change to show.
    if ((run.settings.preview || run.settings.showChanges) && !TextEqual(oldName, shownNew)) {
        TextCopy(run.entry, kEntryCapacity, oldName);
        TextAppend(run.entry, kEntryCapacity, u" -> ");
        TextAppend(run.entry, kEntryCapacity, shownNew);
        TextAppend(run.entry, kEntryCapacity, u"\r\n");
        Log(run, run.entry);
    }
    if (run.settings.preview) ++run.counts.successCount;
    else ReportSuccess(run, name, newTime);
}

void LogFailure(RunState& run, const Char* name, const Char* phrase, uint32_t code) {
    if (platform::ErrorText(code, run.errorText, kPathCapacity) == 0) {
        // The system has no text for this code: name the code itself.
        TextCopy(run.errorText, kPathCapacity, u"Error code ");
        TextAppendUnsigned(run.errorText, kPathCapacity, code);
        TextAppend(run.errorText, kPathCapacity, u"\r\n");
    }
    TextCopy(run.entry, kEntryCapacity, name);
    TextAppend(run.entry, kEntryCapacity, u" - ");
    TextAppend(run.entry, kEntryCapacity, phrase);
    TextAppend(run.entry, kEntryCapacity, u"\r\n  ERROR: ");
    TextAppend(run.entry, kEntryCapacity, run.errorText);
    Log(run, run.entry);
}

void ReportFailure(RunState& run, const Char* name, const Char* phrase, uint32_t code) {
    LogFailure(run, name, phrase, code);
    ++run.counts.errorCount;
}

void ReportEmptied(RunState& run, const Char* name, bool counted) {
    const Char* phrase = u"FAILED (the pull emptied this song: its content is lost)";
    if (counted) ReportFailure(run, name, phrase, platform::kErrorContentLost);
    else LogFailure(run, name, phrase, platform::kErrorContentLost);
    ++run.emptied;
}

void ReportPlannedFailure(RunState& run, const PlannedChange& change) {
    ReportFailure(run, change.name.c_str(), change.phrase, change.error);
    if (run.settings.reorder) run.finalEntries.push_back(FinalEntry{change.name, {}});
}

void LogSummary(RunState& run, const Char* head) {
    TextCopy(run.entry, kEntryCapacity, head);
    TextAppendUnsigned(run.entry, kEntryCapacity, run.counts.successCount);
    TextAppend(run.entry, kEntryCapacity, run.settings.options.albums ? u" folders, errors: " : u" files, errors: ");
    TextAppendUnsigned(run.entry, kEntryCapacity, run.counts.errorCount);
    TextAppend(run.entry, kEntryCapacity, run.settings.preview ? u" (nothing was changed)\r\n" : u"\r\n");
    Log(run, run.entry);
}

void AdvanceProgress(RunState& run) {
    RunCounts& counts = run.counts;
    ++counts.index;
    const uint32_t of = counts.nameCount ? counts.nameCount : 1;
    run.host->SetProgress(run.host->context, int(int64_t(counts.index) * 100 / int64_t(of)));
}
