// One run over one folder: set-up, two scan passes, the loop over the FileList, the summary
// and the teardown. Every per-file outcome goes through ReportSuccess or ReportFailure.
#pragma once

#include "engine/playlist.h"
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
};

// What a run did: its counts, how it ended (with the system's code when it ended early), and
// what became of its playlist.
struct RunResult {
    RunCounts counts{};
    RunEnd end = RunEnd::Done;
    uint32_t error = 0;
    PlaylistOutcome playlist = PlaylistOutcome::NotAsked;
    uint32_t playlistError = 0;
};

// What a front end asks of a run beyond the options the run asks through its host. The
// dialog runs with these defaults.
struct RunSettings {
    // Names that begin with a dot are no music: hidden files by the Unix convention, and the
    // "._" companions macOS writes beside every file on a FAT stick.
    bool skipDotNames = false;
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
// Called right after the failing system call: appends the failure entry with the system's
// text for the thread's last error, and counts the failure.
void ReportFailure(RunState& run, const Char* oldName, const Char* phrase);
