#include "journal/recovery.h"

#include "journal/last_run.h"
#include "journal/leftovers.h"
#include "journal/record_check.h"
#include "engine/run_report.h"

namespace {

bool Exists(const std::u16string& name) { return platform::MemberKind(name.c_str()) != platform::Member::None; }

}  // namespace

uint32_t RecoverStoppedRun(RunState& run, const ReorderCalls& reorder, bool* settled, bool* unreadable) {
    *settled = true;
    *unreadable = false;
    const LastRun tail = ReadLastRun(run.journal.file, LastRunReach::Tail);
    if (tail.readFailed) {
        *unreadable = true;
        platform::SetLastError(tail.readError);
        return 0;
    }
    if (!tail.found) return 0;
    JournalContinueLastRun(run.journal);
    bool changed = false;
    const auto isMusic = [&run](const Char* name) { return IsListedName(run, name); };
    if (!tail.mark.empty()) {
        const std::vector<std::string> marks = {tail.mark};
        for (const JournalLine& record : tail.unsettled) {
            if (record.kind != JournalLine::Kind::Rename || RecordRefusal(record, isMusic) != 0) continue;
            const Char* reserved = record.newName.c_str();
            if (IsLeftReservation(reserved, record.name.c_str(), marks)) {
                changed = platform::RemoveFile(reserved) || changed;
            } else if (IsUnprovenReservation(reserved, record.name.c_str(), marks)) {
                // A reservation a stop cut off before it was dated, or anyone's file: it stays.
                Char line[kEntryCapacity];
                TextCopy(line, kEntryCapacity, reserved);
                TextAppend(line, kEntryCapacity,
                           u" - left alone: an empty file under a name a stopped run was to give, which nothing tells "
                           u"for the program's own");
                LogLine(run, line);
            } else if (!Exists(record.name) && EmptiedByPull(record, reserved)) {
                // Renamed, and emptied by the pull that stopped the run: said once here; the name
                // stays, so that an undo gives the song its old name back and says it again.
                ReportEmptied(run, reserved, false);
            }
        }
    }
    uint32_t recovered = 0;
    if (tail.reorderOpen) {
        std::vector<std::u16string> original;
        bool unread = false;
        if (tail.reorder.word == kOrderBefore)
            original = ReadRunEntries(run.journal.file, tail.start, nullptr, &unread);
        if (unread) {
            // The order the reorder was to give is not known: nothing of it moves, and the run
            // does not begin.
            const uint32_t error = platform::LastError();
            *unreadable = true;
            JournalEndContinuing(run.journal);
            if (changed) SyncRun(run);
            platform::SetLastError(error);
            return 0;
        }
        recovered = reorder.finish(run, tail, original, settled);
        changed = true;
        if (recovered) {
            Char line[80] = u"Brought back from an interrupted reorder: ";
            TextAppendUnsigned(line, 80, recovered);
            TextAppend(line, 80, u" files");
            LogLine(run, line);
        }
    }
    // Settled: the next run's recovery has nothing of it to do.
    if (*settled && !tail.ended && !tail.undoStarted) JournalNote(run.journal, JournalLine::Kind::End, true);
    JournalEndContinuing(run.journal);
    // What it changed is on the medium before the run changes anything (its "end" was synced
    // with the journal).
    if (changed) SyncRun(run);
    return recovered;
}
