#include "engine/undo.h"

#include <algorithm>

#include "engine/time_text.h"

namespace {

bool Exists(const std::u16string& name) {
    platform::FileState state;
    return platform::ReadFileState(name.c_str(), &state);
}

enum class Undone { Yes, Failed, Gone };

// A rename taken back: the file goes back to its old name unless that name is taken.
// uncertain: the record is the last of a run that was stopped at once, which may have come
// before its rename or after a rename that failed.
Undone UndoRename(RunState& run, const JournalRecord& record, bool uncertain) {
    if (run.settings.preview || platform::RenameNoReplace(record.newName.c_str(), record.name.c_str())) {
        ReportChange(run, record.newName.c_str(), record.name.c_str(), record.name.c_str());
        return Undone::Yes;
    }
    uint32_t error = platform::LastError();
    // The rename never happened (a stop came before it, or it failed), or an earlier undo took
    // it back.
    if (Exists(record.name) && (!Exists(record.newName) || uncertain)) {
        ReportChange(run, record.newName.c_str(), record.name.c_str(), record.name.c_str());
        return Undone::Yes;
    }
    platform::SetLastError(error);
    ReportFailure(run, record.newName.c_str(), u"FAILED (undo rename)");
    // A file that is under neither name any more cannot be put back by any undo.
    return Exists(record.newName) ? Undone::Failed : Undone::Gone;
}

Undone UndoTimes(RunState& run, const JournalRecord& record) {
    if (run.settings.preview || platform::RestoreFileState(record.name.c_str(), record.old)) {
        Char shown[40] = {};
        AppendReportTime(shown, 40, record.old.write);
        ReportChange(run, record.name.c_str(), shown, record.name.c_str());
        return Undone::Yes;
    }
    bool gone = platform::LastError() == platform::kErrorNotFound;
    ReportFailure(run, record.name.c_str(), u"FAILED (undo times)");
    return gone ? Undone::Gone : Undone::Failed;
}

}  // namespace

void UndoLastRun(RunState& run, RunResult& result) {
    std::string bytes;
    JournalRun last;
    JournalRead read = ReadLastRun(&bytes, &last);
    if (read == JournalRead::NoJournal || read == JournalRead::NoRun) {
        result.end = RunEnd::NothingToUndo;
        return;
    }
    if (read == JournalRead::Unreadable) {
        result.end = RunEnd::JournalUnreadable;
        result.error = platform::LastError();
        return;
    }
    run.counts = RunCounts{};
    std::vector<JournalRecord> records;
    for (const JournalRecord& record : last.records)
        if (!record.failed) records.push_back(record);
    run.counts.nameCount = uint32_t(records.size());
    run.host->SetProgress(run.host->context, 0);

    // The last change first, so that a name a later change took over is free again in time.
    // What stays in the journal keeps the journal's order: the records not reached, then those
    // that failed (gathered last first, turned round at the end).
    std::vector<JournalRecord> remaining, failed;
    for (auto at = records.rbegin(); at != records.rend(); ++at) {
        if (run.settings.stop && *run.settings.stop) {
            remaining.assign(records.begin(), at.base());
            result.end = RunEnd::Interrupted;
            break;
        }
        bool uncertain = !last.ended && at == records.rbegin() && !last.records.back().failed;
        Undone undone = at->kind == JournalRecord::Kind::Rename ? UndoRename(run, *at, uncertain) : UndoTimes(run, *at);
        if (undone == Undone::Failed) failed.push_back(*at);
        ++run.counts.index;
        run.host->SetProgress(run.host->context,
                              int(int64_t(run.counts.index) * 100 / int64_t(std::max<uint32_t>(1, run.counts.nameCount))));
    }
    remaining.insert(remaining.end(), failed.rbegin(), failed.rend());
    if (!run.settings.preview && !RewriteJournal(bytes, last, remaining)) {
        LogFailure(run, kJournalName, u"FAILED (write journal)", platform::LastError());
        ++run.counts.errorCount;
    }
    run.entry[0] = 0;
    TextAppend(run.entry, kEntryCapacity, run.settings.preview ? u"Would undo: " : u"Undone: ");
    TextAppendUnsigned(run.entry, kEntryCapacity, run.counts.successCount);
    TextAppend(run.entry, kEntryCapacity, u" files, errors: ");
    TextAppendUnsigned(run.entry, kEntryCapacity, run.counts.errorCount);
    TextAppend(run.entry, kEntryCapacity, run.settings.preview ? u" (nothing was changed)\r\n" : u"\r\n");
    run.host->AppendLog(run.host->context, run.entry);
}
