#include "journal/journal.h"

#include <algorithm>

#include "engine/time_text.h"
#include "journal/last_run.h"

namespace {

using Kind = JournalLine::Kind;

std::string LineOf(const JournalLine& line) { return JournalLineText(line) + "\n"; }

// The lines that begin a run: its own line and the folder's order before it.
std::string RunStart(const Journal& journal) {
    JournalLine run;
    run.kind = Kind::Run;
    run.time = FromFileTime(platform::CurrentUtcTime());
    run.word = journal.mode;
    run.mark = journal.walkMark;
    std::string text = LineOf(run);
    for (const JournalLine& entry : journal.entries) text += LineOf(entry);
    return text;
}

}  // namespace

JournalOpen OpenJournal(Journal& journal, bool writable) {
    JournalOpen opened = OpenJournalFile(journal.file, writable);
    journal.open = opened != JournalOpen::Refused;
    journal.missing = opened == JournalOpen::Missing;
    return opened;
}

void JournalAdd(Journal& journal, const JournalLine& record) { journal.batch += LineOf(record); }

bool JournalBatchIsEmpty(const Journal& journal) { return journal.batch.empty(); }

namespace {

// Writes text after the run's own first lines, which come first where none are written yet
// (with the journal made, or its older runs gone, before them).
bool WriteInRun(Journal& journal, std::string text, bool durable) {
    if (!journal.runStarted && !journal.continuing) {
        if (journal.missing) {
            if (!CreateJournalFile(journal.file)) return false;
            journal.missing = false;
        } else if (uint64_t from = KeptRunsFrom(journal.file)) {
            // The older runs go; where they cannot (no copy could take the journal's place), they
            // stay until a later run, and this one goes on in the journal as it is.
            if (!DropOlderRuns(journal.file, from) && journal.file.file == platform::kInvalidFile) return false;
        }
        text = RunStart(journal) + text;
    }
    if (!AppendToJournal(journal.file, text, durable)) return false;
    journal.runStarted = journal.runStarted || !journal.continuing;
    return true;
}

}  // namespace

bool JournalWriteBatch(Journal& journal) {
    JournalLine batch;
    batch.kind = Kind::Batch;
    batch.mark = journal.mark;
    batch.time = FromFileTime(platform::CurrentUtcTime());
    std::string text = (journal.changesOpen ? "synced\n" : "") + LineOf(batch) + journal.batch;
    journal.batch.clear();
    if (!WriteInRun(journal, text, false)) return false;
    journal.changesOpen = true;
    return true;
}

bool JournalNoteOfRun(Journal& journal, const JournalLine& line) {
    std::string text = (journal.changesOpen ? "synced\n" : "") + LineOf(line);
    if (!WriteInRun(journal, text, true)) return false;
    journal.changesOpen = false;
    return true;
}

bool JournalNote(Journal& journal, const JournalLine& line, bool durable) {
    if (journal.file.file == platform::kInvalidFile) {
        platform::SetLastError(platform::kErrorNotFound);
        return false;
    }
    return AppendToJournal(journal.file, LineOf(line), durable);
}

bool JournalNote(Journal& journal, Kind kind, bool durable) {
    JournalLine line;
    line.kind = kind;
    return JournalNote(journal, line, durable);
}

bool CloseJournal(Journal& journal) {
    if (journal.file.file == platform::kInvalidFile) return true;
    bool ended = !journal.runStarted || AppendToJournal(journal.file, journal.changesOpen ? "synced\nend\n" : "end\n", false);
    journal.runStarted = journal.changesOpen = false;
    return CloseJournalFile(journal.file) && ended;
}
