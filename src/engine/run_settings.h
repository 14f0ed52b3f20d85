// What a front end asks of a run: the options the user chose, and how the run is carried out
// (its journal, its hold of the folder, what it puts right first). The policy that keeps the
// program's promises fills most of it (run_policy.h).
#pragma once

#include <csignal>
#include <string>

#include "engine/run_options.h"

// What a front end asks of a run: the options the user chose, and how the run is carried out.
// The dialog runs with these defaults and its options.
struct RunSettings {
    enum class Task { Shuffle, Undo } task = Task::Shuffle;
    RunOptions options;
    // Names that begin with a dot are no music: hidden files by the Unix convention, and the
    // "._" companions macOS writes beside every file on a FAT stick.
    bool skipDotNames = false;
    // Everything but the changes: names and tags read, numbers drawn, each change reported
    // as "old -> new"; nothing renamed, no time set, no playlist or journal written.
    bool preview = false;
    // Every change recorded in the folder's journal before it is made.
    bool journal = false;
    // Where the journal cannot be used or written, the run goes on without it, as a run without
    // a journal does (the window, which never refuses a run for its journal's sake).
    bool journalOptional = false;
    // After the run, the folder's entries rewritten in the order of the new names (or dates).
    bool reorder = false;
    // "old -> new" before the entry of every change made.
    bool showChanges = false;
    // What a stopped run left is put right first, as its journal says: a reorder it cut short
    // is finished, and a reservation of a new name it left goes.
    bool recoverStops = false;
    // The folder is held for the run (a second run is refused meanwhile), and every change is on
    // the medium before the run says it is done.
    bool holdFolder = false;
    // Set (by a signal handler) when the run is to stop after the file in hand.
    const volatile std::sig_atomic_t* stop = nullptr;
    // With reorder: the subfolders that the console's walk goes into are written first, in the
    // order of their names, where the file system moves folders safely (the reorder of a walk).
    bool reorderFolders = false;
    // The mark of the console's walk over several folders that the run is one of, named in the
    // journal's first line of the run, so that the walk's undo takes back its runs alone.
    std::string walkMark;
    // An undo takes back the folder's last run only when it is of the walk of this mark (else
    // RunEnd::OtherRun, and nothing changes). Empty: the last run, whatever it is.
    std::string undoWalkMark;
    // The files get distinct prefixes in a random order (the consoles), instead of one
    // independent draw each (the window).
    bool distinctPrefixes = false;
    // The names the folder's playlist lists are handed back (RunResult::listed), also where no
    // playlist is written: the console's walk lists them in the playlist of the whole tree.
    bool listNames = false;
    // A folder in which nothing can be changed ends the run (and a preview) at once as
    // RunEnd::ReadOnly, instead of a failure of every file.
    bool refuseReadOnly = false;
    // The run before this one (of the same walk) ended with a sync of the whole file system the
    // folder is on: what was copied before the command is on the medium, and the run's first
    // sync is left out. Only where a sync covers the file system (kSyncCoversFileSystem).
    bool fileSystemSynced = false;
    // The run is one of a walk whose end syncs the file system once for every folder in it (only
    // where a sync covers the file system): the run's changes and its journal's last lines are
    // left to that sync, and its last batch ends without "synced" (RunResult::syncLeftToWalk).
    bool walkSyncsAtEnd = false;
    // With walkSyncsAtEnd: a run whose changes make one batch pauses with their records written
    // and not synced, for the walk to sync several folders' records at once (batch_run.h).
    bool pauseForWalkSync = false;
};
