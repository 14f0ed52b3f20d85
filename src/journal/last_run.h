// What the journal says of its last run, read from the journal's end back by one reader for
// everything that looks at that run: the recovery of a stopped run, its undo, the undo of a walk
// (which folders that walk changed last) and the trim of the older runs when a run begins.
#pragma once

#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "journal/journal_text.h"

struct LastRun {
    bool found = false;       // a run was found
    bool readFailed = false;  // a read of the journal failed: nothing else here is known
    uint32_t readError = 0;   // the system's error then
    // Its first line, where it starts and its text: when it began (time), its mode (word), the
    // walk it is one of (mark). Read as far back as that line (always so, read whole).
    bool startKnown = false;
    uint64_t start = 0;
    JournalLine run;
    std::string runText;
    bool ended = false;       // it has its "end"
    // Its batches and records: written in batches, the mark its last batch named, the folder's
    // order before it recorded ("entry"), how many records it holds (but those an undo of it
    // kept after the undo's own line).
    bool batched = false;
    std::string mark;
    bool entries = false;
    uint32_t records = 0;
    // The records of its last batch that may or may not have happened, in the journal's order:
    // no "synced" after them, and no undo of the run began.
    std::vector<JournalLine> unsettled;
    // A reorder begun and not done (the run's own, or an undo's): its line, the names its
    // "subfolder" lines made (its own first), what it recorded taking out ("out", "aside").
    bool reorderOpen = false;
    JournalLine reorder;
    std::vector<std::u16string> subfolders;
    std::vector<JournalLine> moves;
    // An undo of it began ("undo", "undone"): how many of its last records are undone, where the
    // first undo's line starts (else the journal's end), whether an earlier undo kept records it
    // could not undo, and the marks of those undos (their reservations carry them).
    bool undoStarted = false;
    uint32_t undone = 0;
    uint64_t undoStart = 0;
    bool keptEarlier = false;
    std::vector<std::string> undoMarks;
};

enum class LastRunReach {
    // Back to what a recovery needs at most: the last batch and the reorder after it (and the
    // run's first line only where that reorder writes the order before the run), within
    // kTailReach; the run's start and its counts are known only as far as that.
    Tail,
    // Back to the run's first line, however long the run.
    Whole,
};

// Reads the last run of the journal once, from its end. A journal that does not begin with a
// run holds none (a stranger's, or none the program wrote): it is not read through.
LastRun ReadLastRun(const JournalFile& file, LastRunReach reach);

// The run's "entry" lines, from its first line at runStart: the folder's order before it;
// *folders: subfolders are among them; *readFailed: a read failed (the system's error says why),
// and the order is not whole.
std::vector<std::u16string> ReadRunEntries(const JournalFile& file, uint64_t runStart, bool* folders = nullptr,
                                           bool* readFailed = nullptr);

// Where the runs the journal keeps begin, once the next run starts: the last kKeptRuns that
// begin within its last kKeptBytes, the last run however long (one longer than kRunReach goes
// with the others). 0: nothing goes (nor where the journal could not be read).
uint64_t KeptRunsFrom(const JournalFile& file);

// The last run of the open folder's journal, read without changing anything: when it began and
// the walk over several folders it was one of, so that the undo of a walk knows which folders
// that walk changed last. The current directory is the same afterwards.
struct LastRunStamp {
    bool found = false;
    platform::PreciseTime time{};  // when it began
    std::string walkMark;          // empty: a run of its own
};
LastRunStamp ReadLastRunStamp(platform::FolderHandle folder);

// True when a began after b.
bool Later(const platform::PreciseTime& a, const platform::PreciseTime& b);
