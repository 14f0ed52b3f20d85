#include "journal/journal.h"

#include <algorithm>

#include "engine/time_text.h"

namespace {

using Kind = JournalLine::Kind;

// How far back from its end the journal is read for a stopped run, at most: a run's last batch
// and its reorder lines are far shorter; a journal whose end says nothing within this is taken
// for no journal of a stopped run.
constexpr uint64_t kTailReach = 16u << 20;
// How far back the start of the last run is looked for when older runs go: a run longer than
// this is dropped with them.
constexpr uint64_t kRunReach = 32u << 20;

std::string LineOf(const JournalLine& line) { return JournalLineText(line) + "\n"; }

// Where the runs the journal keeps begin, once the next run starts: the last kKeptRuns that
// begin within its last kKeptBytes, the last run however long. 0: nothing goes.
uint64_t KeptFrom(const JournalFile& file) {
    JournalLinesBackward lines(file, 0, file.length);
    std::string text;
    uint64_t at = 0, keptFrom = file.length;  // no run found: nothing is kept
    uint32_t runs = 0;
    bool outside = false;  // past what is kept: only counting now
    while (lines.Previous(&text, &at)) {
        const uint64_t back = file.length - at;
        if (runs == 0 && back > kRunReach) return file.length;  // a last run too long to keep
        if (outside && back > 2 * kKeptBytes) return keptFrom;
        if (text.compare(0, 4, "run\t") != 0) continue;
        ++runs;
        if (!outside && (runs == 1 || (runs <= kKeptRuns && back <= kKeptBytes))) keptFrom = at;
        else outside = true;
    }
    // Within both bounds twice over, the journal stays as it is.
    if (runs > 2 * kKeptRuns || file.length > 2 * kKeptBytes) return keptFrom;
    return 0;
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
        } else if (uint64_t from = KeptFrom(journal.file)) {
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

bool CloseJournal(Journal& journal, bool changesDurable) {
    if (journal.file.file == platform::kInvalidFile) return true;
    const char* lines = journal.changesOpen && changesDurable ? "synced\nend\n" : "end\n";
    bool ended = !journal.runStarted || AppendToJournal(journal.file, lines, false);
    journal.runStarted = journal.changesOpen = false;
    return CloseJournalFile(journal.file, changesDurable) && ended;
}

JournalTail ReadJournalTail(Journal& journal) {
    JournalTail tail;
    // A journal that does not begin with a run holds none to put right.
    if (journal.file.file == platform::kInvalidFile || !JournalBeginsWithRun(journal.file)) return tail;
    JournalLinesBackward lines(journal.file, 0, journal.file.length);
    std::string text;
    uint64_t at = 0;
    bool synced = false;         // a "synced" line came after the last records
    bool reorderKnown = false;   // the last reorder line (or the lack of one) was seen
    bool batchKnown = false;     // the last batch was seen
    std::vector<JournalLine> pending;
    bool tooMany = false;  // more records than any batch of the program holds: none is the program's
    while (lines.Previous(&text, &at)) {
        if (journal.file.length - at > kTailReach) return JournalTail{};
        JournalLine line = ParseJournalLine(text);
        switch (line.kind) {
            case Kind::Run:
                tail.found = true;
                tail.runStart = at;
                tail.run = line;
                if (!batchKnown && !synced && !tooMany && !tail.undoStarted)
                    tail.unsettled.assign(pending.rbegin(), pending.rend());
                return tail;
            case Kind::End: tail.ended = true; break;
            case Kind::Undo:
            case Kind::Undone: tail.undoStarted = true; break;
            case Kind::Reordered: reorderKnown = true; break;
            case Kind::Subfolder:
                if (!reorderKnown) tail.subfolders.push_back(line.name);
                break;
            case Kind::Out:
            case Kind::Aside:
                if (!reorderKnown) tail.moves.push_back(line);
                break;
            case Kind::Reorder:
                if (!reorderKnown) {
                    tail.reorderOpen = true;
                    tail.reorder = line;
                    std::reverse(tail.subfolders.begin(), tail.subfolders.end());
                    tail.subfolders.insert(tail.subfolders.begin(), line.name);
                    std::reverse(tail.moves.begin(), tail.moves.end());
                }
                reorderKnown = true;
                break;
            case Kind::Synced:
                if (pending.empty()) synced = true;
                reorderKnown = true;  // a reorder's lines come after every batch
                break;
            case Kind::Rename:
            case Kind::Times:
                reorderKnown = true;
                if (!synced && !batchKnown && !tooMany) pending.push_back(line);
                if (pending.size() > kLargestBatch) {
                    tooMany = true;
                    pending.clear();
                }
                break;
            case Kind::Batch:
                reorderKnown = true;
                if (!batchKnown && !synced && !tooMany && !tail.undoStarted) {
                    tail.unsettled.assign(pending.rbegin(), pending.rend());
                    tail.mark = line.mark;
                }
                batchKnown = true;
                break;
            case Kind::Entry:
            case Kind::Failed:
            case Kind::Other: break;
        }
        // The end says all a recovery needs, unless a reorder into the order before the run
        // wants that order, which follows the run's own line.
        const bool needRunStart = tail.reorderOpen && tail.reorder.word == "original";
        if ((tail.ended || batchKnown || synced) && reorderKnown && !needRunStart) {
            tail.found = true;
            if (tail.undoStarted) tail.unsettled.clear();
            return tail;
        }
    }
    return JournalTail{};
}

std::vector<std::u16string> ReadRunEntries(Journal& journal, uint64_t runStart, bool* folders) {
    std::vector<std::u16string> names;
    if (folders) *folders = false;
    JournalLinesForward lines(journal.file, runStart, journal.file.length);
    std::string text;
    uint64_t at = 0;
    if (!lines.Next(&text, &at)) return names;  // the run's own line
    while (lines.Next(&text, &at)) {
        JournalLine line = ParseJournalLine(text);
        if (line.kind != Kind::Entry) break;
        names.push_back(line.name);
        if (folders && line.folders) *folders = true;
    }
    return names;
}
