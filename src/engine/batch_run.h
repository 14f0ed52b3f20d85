// One run over one folder: set-up, two scan passes, the loop over the FileList, the summary
// and the teardown. Every per-file outcome goes through ReportSuccess or ReportFailure.
#pragma once

#include <csignal>
#include <string>
#include <vector>

#include "engine/journal.h"
#include "engine/playlist.h"
#include "engine/preview_folder.h"
#include "engine/run_host.h"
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
    JournalUnreadable,  // an undo could not read the folder's journal
};

// What became of a reorder of the folder's entries.
enum class ReorderOutcome { NotAsked, NoOrderKept, Done, Failed };

// What a run did: its counts, how it ended (with the system's code when it ended early), and
// what became of its playlist and its reorder.
struct RunResult {
    RunCounts counts{};
    RunEnd end = RunEnd::Done;
    uint32_t error = 0;
    PlaylistOutcome playlist = PlaylistOutcome::NotAsked;
    uint32_t playlistError = 0;
    ReorderOutcome reorder = ReorderOutcome::NotAsked;
    uint32_t recovered = 0;  // files brought back from a reorder that a stop cut short
};

// What a front end asks of a run beyond the options the run asks through its host. The
// dialog runs with these defaults.
struct RunSettings {
    enum class Task { Shuffle, Undo } task = Task::Shuffle;
    // Names that begin with a dot are no music: hidden files by the Unix convention, and the
    // "._" companions macOS writes beside every file on a FAT stick.
    bool skipDotNames = false;
    // Everything but the changes: names and tags read, numbers drawn, each change reported
    // as "old -> new"; nothing renamed, no time set, no playlist or journal written.
    bool preview = false;
    // Every change recorded in the folder's journal before it is made.
    bool journal = false;
    // After the run, the folder's entries rewritten in the order of the new names (or dates).
    bool reorder = false;
    // "old -> new" before the entry of every change made.
    bool showChanges = false;
    // What a stopped run left is put right first: the files of a reorder it cut short, and the
    // empty file of a name it had reserved.
    bool recoverStops = false;
    // Set (by a signal handler) when the run is to stop after the file in hand.
    const volatile std::sig_atomic_t* stop = nullptr;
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
    // The run's start time as a FILETIME in UTC, taken once at set-up; the date mode times from it.
    platform::FileTime BaseTime{};
    RunCounts counts{};
    Playlist playlist;
    Journal journal;
    PreviewFolder preview;
    std::vector<FinalEntry> finalEntries;  // kept only for a reorder
    bool halted = false;                   // a change could not be recorded: the run stops
    Char savedDirectory[platform::kPathCapacity] = {};
    // The folder path and "*.*".
    Char searchMask[platform::kPathCapacity + 3] = {};
    Char entry[kEntryCapacity] = {};
    Char errorText[platform::kPathCapacity] = {};
};

// The body of the worker: runs once over folderPath (a full path that ends with the
// platform's separator) and ends with host.EndRun.
RunResult BatchRun(const RunHost& host, const Char* folderPath, const RunSettings& settings = RunSettings{});

// True when the front end has the control (an IDC_ number) checked at this moment.
bool IsOptionChecked(const RunState& run, int control);

// Appends "<name> - OK", counts the success and adds the playlist line.
void ReportSuccess(RunState& run, const Char* name);
// A change made (or, in a preview, one that would be made): "old -> new" where the settings
// ask for it and the name changes, then for a made change the success entry under name.
void ReportChange(RunState& run, const Char* oldName, const Char* shownNew, const Char* name);
// Called right after the failing system call: appends the failure entry with the system's
// text for the thread's last error, and counts the failure.
void ReportFailure(RunState& run, const Char* oldName, const Char* phrase);
// The same for a code given; the entry is not counted as a file's failure.
void LogFailure(RunState& run, const Char* name, const Char* phrase, uint32_t code);
// A line of the report as it stands, ended with CR LF.
void LogLine(RunState& run, const Char* text);
