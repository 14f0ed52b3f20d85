// What one run keeps from its set-up to its teardown: the state every step of a run is handed.
// BatchRun (batch_run.h) owns it. Only the engine and the journal below it see it: a front end
// asks with run_settings.h and reads run_result.h.
#pragma once

#include <csignal>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_batches.h"
#include "engine/file_list.h"
#include "engine/planned_change.h"
#include "engine/playlist.h"
#include "engine/prefix_deck.h"
#include "engine/preview_folder.h"
#include "engine/run_host.h"
#include "engine/run_result.h"
#include "engine/run_settings.h"
#include "platform/entered_folder.h"
#include "platform/platform.h"

// The longest report entry: a 259-character name, " - ", the longest phrase, "\r\n  ERROR: "
// and a 259-character error text.
constexpr uint32_t kEntryCapacity = 559;

// A file's name after the run and its write time, for the order of the entries.
struct FinalEntry {
    std::u16string name;
    platform::PreciseTime time;
};

// Everything one run keeps from its set-up to its teardown. BatchRun owns it; the per-file
// work is handed it to ask its options, find BaseTime and report its outcome.
struct RunState {
    const RunHost* host = nullptr;
    RunSettings settings;
    const Char* folderPath = nullptr;  // the run's folder, ending with the separator: for the report only
    // The run's folder, open, and the current directory for the run: every name is looked up in
    // it (listings, the journal, renames, the playlist), never the folder's path again.
    platform::FolderHandle folder = platform::kNoFolder;
    // The run's start time as a FILETIME in UTC, taken once at set-up; the date mode times from it.
    platform::FileTime BaseTime{};
    RunCounts counts{};
    Playlist playlist;
    Journal journal;
    PreviewFolder preview;
    std::vector<FinalEntry> finalEntries;  // kept only for a reorder
    PrefixDeck prefixes;                   // the prefixes of a run that gives distinct ones
    std::vector<uint32_t> spreadNumbers;   // a spread run's numbers, in the FileList's order
    ChangeBatch batch;
    // The mark every reservation of the run's renames carries (platform::RenameNoReplace): the
    // run's own once its journal is open, the stopped run's while a recovery finishes its reorder.
    std::string reservationMark;
    platform::FolderHold hold;
    // Every rename is written out at once (platform::RenameLeavesEntryEmpty).
    bool writeOutEachRename = false;
    // A rename that grew a folder is written out at once (where a name's entries form a set:
    // exFAT writes a folder's new size only with its inode), and the sizes seen so far.
    bool writeOutGrowth = false;
    std::unordered_map<std::u16string, uint64_t> folderSizes;
    uint32_t emptied = 0;                  // songs of the journal's records a pull emptied, found so far
    bool halted = false;                   // a change could not be recorded (or made durable): the run stops
    uint32_t journalError = 0;             // why a change could not be recorded
    uint32_t syncError = 0;                // what stopped the run when the medium failed
    bool startSynced = false;              // a sync of the run's file system succeeded since it began
    FileList list;                         // the folder's music files
    FileList::Cursor rest;                 // where the walk over them stopped
    bool paused = false;                   // waits for the walk's sync of its records (batch_run.h)
    // The run's folder as the process's current directory for the run, and the one before it.
    platform::EnteredFolder entered;
    // Every member of the current directory, the folder the run entered.
    const Char* searchMask = u"*.*";
    Char entry[kEntryCapacity] = {};
    Char errorText[platform::kPathCapacity] = {};
};

// True when the run takes a file of this name for music (IsMusicName with its settings).
bool IsListedName(const RunState& run, const Char* name);
// True when the run is to stop after the file in hand (asked to, or halted).
bool StopAsked(const RunState& run);
// Makes everything the run changed durable, and stops the run when that fails.
bool SyncRun(RunState& run);
// Before the run's first change of a file: what was copied into the folder before the run is
// made durable first (unless a sync since the run began, or the walk's sync before it, did that
// already). A run that changes nothing syncs nothing. False (and the run stopped) when the
// medium fails.
bool SyncStart(RunState& run);
// A rename (or a move into or out of a subfolder) of the run that never replaces a file, written
// out at once where the file system would otherwise leave its new entry empty for a while.
bool RenameInRun(RunState& run, const Char* from, const Char* to);
// Everything changed written out to the device now (no device flush: that is SyncRun's), the
// size of `folder` (a subfolder's path, or ".") taken as seen; false (and the run stopped) when
// the medium fails.
bool WriteOutRun(RunState& run, const Char* folder);
