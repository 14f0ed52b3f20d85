#include "journal/journal.h"

#include "journal/last_run.h"
#include "journal/time_text.h"
#include "text/check.h"

namespace {

using Kind = JournalLine::Kind;

using State = JournalState;

std::string LineOf(const JournalLine& line) { return JournalLineText(line) + "\n"; }
std::string LineOf(Kind kind) {
    JournalLine line;
    line.kind = kind;
    return LineOf(line);
}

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
    KORVANE_CHECK(journal.state == State::Unused);
    JournalOpen opened = OpenJournalFile(journal.file, writable);
    if (opened != JournalOpen::Refused) journal.state = opened == JournalOpen::Missing ? State::Missing : State::Opened;
    return opened;
}

bool JournalIsOpen(const Journal& journal) {
    return journal.state != State::Unused && journal.state != State::Closed;
}

bool JournalExists(const Journal& journal) { return JournalIsOpen(journal) && journal.state != State::Missing; }

void JournalLetGo(Journal& journal) {
    if (JournalIsOpen(journal)) CloseJournal(journal);
    journal.state = State::Unused;
}

void JournalContinueLastRun(Journal& journal) {
    KORVANE_CHECK(journal.state == State::Opened);
    journal.state = State::Continuing;
}

void JournalEndContinuing(Journal& journal) {
    KORVANE_CHECK(journal.state == State::Continuing);
    journal.state = State::Opened;
}

void JournalAdd(Journal& journal, const JournalLine& record) { journal.batch += LineOf(record); }

bool JournalBatchIsEmpty(const Journal& journal) { return journal.batch.empty(); }

namespace {

// Writes text after the run's own first lines, which come first where none are written yet
// (with the journal made, or its older runs gone, before them).
bool WriteInRun(Journal& journal, std::string text, bool durable) {
    KORVANE_CHECK(JournalIsOpen(journal));
    if (journal.state == State::Missing || journal.state == State::Opened) {
        std::string header;
        if (journal.state == State::Missing) {
            if (!CreateJournalFile(journal.file)) return false;
            journal.state = State::Opened;
        } else if (journal.file.length == 0) {
            // An empty journal: a run killed between making it and writing its header left it.
            // The header comes first, or no later reader would take the runs after it for runs.
            header = kJournalHeader;
        } else if (uint64_t from = KeptRunsFrom(journal.file)) {
            // The older runs go; where they cannot (no copy could take the journal's place), they
            // stay until a later run, and this one goes on in the journal as it is.
            if (!DropOlderRuns(journal.file, from) && journal.file.file == platform::kInvalidFile) return false;
        }
        text = header + RunStart(journal) + text;
    }
    if (!AppendToJournal(journal.file, text, durable)) return false;
    if (journal.state == State::Opened) journal.state = State::InRun;
    return true;
}

// "synced" for the batch whose changes are made, before the next line of the run.
std::string SyncedFirst(const Journal& journal) {
    return journal.state == State::ChangesOpen ? LineOf(Kind::Synced) : std::string();
}

}  // namespace

bool JournalWriteBatch(Journal& journal) {
    JournalLine batch;
    batch.kind = Kind::Batch;
    batch.mark = journal.mark;
    batch.time = FromFileTime(platform::CurrentUtcTime());
    // A batch is the run's own: never one of the lines that go on with the last run.
    KORVANE_CHECK(journal.state != State::Continuing);
    std::string text = SyncedFirst(journal) + LineOf(batch) + journal.batch;
    journal.batch.clear();
    if (!WriteInRun(journal, text, false)) return false;
    journal.state = State::ChangesOpen;
    return true;
}

bool JournalNoteOfRun(Journal& journal, const JournalLine& line) {
    std::string text = SyncedFirst(journal) + LineOf(line);
    if (!WriteInRun(journal, text, true)) return false;
    if (journal.state == State::ChangesOpen) journal.state = State::InRun;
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

bool CloseJournal(Journal& journal, bool changesDurable) {
    if (journal.file.file == platform::kInvalidFile) {
        if (journal.state != State::Unused) journal.state = State::Closed;
        return true;
    }
    const bool runStarted = journal.state == State::InRun || journal.state == State::ChangesOpen;
    const std::string lines = (changesDurable ? SyncedFirst(journal) : std::string()) + LineOf(Kind::End);
    bool ended = !runStarted || AppendToJournal(journal.file, lines, false);
    journal.state = State::Closed;
    return CloseJournalFile(journal.file, changesDurable) && ended;
}
