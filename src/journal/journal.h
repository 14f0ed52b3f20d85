// The folder's journal: what the console's runs changed in the folder, so that "--undo" can
// put every name, time and (after a reorder) the entry order back. Its text is journal_text.h,
// its file journal_file.h; this is what a run does with it, and what it promises. After each
// promise, in brackets, the functions that keep it (the kill tests, tests/kill, and the cut
// tests, tests/kernel and tests/fat, name in their heads the promises they check):
//
//  1. Recorded first. Every change is recorded before it is made: a batch's records are
//     written and made durable together, before the first change of the batch.
//     [JournalWriteBatch, then FinishBatch (batch_run.cpp), which syncs before it makes any
//     change; Reorder::Note for a reorder's lines, MakeOwnEmptyFile for its own files;
//     UndoLastRun's "undo" line]
//  2. Settled in batches. One sync of the folder's file system makes a batch's records and the
//     changes of the batch before it durable together, before the batch's first change; the
//     batch before gets its "synced" in the same write. Only the records of a batch without
//     "synced" may or may not have happened (and, should a cut come in the middle of that sync,
//     those of the batch before it: "synced" says no more than that its changes were made); an
//     undo and the recovery of a stopped run look at the folder for each of them. A batch never
//     holds two records that share a name, so that the folder tells each one's fate alone.
//     A run's batches are sized by the whole run (journal_batches.h): up to kLargestBatch
//     changes make one batch, a longer run batches of about 4,096, so that a run syncs its
//     records once or a few times, whatever a file's work costs. The run's first sync comes
//     before its first change (with the first batch's records), and a run that changes nothing
//     syncs nothing. In a walk that shares its syncs (RunRequest::shareWalkSyncs, off in the
//     consoles; on a system whose sync covers the file system) a
//     run leaves its last changes to the walk's one sync at the end of each folder given: its
//     last batch ends without "synced" ("end" alone). A run whose changes make one batch waits
//     with its records written, and one sync makes the records of a group of such folders (up
//     to 64, and kLargestBatch changes) durable together, with the changes of the folders
//     before; the walk says it is done only after its own last sync.
//     [JournalWriteBatch ("synced" first), FinishBatch, AddToBatch (the names); read back by
//     ReadLastRun (last_run.cpp: the unsettled records) and UndoRecords (undo.cpp)]
//  3. One file, one run. The journal is the folder's own regular file of one link, opened once
//     without following links and then read and written through that handle alone; the run
//     holds the folder, so no second run writes it meanwhile (a second run is refused).
//     [OpenJournalFile (journal_file.cpp) over platform::OpenOwnFile; platform::HoldFolder in
//     BatchRun]
//  4. Bounded. A run reads only the journal's end: its last run's last batch for the recovery,
//     that run from its end back for an undo, in buffers of a fixed size. The journal keeps at
//     most kKeptRuns runs within kKeptHistoryBytes: once it holds more than twice either, the
//     older runs go when the next run begins (the last run stays whole), through a copy under a
//     numbered name of the program's own that takes the journal's place at once. A journal whose
//     first line after its header is no run's holds none, and is not read through.
//     [ReadLastRun (kTailReach for a recovery), JournalLinesBackward and JournalLinesForward
//     (their fixed buffers), KeptRunsFrom and DropOlderRuns (through WriteInRun, when a run's
//     first lines are written), JournalBeginsWithRun]
//  5. What a stop leaves. Killed or cut off at any moment, the journal holds every change made
//     (1), the file system holds every change of a synced batch (2), and a run without "end" is
//     put right by the next run that changes the folder (recovery.cpp): a reservation of a new
//     name that its last batch left goes, and a reorder it began is finished; what is told for
//     the program's own, and how, is leftovers.h (never by the journal's word alone), and
//     nothing else is removed. An undo stopped
//     midway is continued by the next undo ("undone" counts the records already taken back).
//     [RecoverStoppedRun (recovery.cpp) over ReadLastRun; FinishReorder (reorder_finish.cpp,
//     called through ReorderCalls); IsLeftReservation, DropReorderLeftovers, IsLeftProbe
//     (leftovers.h); UndoLastRun with Undo::Settle (undo.cpp)]
//  6. Trusted for nothing. A record is carried out only when its names are bare names of music
//     files of the folder and the file is a regular file (record_check.h); whatever the journal
//     says, nothing outside the folder and nothing but its music is touched. A reorder records
//     every name it takes out ("out", "aside") before it goes, and a recovery brings back only
//     those (leftovers.h), and nothing where the file system keeps no entry order.
//     [RecordRefusal (record_check.h) before every record an undo or a recovery carries out;
//     MayComeBack and MayComeBackAside (leftovers.h) in Reorder::InsideOf and FinishReorder;
//     FinishReorder's look at platform::KeepsEntryOrder]
//  7. Whole on the kernel's FAT drivers. vfat makes a rename's new entry with cluster 0 and
//     size 0 and writes the file's start and size into it only with the inode, its old entry's
//     removal already in the same buffers: every rename there is written out at once
//     (RenameInRun: a syncfs, which writes the inodes before the blocks), so that nothing that
//     writes the folder's blocks later (the kernel's periodic writeback, which takes the block
//     device whatever syncs came between) finds it empty. There, and on exfat, a flush of one
//     file writes the folder's blocks without the inodes that belong in them: the journal and
//     the playlist are made durable by the folder's sync instead, and on exfat a rename that
//     grew a folder is written out at once (the folder's new size goes with its inode, apart
//     from the entries in its new cluster). A subfolder on vfat is never moved into another
//     folder (its ".." is written apart from its entries) but renamed within its own; exFAT's
//     entry sets in the reorder's subfolders never cross a page, and a cluster they grow by is
//     on the medium before a name lands in it. A record's SIZE tells a song a pull emptied all
//     the same (an older program's run): an undo and a recovery say so. [RenameInRun
//     (run_state.cpp); JournalFile::durableThrough, through which AppendToJournal syncs;
//     SetAside and MoveFolderToFront (reorder_out.cpp) for subfolders, LayOut and MoveOut
//     there for exFAT's entry sets; EmptiedByPull (record_check.h)]
//  8. What a cut can still cost. A cut before a run's records are on the medium costs nothing
//     of the folder (no change was made). A cut after them can leave undone any change not yet
//     synced: the batch in hand (up to kLargestBatch renames), and in a walk that shares its
//     syncs the changes of the group of folders before too (without a journal, every change
//     since the walk began). They are
//     lost as changes only: every song keeps its content under its old name or its new one,
//     the journal tells them as "may or may not have happened" (2), and an undo or the next run
//     looks at the folder for each. On ext4 and the like nothing more. On FAT, a cut in the
//     midst of the writes of one sync (a few pages, for milliseconds) can find a rename's two
//     entries half written where they lie in different sectors: a file whose old entry's
//     removal reached the medium alone is lost to its folder (fsck.fat -f keeps its clusters as
//     a file); an exFAT entry set of the folder itself (not of
//     the reorder's subfolders) that crosses a page can be torn, which hides the folder's later
//     entries until fsck.exfat mends it. So can the kernel's periodic writeback, once every 30
//     seconds or so, where it writes a page of the folder between two of a set's changes; that
//     lasts until the next sync, which writes the set whole. A stick that keeps writes in a
//     cache of its own and reorders them between two flushes is not guarded against.
//     [Kept by no function: what is left to fsck. The cut tests on the kernel's drivers
//     (tests/kernel) measure it.]
#pragma once

#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "journal/journal_text.h"
#include "journal/own_names.h"

constexpr uint32_t kKeptRuns = 16;
// No batch holds more records than this: a run of up to this many files records them all in
// one batch, with one sync.
constexpr uint32_t kLargestBatch = 8192;
// The history the journal keeps: its runs lie within its last this many bytes (the last run
// however long).
constexpr uint64_t kKeptHistoryBytes = 4u << 20;

// Where a run stands with the folder's journal. Its steps, each checked where it is taken
// (KORVANE_CHECK, on in the test builds):
//   Unused      --OpenJournal-->            Opened, or Missing (refused: it stays Unused)
//   Opened      --JournalContinueLastRun--> Continuing: the recovery of the last run, or its undo,
//                                           whose lines go on with that run
//   Continuing  --JournalEndContinuing-->   Opened: the recovery is done, the run goes on
//   Missing, Opened --its first batch or line--> InRun: the run's own first lines are written
//                                           (the journal made first where it was Missing)
//   InRun       --JournalWriteBatch-->      ChangesOpen: a batch's changes are being made, not yet
//                                           known on the medium (its "synced" comes with the next
//                                           batch, or line of the run, or the end)
//   ChangesOpen --JournalNoteOfRun-->       InRun
//   any         --CloseJournal-->           Closed;  any --JournalLetGo--> Unused
enum class JournalState { Unused, Missing, Opened, Continuing, InRun, ChangesOpen, Closed };

struct Journal {
    JournalFile file;
    JournalState state = JournalState::Unused;
    const char* mode = JournalModeWord(false);  // the run's mode, named in its first line
    std::string mark;      // the run's mark: each batch names it, reservations carry it
    std::string walkMark;  // the mark of the walk the run is one of, named in its first line
    std::vector<JournalLine> entries;  // the folder's order before the run ("entry" lines), recorded
                                       // with the first batch
    std::string batch;     // the records gathered for the next batch
};

// Opened (or to be made by the run's first batch) for this run, and not closed or let go.
bool JournalIsOpen(const Journal& journal);
// Open, and there already: it may hold a run to put right or to undo.
bool JournalExists(const Journal& journal);
// The run goes on without its journal (closed first where it is open); what it holds stays.
void JournalLetGo(Journal& journal);
// The lines written from now on go on with the journal's last run (its recovery, its undo),
// until JournalEndContinuing: none of the run's own first lines come before them.
void JournalContinueLastRun(Journal& journal);
void JournalEndContinuing(Journal& journal);

// Opens the folder's journal for the run (writable: for a run that changes the folder).
JournalOpen OpenJournal(Journal& journal, bool writable);
// Adds a record to the batch in hand.
void JournalAdd(Journal& journal, const JournalLine& record);
bool JournalBatchIsEmpty(const Journal& journal);
// Writes the batch (the run's own first lines before the first one; "synced" for the batch
// before it), to be made durable by the sync that comes before any of its changes. False with
// the system's error: none of the batch's changes may be made then.
bool JournalWriteBatch(Journal& journal);
// A line after a batch: "failed K", "synced", a reorder's lines, an undo's. durable: on the
// medium before this returns. Nothing is written to a journal that is not there.
bool JournalNote(Journal& journal, const JournalLine& line, bool durable);
bool JournalNote(Journal& journal, JournalLine::Kind kind, bool durable);
// The same for a line of the run (or undo) at work, whose own first lines come first where it
// has written none yet (a run whose every file failed, before its reorder).
bool JournalNoteOfRun(Journal& journal, const JournalLine& line);
// Ends a run that began ("end") and closes the journal. changesDurable: the sync that follows
// makes the last batch's changes durable, which "synced" before its "end" says; false where a
// later sync of the whole file system does (the walk's last one), for the journal's last lines
// too; until then the last batch may or may not have happened, as after a cut.
bool CloseJournal(Journal& journal, bool changesDurable = true);

