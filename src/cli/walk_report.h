// The console's side of a walk over several folders, or over a tree (--recursive): the walk
// itself is run/walk_runs.h's; here its report is printed, a heading before each folder's lines
// and one summary at the end ("Processed: N files in M folders, errors: E"), with what goes to
// standard error and the exit status that follows.
#pragma once

#include <csignal>
#include <vector>

#include "cli/console_host.h"
#include "cli/options.h"
#include "run/folder_walk.h"

namespace console {

// roots: the folders given, each once (DistinctRoots). Returns the exit status.
int RunWalk(const CliOptions& options, const std::vector<WalkRoot>& roots, ConsoleHost& console,
            const volatile std::sig_atomic_t* stop);

}  // namespace console
