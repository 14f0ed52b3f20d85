// One run of the console program over one folder: what it asks of the run (the run layer's
// policy makes its settings of that), and what it says on standard error when it ends, with the
// exit status that follows from that.
// The run of a single FOLDER and every run of a walk over several folders share them.
#pragma once

#include <csignal>
#include <string>

#include "cli/exit_codes.h"
#include "cli/options.h"
#include "engine/run_result.h"
#include "run/run_policy.h"
#include "text/text.h"

namespace console {

// One line on standard error, with the escapes of the report: a folder's name in it is shown,
// never acted on.
void Say(const std::string& line);
// Says why and gives the usage status.
int Refuse(const std::string& why);

// What the command line asks of a run (or of a walk): the policy makes its settings of it.
RunRequest RequestFor(const CliOptions& options, const volatile std::sig_atomic_t* stop);

// The folder's path as a message shows it: without its closing separator, but for a root.
std::string ShownFolder(const Char* folderPath);

// What a run's end says and the status it gives.
struct RunEnding {
    int status = kExitDone;
    bool folderFailed = false;  // it failed as a whole (beyond the failures of files it counted)
    bool endedBadly = false;    // files failed, or it stopped early: its undo may be wanted
    bool noMusicFiles = false;  // it said that the folder holds no music files
};

// Says on standard error what the run could not do. folder: the folder as the messages name
// it; folderPath: its full path. In a walk the messages that name no folder name it first, and
// a folder without music files or with a file system that keeps no entry order is no news (the
// walk says it once).
RunEnding TellRunEnd(const RunResult& result, const std::string& folder, const Char* folderPath, bool undo, bool inWalk);

// After a run (or a walk) that did not end well, the option or command that may help next.
// failed: files failed; changed: some file was changed; undoCommand: the command that takes it
// back, as typed; refusedNames: new names the file system refused; of an undo's failures, kept
// stay in the journal for a later undo and notKept do not.
void SayNextStep(const CliOptions& options, bool failed, bool endedBadly, bool changed, uint32_t refusedNames,
                 const std::string& undoCommand, uint64_t kept = 0, uint64_t notKept = 0);

}  // namespace console
