// The console program over several folders, or over a tree (--recursive): each folder a run of
// its own as `korvane FOLDER` makes it, its heading before its lines, and one summary for the
// whole walk at the end ("Processed: N files in M folders, errors: E"). The undo of a walk takes
// back the runs of the last walk (or run) that changed the folders, last folder first.
#pragma once

#include <csignal>
#include <vector>

#include "cli/console_host.h"
#include "run/folder_walk.h"
#include "cli/options.h"

namespace console {

// roots: the folders given, each once (DistinctRoots). Returns the exit status.
int RunWalk(const CliOptions& options, const std::vector<WalkRoot>& roots, ConsoleHost& console,
            const volatile std::sig_atomic_t* stop);

}  // namespace console
