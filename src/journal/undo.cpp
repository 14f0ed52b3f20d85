#include "journal/undo.h"

#include <algorithm>
#include <unordered_set>

#include "journal/last_run.h"
#include "journal/leftovers.h"
#include "journal/record_check.h"
#include "engine/run_report.h"
#include "journal/sync_pacer.h"
#include "journal/time_text.h"
#include "text/fold_case.h"

namespace {

using Kind = JournalLine::Kind;

std::string LineOf(const JournalLine& line) { return JournalLineText(line) + "\n"; }
std::string LineOf(Kind kind) {
    JournalLine line;
    line.kind = kind;
    return LineOf(line);
}

// The syncs of an undo take at most a quarter of its work.
constexpr uint32_t kUndoWorkPerSync = 4;
// The records an undo keeps (those it could not undo) take at most this much of the journal;
// past it, a failure is reported and not kept.
constexpr uint64_t kKeptBytes = 8u << 20;

enum class Outcome { Undone, NeverMade, Failed, Refused, Gone, Emptied };

bool Exists(const std::u16string& name) { return platform::MemberKind(name.c_str()) != platform::Member::None; }

// A rename taken back: the file goes back to its old name, never replacing a file.
// unsettled: the record may or may not have happened (its batch was not synced).
// An undo stopped between reserving a file's old name and the rename onto it left the
// reservation there (leftovers.h, rule 1): it goes.
bool DropLeftUndoReservation(const JournalLine& record, const LastRun& last) {
    return IsLeftReservation(record.name.c_str(), record.newName.c_str(), last.undoMarks) &&
           platform::RemoveFile(record.name.c_str());
}

Outcome UndoRename(RunState& run, const JournalLine& record, bool unsettled, const LastRun& last) {
    const Char* oldName = record.name.c_str();
    const Char* newName = record.newName.c_str();
    // A record that never happened (or that an undo stopped midway already took back) leaves the
    // file under its old name and the new name free: nothing to do.
    // So does one whose batch was cut off between reserving its new name and writing the mark
    // into the reservation (file systems without RENAME_NOREPLACE and links): the new name is an
    // empty file then, and the file keeps its old name, which a rename would have freed.
    const bool cutAtItsReservation = unsettled && Exists(record.name) && platform::IsEmptyFile(newName);
    if ((!Exists(record.newName) && Exists(record.name)) || cutAtItsReservation) {
        if (unsettled) return Outcome::NeverMade;
        if (!run.settings.preview) {
            // Taken back by an undo that a pull then cut off, the song emptied on the way.
            if (EmptiedByPull(record, oldName)) {
                ReportEmptied(run, newName, true);
                return Outcome::Emptied;
            }
            ReportChange(run, newName, oldName, oldName);
            return Outcome::Undone;
        }
    }
    // A song the pull emptied gets its name back all the same, so that the user sees which
    // one it was; its entry says what became of it, never "OK".
    const bool emptied = EmptiedByPull(record, newName);
    if (run.settings.preview || RenameInRun(run, newName, oldName) ||
        (platform::LastError() == platform::kErrorNameTaken && DropLeftUndoReservation(record, last) &&
         RenameInRun(run, newName, oldName))) {
        if (emptied) {
            ReportEmptied(run, newName, true);
            return Outcome::Emptied;
        }
        ReportChange(run, newName, oldName, oldName);
        return Outcome::Undone;
    }
    ReportFailure(run, newName, u"FAILED (undo rename)", platform::LastError());
    // A file that is under neither name any more cannot be put back by any undo.
    return Exists(record.newName) ? Outcome::Failed : Outcome::Gone;
}

// Times put back, and the read-only state at most: no other mark or mode bit is ever set.
Outcome UndoTimes(RunState& run, const JournalLine& record) {
    if (run.settings.preview || platform::RestoreFileState(record.name.c_str(), record.old)) {
        Char shown[40] = {};
        AppendReportTime(shown, 40, record.old.write);
        ReportChange(run, record.name.c_str(), shown, record.name.c_str());
        return Outcome::Undone;
    }
    bool gone = platform::LastError() == platform::kErrorNotFound;
    ReportFailure(run, record.name.c_str(), u"FAILED (undo times)", platform::LastError());
    return gone ? Outcome::Gone : Outcome::Failed;
}

// One undo at work.
struct Undo {
    Undo(RunState& state, LastRun found) : run(state), journal(state.journal), last(found) {}
    RunState& run;
    Journal& journal;
    LastRun last;
    SyncPacer pacer{kUndoWorkPerSync};
    std::unordered_set<std::u16string> names;  // the names of the records since the last sync
    uint32_t handled = 0;                      // the run's last records handled, from its end
    uint64_t keptBytes = 0;
    uint32_t kept = 0;                         // records written after the undo's line, kept
    bool readFailed = false;                   // a read of the journal failed,
    uint32_t readError = 0;                    // with the system's error

    // The changes so far on the medium, then the journal's word of them: a later undo goes on
    // from there.
    void Settle() {
        // A preview changes nothing: it only lets go of the names, so that it holds no more of
        // them than an undo does.
        if (run.settings.preview) names.clear();
        if (run.settings.preview || names.empty()) return;
        uint64_t start = platform::MonotonicMicroseconds();
        if (SyncRun(run)) {
            JournalLine undone;
            undone.kind = Kind::Undone;
            undone.count = handled;
            JournalNote(journal, undone, true);
        }
        pacer.Synced(start, kLargestBatch);
        names.clear();
    }

    // A record that was not undone stays in the journal for the next undo: written after the
    // undo's own line, and kept there when the undo ends.
    void Keep(const std::string& text) {
        keptBytes += text.size() + 1;
        if (!run.settings.preview && keptBytes <= kKeptBytes && JournalNote(journal, ParseJournalLine(text), false)) ++kept;
    }

    void Handle(const JournalLine& record, const std::string& text, bool unsettled, uint32_t seen) {
        // A record never shares its names with another whose change is not yet on the medium,
        // so that the folder tells the fate of each alone.
        const std::u16string keys[2] = {FoldedName(record.name), FoldedName(record.newName)};
        if (names.count(keys[0]) || (record.kind == Kind::Rename && names.count(keys[1]))) Settle();
        names.insert(keys[0]);
        if (record.kind == Kind::Rename) names.insert(keys[1]);
        Outcome outcome;
        const auto isMusic = [this](const Char* name) { return IsListedName(run, name); };
        if (uint32_t refusal = RecordRefusal(record, isMusic)) {
            ReportFailure(run, record.kind == Kind::Rename ? record.newName.c_str() : record.name.c_str(),
                          record.kind == Kind::Rename ? u"FAILED (undo rename)" : u"FAILED (undo times)", refusal);
            outcome = Outcome::Refused;
        } else if (record.kind == Kind::Rename) {
            outcome = UndoRename(run, record, unsettled, last);
        } else {
            outcome = UndoTimes(run, record);
        }
        if (outcome == Outcome::Failed) Keep(text);
        handled = seen;
        if (outcome != Outcome::NeverMade) AdvanceProgress(run);
        if (pacer.Counted()) Settle();
    }
};

// The run's records from the last back, each undone, refused or kept. False when stopped, or
// when a read of the journal failed (readError): the records before it are not known then.
bool UndoRecords(Undo& undo) {
    RunState& run = undo.run;
    const LastRun& last = undo.last;
    JournalLinesBackward lines(undo.journal.file, last.start, last.undoStart);
    std::string text;
    uint64_t at = 0;
    uint32_t seen = 0;                 // records seen, from the run's end back
    // Which of them a "failed" line names (1: the last): within a batch of the program's, so
    // never more than a batch holds apart.
    std::unordered_set<uint32_t> notMade;
    bool synced = false, batchPassed = false;
    while (lines.Previous(&text, &at)) {
        JournalLine line = ParseJournalLine(text);
        if (line.kind == Kind::Failed && line.count <= kLargestBatch) notMade.insert(seen + line.count);
        if (line.kind == Kind::Synced && seen == 0) synced = true;
        if (line.kind == Kind::Batch) batchPassed = true;
        if (!IsRecord(line)) continue;
        ++seen;
        if (notMade.erase(seen)) continue;
        if (seen <= last.undone) continue;  // an earlier undo took it back
        if (run.settings.stop && *run.settings.stop) return false;
        // Only the records after the last synced batch (before batches: the last record of a
        // run that was stopped) may not have happened.
        bool unsettled = last.batched ? !synced && !batchPassed : !last.ended && seen == 1;
        undo.Handle(line, text, unsettled, seen);
    }
    if (!lines.ok()) {
        undo.readFailed = true;
        undo.readError = platform::LastError();
        return false;
    }
    return true;
}

// The journal without the run: cut back to before it, or, where records are kept, written
// anew with them as the run's only records.
bool CloseUndoneRun(Undo& undo) {
    JournalFile& file = undo.journal.file;
    const LastRun& last = undo.last;
    if (undo.keptBytes == 0 && !last.keptEarlier) {
        if (last.start <= sizeof kJournalHeader - 1) return RemoveJournalFile(file);
        return CutJournal(file, last.start) && CloseJournalFile(file);
    }
    JournalFile copy;
    if (!StartCopy(file, 0, last.start, &copy)) return false;
    std::string text = last.runText + "\n";
    if (last.batched) {
        // The batch's line as it stood before batches were dated, the mark alone.
        JournalLine batch;
        batch.kind = Kind::Batch;
        batch.mark = last.mark;
        text += LineOf(batch);
    }
    // The records every undo of the run kept, once each (an undo stopped midway and done again
    // kept some twice).
    // They were kept from the last back: the journal's order is theirs turned round.
    JournalLinesForward lines(file, last.undoStart, file.length);
    std::unordered_set<std::string> seen;
    std::vector<std::string> kept;
    std::string line;
    uint64_t at = 0;
    while (lines.Next(&line, &at))
        if (IsRecord(ParseJournalLine(line)) && seen.insert(line).second) kept.push_back(line);
    for (auto record = kept.rbegin(); record != kept.rend(); ++record) text += *record + "\n";
    if (last.batched) text += LineOf(Kind::Synced);
    text += LineOf(Kind::End);
    if (!lines.ok() || !AppendToJournal(copy, text, true)) {
        CloseJournalFile(copy);
        platform::RemoveFile(copy.copyName.c_str());
        return false;
    }
    AdoptCopy(file, copy);
    return CloseJournalFile(file);
}

}  // namespace

void UndoLastRun(RunState& run, const ReorderCalls& reorder, RunResult& result) {
    Journal& journal = run.journal;
    if (!JournalExists(journal)) {
        result.end = RunEnd::NothingToUndo;
        return;
    }
    Undo undo(run, ReadLastRun(journal.file, LastRunReach::Whole));
    // A journal it could not read is no journal of no run: the undo says so, and changes nothing.
    if (undo.last.readFailed) {
        result.end = RunEnd::JournalUnreadable;
        result.error = undo.last.readError;
        return;
    }
    if (!undo.last.found) {
        result.end = RunEnd::NothingToUndo;
        return;
    }
    // The undo of a walk takes back that walk's runs alone.
    if (!run.settings.undoWalkMark.empty() && undo.last.run.mark != run.settings.undoWalkMark) {
        result.end = RunEnd::OtherRun;
        return;
    }
    run.counts = RunCounts{};
    run.counts.nameCount = undo.last.records > undo.last.undone ? undo.last.records - undo.last.undone : 0;
    run.host->SetProgress(run.host->context, 0);
    undo.handled = undo.last.undone;
    JournalContinueLastRun(journal);

    if (!run.settings.preview) {
        JournalLine begin;
        begin.kind = Kind::Undo;
        begin.time = FromFileTime(platform::CurrentUtcTime());
        begin.count = undo.last.undone;
        begin.mark = journal.mark;
        if (!JournalNote(journal, begin, true)) {
            result.end = RunEnd::JournalFailed;
            result.error = platform::LastError();
            return;
        }
    }
    const bool through = UndoRecords(undo);
    undo.Settle();
    // The run stays whole in the journal where the undo stopped or could not close it; else only
    // the records kept go on with it.
    bool left = false;
    if (undo.readFailed) {
        result.end = RunEnd::JournalUnreadable;
        result.error = undo.readError;
    } else if (!through) {
        result.end = RunEnd::Interrupted;
    } else if (!run.settings.preview) {
        // A run that wrote the folder's entries anew gets the order before it back too; files
        // of that reorder left in its subfolder keep the run in the journal, for the next run
        // to finish, and so does a stop that left the order as it was: the next undo, its
        // records all done, writes the order. An order it could not read keeps the run too.
        bool folders = false, unread = false;
        const std::vector<std::u16string> order =
            undo.last.entries && platform::KeepsEntryOrder(run.folder)
                ? ReadRunEntries(journal.file, undo.last.start, &folders, &unread)
                : std::vector<std::u16string>();
        if (unread) {
            result.end = RunEnd::JournalUnreadable;
            result.error = platform::LastError();
            left = true;
        } else if (undo.last.entries && platform::KeepsEntryOrder(run.folder)) {
            result.reorder = reorder.restore(run, order, folders, &result.notMoved, &left);
            if (result.reorder == ReorderOutcome::Interrupted || StopAsked(run)) result.end = RunEnd::Interrupted;
            left = left || result.reorder == ReorderOutcome::Interrupted;
        }
        if (!left && !CloseUndoneRun(undo)) {
            result.journalNotWritten = true;
            result.journalError = platform::LastError();
        }
    }
    if (!run.settings.preview)
        result.keptRecords = !through || left || result.journalNotWritten ? run.counts.errorCount : undo.kept;
    if (!run.settings.preview && !SyncRun(run) && result.end == RunEnd::Done) result.end = RunEnd::NotDurable;
    if (result.end == RunEnd::NotDurable) result.error = run.syncError;
    LogSummary(run, run.settings.preview ? u"Would undo: " : u"Undone: ");
}
