// How a run keeps the program's promises, for any front end: every change recorded in the
// folder's journal before it is made (so that "korvane --undo" takes it back), the folder held
// for the run (a second run waits its turn), what a stopped run left put right first, and
// everything on the medium before the run says it is done. A front end says what the user asked
// (RunRequest) and gets the settings of its runs from here.
#pragma once

#include <csignal>

#include "engine/run_options.h"
#include "engine/run_settings.h"

RunSettings KeptRunSettings(RunSettings::Task task = RunSettings::Task::Shuffle);

// What a user asks of a run, or of a walk over several folders, beyond the options of the files:
// as a console's command line says it.
struct RunRequest {
    RunOptions options;
    bool undo = false;
    bool preview = false;
    bool journal = true;      // false: no journal is kept, and no undo can take the run back
    bool reorder = false;     // the folder's entries written anew in the new order
    bool recursive = false;   // a walk goes into every folder below those given
    bool showChanges = false; // "old -> new" before the entry of every change made
    // A walk's runs share their syncs: the runs whose changes make one batch have their records
    // made durable together, and a folder given's runs leave their last changes to one sync at
    // its end. Off in the consoles: with it, the cut tests on the kernel's exFAT lost songs to a
    // torn entry set in 2 of 7 runs of the tree (0 of 7 without), which is not understood yet.
    bool shareWalkSyncs = false;
    // Set (by a signal handler) when the run is to stop after the file in hand.
    const volatile std::sig_atomic_t* stop = nullptr;
};

// The settings of a run of the consoles (and of every run of their walks): the promises kept,
// names that begin with a dot left alone, distinct prefixes, a read-only folder refused. The tags
// are read only in the rename mode, and the artist only with the tags.
RunSettings SettingsFor(const RunRequest& request);

// The settings of the window's run: the consoles' promises, but where the journal cannot be used
// the run goes on without it, as the window's runs always have.
RunSettings WindowRunSettings(const RunOptions& options);
