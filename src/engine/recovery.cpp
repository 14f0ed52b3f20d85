#include "engine/recovery.h"

#include "engine/record_check.h"
#include "engine/reorder.h"
#include "engine/run_report.h"

uint32_t RecoverStoppedRun(RunState& run, bool* settled) {
    *settled = true;
    const JournalTail tail = ReadJournalTail(run.journal);
    if (!tail.found) return 0;
    run.journal.continuing = true;
    if (!tail.mark.empty()) {
        for (const JournalLine& record : tail.unsettled) {
            if (record.kind != JournalLine::Kind::Rename || RecordRefusal(run, record) != 0) continue;
            if (platform::MemberKind(record.name.c_str()) != platform::Member::File ||
                platform::IsEmptyFile(record.name.c_str()))
                continue;
            // The reservation carries the run's mark; one cut off before it did is empty and
            // newer than its batch (FAT keeps times to two seconds).
            if (platform::IsReservation(record.newName.c_str(), tail.mark.c_str()) ||
                (tail.batchTime.seconds != 0 &&
                 platform::IsEmptyFileSince(record.newName.c_str(), tail.batchTime.seconds - 2)))
                platform::RemoveFile(record.newName.c_str());
        }
    }
    uint32_t recovered = 0;
    if (tail.reorderOpen) {
        std::vector<std::u16string> original;
        if (tail.reorder.word == "original") original = ReadRunEntries(run.journal, tail.runStart);
        recovered = FinishReorder(run, tail, original, settled);
        if (recovered) {
            Char line[80] = u"Brought back from an interrupted reorder: ";
            TextAppendUnsigned(line, 80, recovered);
            TextAppend(line, 80, u" files");
            LogLine(run, line);
        }
    }
    // Settled: the next run's recovery has nothing of it to do.
    if (*settled && !tail.ended && !tail.undoStarted) JournalNote(run.journal, JournalLine::Kind::End, true);
    run.journal.continuing = false;
    SyncRun(run);
    return recovered;
}
