// What one run keeps from its set-up to its teardown, and what a front end asks of it: the
// state every step of a run is handed. BatchRun (batch_run.h) owns it.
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
#include "engine/run_options.h"
#include "platform/platform.h"

// What a run counts.
struct RunCounts {
    uint32_t nameCount;  // names in the FileList
    uint32_t index;      // names processed so far
    uint32_t successCount;
    uint32_t errorCount;
};

// The longest report entry: a 259-character name, " - ", the longest phrase, "\r\n  ERROR: "
// and a 259-character error text.
constexpr uint32_t kEntryCapacity = 559;

// How a run ended.
enum class RunEnd {
    Done,               // the folder's music files were processed (or none was found)
    NoCurrentDir,       // the current directory could not be read; nothing was done
    FolderNotEntered,   // the folder could not be made the current directory; nothing was done
    Interrupted,        // stopped on request after the file in hand
    JournalFailed,      // stopped: a change could not be recorded in the journal first
    NothingToUndo,      // an undo found no run in the folder's journal
    JournalUnreadable,  // the folder's journal could not be read (by an undo, or by the recovery
                        // of a stopped run before a run); nothing was done
    FolderBusy,         // another run holds the folder; nothing was done
    JournalRefused,     // the journal is no regular file of the folder with one link (or cannot
                        // be opened); nothing was done
    NotDurable,         // stopped: what was changed could not be made durable (the medium failed)
    ReorderLeft,        // files of an interrupted reorder could not come back from its subfolder;
                        // nothing else was done
    OtherRun,           // an undo found the folder's last run not of the walk it undoes; nothing
                        // was done
    ReadOnly,           // nothing can be changed in the folder (a read-only file system, or no
                        // right to write it); nothing was done, a preview's neither
};

// What became of a reorder of the folder's entries.
// Interrupted: a stop was asked while the names went out; they came back in the order they had.
enum class ReorderOutcome { NotAsked, NoOrderKept, Done, Failed, Interrupted };

// What a run did: its counts, how it ended (with the system's code when it ended early), and
// what became of its playlist and its reorder.
struct RunResult {
    RunCounts counts{};
    RunEnd end = RunEnd::Done;
    uint32_t error = 0;
    PlaylistOutcome playlist = PlaylistOutcome::NotAsked;
    uint32_t playlistError = 0;
    ReorderOutcome reorder = ReorderOutcome::NotAsked;
    uint32_t notMoved = 0;   // files a failed reorder could not move (they keep their place)
    bool foldersLeft = false;  // a reorder of a walk left the subfolders where they are: their file
                               // system does not move folders safely
    uint32_t recovered = 0;  // files brought back from a reorder that a stop cut short
    uint32_t emptied = 0;    // songs of the journal's records that a pull emptied (their content is
                             // lost to the program), found by the recovery or the undo
    bool journalNotWritten = false;  // the journal could not be written anew at the end of an undo
    uint32_t keptRecords = 0;  // of an undo's failed records, those the journal keeps for a later undo
    uint32_t journalError = 0;
    bool endedSynced = false;  // its last step was a sync of the folder that succeeded
    bool synced = false;       // a sync of the folder's file system succeeded during the run
    bool syncLeftToWalk = false;  // what it changed is durable only with the walk's last sync
    // With RunSettings::listNames: the names of the files the playlist lists (whether it was
    // written or not), in its order.
    std::vector<std::u16string> listed;
    std::vector<std::u16string> listedArtists;  // with the spread option too: each one's artist
};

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
    Char savedDirectory[platform::kPathCapacity] = {};
    // Every member of the current directory, the folder the run entered.
    const Char* searchMask = u"*.*";
    Char entry[kEntryCapacity] = {};
    Char errorText[platform::kPathCapacity] = {};
};

// True when the run takes a file of this name for music.
bool IsListedName(const RunState& run, const Char* name);
// The same for a run that leaves names that begin with a dot alone (or not).
bool IsMusicName(const Char* name, bool skipDotNames);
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
