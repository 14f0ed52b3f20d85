// The batch protocol: a run's planned changes recorded together, made durable by one sync,
// made one by one, and settled ("synced") by the sync of the batch after them or the run's end.
#include "journal/journal_batches.h"

#include <algorithm>

#include "engine/file_times.h"
#include "engine/rename.h"
#include "engine/run_report.h"
#include "engine/run_state.h"

bool ApplyPlannedChange(RunState& run, const PlannedChange& change) {
    return change.kind == PlannedChange::Kind::Times ? ApplyTimes(run, change) : ApplyRename(run, change);
}

namespace {

// A batch that is not made: its files are listed in the playlist under the names they keep.
void DropBatch(RunState& run, size_t from) {
    for (size_t k = from; k < run.batch.changes.size(); ++k)
        AppendPlaylistLine(run.playlist, run.batch.changes[k].name.c_str());
}

// The change at `at` of the batch was not made: so says the journal, which counts it back
// from the batch's last record.
void NoteNotMade(RunState& run, size_t at) {
    const std::vector<PlannedChange>& changes = run.batch.changes;
    JournalLine failed;
    failed.kind = JournalLine::Kind::Failed;
    for (size_t k = at; k < changes.size(); ++k) failed.count += changes[k].recorded ? 1 : 0;
    JournalNote(run.journal, failed, false);
}

// The window's run where its journal cannot be written: it goes on as a run without one does.
// What the journal holds stays as it is, true for what it recorded.
void LetJournalGo(RunState& run) {
    JournalLetGo(run.journal);
    run.settings.journal = false;
    for (PlannedChange& change : run.batch.changes) change.recorded = false;
}

}  // namespace

void SizeBatches(ChangeBatch& batch, uint32_t files) {
    const uint32_t batches = files <= kLargestBatch ? 1 : files / kLongRunBatch + (files % kLongRunBatch ? 1 : 0);
    batch.limit = batches == 1 ? kLargestBatch : files / batches + 1;
    // Room for the batch at once: a vector that grows by doubling holds half as much again.
    batch.changes.reserve(std::min(batch.limit, files));
}

bool RecordBatch(RunState& run, bool sync) {
    // The batch's records are written (and, with sync, on the medium), or it has none to be.
    bool recorded = true;
    if (!StopAsked(run) && !JournalBatchIsEmpty(run.journal)) {
        if (!JournalWriteBatch(run.journal)) {
            if (run.settings.journalOptional) LetJournalGo(run);
            else recorded = false;
        } else if (sync && !SyncRun(run)) {
            recorded = false;
        }
    }
    return recorded;
}

void FinishBatch(RunState& run) {
    if (run.batch.changes.empty()) return;
    MakeBatch(run, RecordBatch(run, true), false);
}

void MakeBatch(RunState& run, bool recorded, bool written) {
    ChangeBatch& batch = run.batch;
    // A batch whose records were written before (a walk's, waiting for its sync) is made whole
    // whatever stop was asked since (its files' work is done, their changes are quick); only a
    // failure of the medium or the folder stops it.
    auto stopped = [&] { return written ? run.halted : StopAsked(run); };
    if (stopped() && recorded) {
        // Planned while a stop was asked: none of it was made.
        if (written && !batch.changes.empty()) NoteNotMade(run, 0);
        DropBatch(run, 0);
    } else if (!recorded) {
        // What cannot be recorded (or made durable) is not done, and the run stops here.
        run.halted = true;
        run.journalError = platform::LastError();
        ReportFailure(run, batch.changes[0].name.c_str(), run.syncError ? u"FAILED (sync journal)" : u"FAILED (write journal)",
                      run.syncError ? run.syncError : run.journalError);
        if (run.settings.reorder) run.finalEntries.push_back(FinalEntry{batch.changes[0].name, {}});
        AdvanceProgress(run);
        DropBatch(run, 1);
    } else {
        // The batch's records are on the medium, and so are the changes of the batch before.
        size_t made = 0;
        for (; made < batch.changes.size(); ++made) {
            // Stopped after the file in hand: the rest of the batch is recorded as not made.
            if (made > 0 && stopped()) break;
            const PlannedChange& change = batch.changes[made];
            const bool changed = ApplyPlannedChange(run, change);
            if (!changed && change.recorded) NoteNotMade(run, made);
            if (changed && change.kind == PlannedChange::Kind::Rename) {
                batch.taken.Remove(change.name.c_str());
                batch.taken.Add(change.newName.c_str());
            }
            AdvanceProgress(run);
        }
        for (size_t rest = made; rest < batch.changes.size(); ++rest)
            if (batch.changes[rest].recorded) NoteNotMade(run, rest);
        DropBatch(run, made);
    }
    batch.changes.clear();
    batch.names.Clear();
    ++batch.made;
}

void AddToBatch(RunState& run, PlannedChange& change) {
    ChangeBatch& batch = run.batch;
    const bool renames = change.kind == PlannedChange::Kind::Rename;
    if (batch.changes.size() >= batch.limit || batch.names.MayHold(change.name.c_str()) ||
        (renames && batch.names.MayHold(change.newName.c_str())))
        FinishBatch(run);
    if (StopAsked(run)) {
        // The batch could not be made: this file is not reached either.
        AppendPlaylistLine(run.playlist, change.name.c_str());
        return;
    }
    // A new name that is taken now stays taken until the rename (no change of the batch frees
    // it): the rename would fail, so it is no change to record. An unsynced record whose new
    // name is taken can then only mean a file that came since. The folder is asked only for a
    // name that its listing or the run's renames may have put there.
    if (renames && change.name != change.newName &&
        platform::CompareNoCase(change.name.c_str(), change.newName.c_str()) != 0 &&
        run.batch.taken.MayHold(change.newName.c_str()) &&
        platform::MemberKind(change.newName.c_str()) != platform::Member::None) {
        change.kind = PlannedChange::Kind::Failure;
        change.phrase = RenamePhrase(run);
        change.error = platform::kErrorNameTaken;
    }
    JournalLine record;
    if (change.kind == PlannedChange::Kind::Rename && change.name != change.newName) {
        record.kind = JournalLine::Kind::Rename;
        record.name = change.name;
        record.newName = change.newName;
        // Its length now, so that an undo or a recovery can tell a song that a pull emptied.
        record.folders = run.settings.options.albums;
        record.hasSize = !record.folders && platform::FileSize(change.name.c_str(), &record.size);
    } else if (change.kind == PlannedChange::Kind::Times) {
        record.kind = JournalLine::Kind::Times;
        record.name = change.name;
        record.old = change.old;
    }
    if (record.kind != JournalLine::Kind::Other) {
        JournalAdd(run.journal, record);
        change.recorded = true;
    }
    batch.names.Add(change.name.c_str());
    if (renames) batch.names.Add(change.newName.c_str());  // a name taken or not: the folder must tell alone
    batch.changes.push_back(std::move(change));
}
