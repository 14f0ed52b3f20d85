// The console's run host: answers the run's questions from the parsed options, prints the
// report to standard output (CR LF becomes LF), draws a progress bar on standard error once
// the run has taken long enough to need one, and counts the new names the file system refused.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/options.h"
#include "engine/run_host.h"

// How long a run goes before its progress bar is first drawn: a shorter one is over before
// a bar could tell anything.
constexpr std::chrono::milliseconds kProgressDelay{500};

struct ConsoleHost {
    const CliOptions* options = nullptr;
    bool showProgress = false;      // see ProgressBarWanted
    bool reportOnTerminal = false;  // standard output is a terminal: the bar makes way for each line
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool barShown = false;
    int barPosition = -1;  // the position the bar shows, -1 while it shows none
    // The system's texts for a name its file system refuses, and how many renames met one.
    std::vector<std::string> refusalTexts;
    uint32_t refusedNames = 0;
    std::string line;  // the report entry in hand, as printed; kept so that no entry allocates
};

// A bar is drawn on standard error when that is a terminal that can take back a line (TERM is
// not "dumb") and --quiet is not given.
bool ProgressBarWanted(const CliOptions& options);

RunHost MakeConsoleHost(ConsoleHost* console);
