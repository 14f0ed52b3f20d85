// The console's run host: answers the run's questions from the parsed options, prints the
// report to standard output (CR LF becomes LF) and draws a progress bar on standard error.
#pragma once

#include <string>

#include "cli/options.h"
#include "engine/run_host.h"

struct ConsoleHost {
    const CliOptions* options;
    bool showProgress;  // standard error is a terminal and --quiet is not given
    bool barShown;
    std::string line;  // the report entry in hand, as printed; kept so that no entry allocates
};

RunHost MakeConsoleHost(ConsoleHost* console);
