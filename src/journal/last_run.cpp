#include "journal/last_run.h"

#include <algorithm>

#include "journal/journal.h"

namespace {

using Kind = JournalLine::Kind;

// How far back from its end the journal is read for a stopped run, at most: a
// run's last batch and its reorder lines are far shorter; a journal whose end
// says nothing within this is taken for no journal of a stopped run.
constexpr uint64_t kTailReach = 16u << 20;
// How far back the start of the last run is looked for when older runs go: a
// run longer than this is dropped with them.
constexpr uint64_t kRunReach = 32u << 20;

// What a recovery needs of the run's end, read from the end back: the records
// of the last batch that no "synced" follows, and the reorder begun after every
// batch and not done.
struct TailReader {
    explicit TailReader(LastRun& run) : last(run) {}
    LastRun& last;
    bool done = false;          // all a recovery needs is read: nothing more of it changes
    bool synced = false;        // a "synced" line came after the last records
    bool reorderKnown = false;  // the last reorder line (or the lack of one) was seen
    bool batchKnown = false;    // the last batch was seen
    bool tooMany = false;       // more records than any batch of the program holds:
                                // none is the program's
    std::vector<JournalLine> pending;

    void Unsettled() {
        if (!batchKnown && !synced && !tooMany && !last.undoStarted)
            last.unsettled.assign(pending.rbegin(), pending.rend());
    }

    void Take(const JournalLine& line) {
        switch (line.kind) {
            case Kind::Run:
                Unsettled();
                done = true;
                return;
            case Kind::Reordered: reorderKnown = true; break;
            case Kind::Subfolder:
                if (!reorderKnown) last.subfolders.push_back(line.name);
                break;
            case Kind::Out:
            case Kind::Aside:
                if (!reorderKnown) last.moves.push_back(line);
                break;
            case Kind::Reorder:
                if (!reorderKnown) {
                    last.reorderOpen = true;
                    last.reorder = line;
                    std::reverse(last.subfolders.begin(), last.subfolders.end());
                    last.subfolders.insert(last.subfolders.begin(), line.name);
                    std::reverse(last.moves.begin(), last.moves.end());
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
                Unsettled();
                batchKnown = true;
                break;
            default: break;
        }
        // The end says all a recovery needs, unless a reorder into the order before
        // the run wants that order, which follows the run's own line.
        const bool needRunStart = last.reorderOpen && last.reorder.word == kOrderBefore;
        if ((last.ended || batchKnown || synced) && reorderKnown && !needRunStart) {
            if (last.undoStarted) last.unsettled.clear();
            done = true;
        }
    }
};

// What the whole run says, line by line from its end back.
void TakeOfRun(LastRun& last, const JournalLine& line) {
    switch (line.kind) {
        case Kind::Undo:
            last.undoStarted = true;
            if (!line.mark.empty() && last.undoMarks.size() < 64) last.undoMarks.push_back(line.mark);
            last.undone = std::max(last.undone, line.count);
            last.keptEarlier = last.keptEarlier || last.records > 0;
            last.records = 0;  // records after an undo began are the ones it kept
            break;
        case Kind::Undone:
            last.undoStarted = true;
            last.undone = std::max(last.undone, line.count);
            break;
        case Kind::End: last.ended = true; break;
        case Kind::Batch:
            last.batched = true;
            if (last.mark.empty()) last.mark = line.mark;
            break;
        case Kind::Entry: last.entries = true; break;
        case Kind::Rename:
        case Kind::Times: ++last.records; break;
        default: break;
    }
}

LastRun Unreadable() {
    LastRun last;
    last.readFailed = true;
    last.readError = platform::LastError();
    return last;
}

}  // namespace

LastRun ReadLastRun(const JournalFile& file, LastRunReach reach) {
    LastRun last;
    if (file.file == platform::kInvalidFile) return last;
    bool readFailed = false;
    if (!JournalBeginsWithRun(file, &readFailed)) return readFailed ? Unreadable() : last;
    last.undoStart = file.length;
    TailReader tail(last);
    JournalLinesBackward lines(file, 0, file.length);
    std::string text;
    uint64_t at = 0;
    while (lines.Previous(&text, &at)) {
        const JournalLine line = ParseJournalLine(text);
        if (line.kind == Kind::Undo) last.undoStart = at;
        if (line.kind != Kind::Run) TakeOfRun(last, line);
        if (!tail.done) {
            if (reach == LastRunReach::Tail && file.length - at > kTailReach) return LastRun{};
            tail.Take(line);
        }
        if (line.kind == Kind::Run) {
            last.found = last.startKnown = true;
            last.start = at;
            last.run = line;
            last.runText = text;
            return last;
        }
        if (reach == LastRunReach::Tail && tail.done) {
            last.found = true;
            return last;
        }
    }
    return lines.ok() ? LastRun{} : Unreadable();
}

std::vector<std::u16string> ReadRunEntries(const JournalFile& file, uint64_t runStart, bool* folders,
                                           bool* readFailed) {
    std::vector<std::u16string> names;
    if (folders) *folders = false;
    if (readFailed) *readFailed = false;
    JournalLinesForward lines(file, runStart, file.length);
    std::string text;
    uint64_t at = 0;
    bool more = lines.Next(&text, &at);  // the run's own line
    while (more && (more = lines.Next(&text, &at))) {
        JournalLine line = ParseJournalLine(text);
        if (line.kind != Kind::Entry) break;
        names.push_back(line.name);
        if (folders && line.folders) *folders = true;
    }
    if (readFailed) *readFailed = !lines.ok();
    return names;
}

uint64_t KeptRunsFrom(const JournalFile& file) {
    JournalLinesBackward lines(file, 0, file.length);
    std::string text;
    uint64_t at = 0, keptFrom = file.length;  // no run found: nothing is kept
    uint32_t runs = 0;
    bool outside = false;  // past what is kept: only counting now
    while (lines.Previous(&text, &at)) {
        const uint64_t back = file.length - at;
        if (runs == 0 && back > kRunReach) return file.length;  // a last run too long to keep
        if (outside && back > 2 * kKeptBytes) return keptFrom;
        if (!BeginsAsRunLine(text)) continue;
        ++runs;
        if (!outside && (runs == 1 || (runs <= kKeptRuns && back <= kKeptBytes)))
            keptFrom = at;
        else
            outside = true;
    }
    // A journal it could not read through stays as it is: what it was to keep is
    // not known.
    if (!lines.ok()) return 0;
    // Within both bounds twice over, the journal stays as it is.
    if (runs > 2 * kKeptRuns || file.length > 2 * kKeptBytes) return keptFrom;
    return 0;
}

LastRunStamp ReadLastRunStamp(platform::FolderHandle folder) {
    LastRunStamp stamp;
    Char saved[platform::kPathCapacity];
    if (platform::GetCurrentDir(saved, platform::kPathCapacity) == 0 || !platform::EnterFolder(folder)) return stamp;
    JournalFile file;
    if (OpenJournalFile(file, false) == JournalOpen::Opened) {
        const LastRun last = ReadLastRun(file, LastRunReach::Whole);
        stamp.found = last.found;
        stamp.time = last.run.time;
        stamp.walkMark = last.run.mark;
    }
    CloseJournalFile(file);
    platform::SetCurrentDir(saved);
    return stamp;
}

bool Later(const platform::PreciseTime& a, const platform::PreciseTime& b) {
    return a.seconds != b.seconds ? a.seconds > b.seconds : a.nanoseconds > b.nanoseconds;
}
