// What a run ends with, for its front end: what it counted, how it ended, what became of its
// playlist and its reorder. A front end reads it; the engine's own state is run_state.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a run counts.
struct RunCounts {
    uint32_t nameCount;  // names in the FileList
    uint32_t index;      // names processed so far
    uint32_t successCount;
    uint32_t errorCount;
};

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

// What became of the playlist of a run.
enum class PlaylistOutcome {
    NotAsked,    // the run was not asked for one
    NotCreated,  // it could not be made at all (no right to write, a folder of its name in the way)
    Saved,       // complete under its name
    NotSaved,    // made, but not completely written or not moved into place; the old one is kept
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
