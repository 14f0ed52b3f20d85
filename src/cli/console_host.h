// The console's run host: prints the report to standard output (CR LF becomes LF), draws a progress bar on standard error once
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
    bool showProgress = false;      // see ProgressBarWanted
    bool reportOnTerminal = false;  // standard output is a terminal: the bar makes way for each line
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool barShown = false;
    int barPosition = -1;  // the position the bar shows, -1 while it shows none
    uint32_t columns = 0;  // the terminal's width the bar is drawn for (0: not known)
    // The system's texts for a name its file system refuses, and how many renames met one.
    std::vector<std::string> refusalTexts;
    uint32_t refusedNames = 0;
    std::string line;  // the report entry in hand, as printed; kept so that no entry allocates
    // A walk over several folders:
    bool inWalk = false;        // the bar stays up from one folder's run to the next
    bool failuresOnly = false;  // --quiet: the report keeps its failure entries alone
    std::string heading;        // the folder's heading, printed before its first line
    uint64_t walkFiles = 0;     // the files of the whole walk, which the bar counts (0: the run's own)
    uint64_t walkDone = 0;      // of them, those of the folders done
    uint32_t folderFiles = 0;   // those of the folder in hand
};

// A bar is drawn on standard error when that is a terminal that can take back a line (TERM is
// not "dumb") and --quiet is not given.
bool ProgressBarWanted(const CliOptions& options);

// The bar at position (0 to 100) for a terminal of that many columns (0: not known, taken as
// 80), "[####....]  42%": at most 47 columns and never the terminal's last one, where a
// console moves to the next line at once; on a narrow terminal the percentage alone, and on
// one narrower than that nothing.
std::string ProgressBarText(int position, uint32_t columns);

RunHost MakeConsoleHost(ConsoleHost* console);

// A line of the report (UTF-8, ending with a line feed), after the folder's heading when that
// is not printed yet; the bar makes way for it.
void PrintReportLine(ConsoleHost& console, const std::string& line);
// The bar goes (a walk's message follows, or its end), and the report is written out.
void ClearProgress(ConsoleHost& console);
