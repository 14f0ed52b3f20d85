#include "cli/console_host.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/console_system.h"
#include "cli/report_text.h"

namespace {

ConsoleHost& Console(void* context) { return *static_cast<ConsoleHost*>(context); }

void ClearBar(ConsoleHost& console) {
    if (!console.barShown) return;
    console::Write(console::Stream::Err, "\r\033[K");
    console.barShown = false;
    console.barPosition = -1;
}

// True when a printed entry is a rename that failed for one of the system's texts of a name
// the file system refuses: "NAME - FAILED (rename file)", "  ERROR: TEXT".
bool IsRefusedRename(const std::string& entry, const std::vector<std::string>& texts) {
    static const char kPhrase[] = " - FAILED (rename file)\n  ERROR: ";
    const size_t at = entry.rfind(kPhrase);
    if (at == std::string::npos || entry.empty() || entry.back() != '\n') return false;
    std::string text = entry.substr(at + sizeof kPhrase - 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (const std::string& refusal : texts)
        if (text == refusal) return true;
    return false;
}

// A failure entry: "NAME - FAILED (step)", "  ERROR: TEXT" (a line break in a name is escaped).
bool IsFailureEntry(const std::string& entry) {
    const size_t failed = entry.find(" - FAILED (");
    return failed != std::string::npos && entry.find("\n  ERROR: ", failed) != std::string::npos;
}

void AppendLog(void* context, const Char* text) {
    ConsoleHost& console = Console(context);
    PrintableReport(text, &console.line);
    if (IsRefusedRename(console.line, console.refusalTexts)) ++console.refusedNames;
    if (console.failuresOnly && !IsFailureEntry(console.line)) return;
    PrintReportLine(console, console.line);
}

void ClearLog(void*) {}

void SetProgress(void* context, int position) {
    ConsoleHost& console = Console(context);
    // In a walk, the files of the folders done and this folder's part, of the walk's files.
    if (console.walkFiles) {
        const uint64_t done = console.walkDone + uint64_t(console.folderFiles) * uint64_t(position) / 100;
        position = int(done >= console.walkFiles ? 100 : done * 100 / console.walkFiles);
    }
    if (!console.showProgress) return;
    // The bar fits the terminal's line, read again after the terminal may have changed: a bar
    // wider than the line would leave a line behind at every redraw.
    bool newWidth = false;
    if (console::TerminalMayHaveResized()) {
        const uint32_t columns = console::TerminalColumns(console::Stream::Err);
        newWidth = columns != console.columns;
        console.columns = columns;
    }
    if (position == console.barPosition && !newWidth) return;
    if (!console.barShown && std::chrono::steady_clock::now() - console.start < kProgressDelay) return;
    const std::string bar = ProgressBarText(position, console.columns);
    if (bar.empty()) {
        ClearBar(console);
        return;
    }
    console::Flush(console::Stream::Out);
    // A bar of another width erases the old one first.
    console::Write(console::Stream::Err, (newWidth && console.barShown ? "\r\033[K" : "\r") + bar);
    console::Flush(console::Stream::Err);
    console.barShown = true;
    console.barPosition = position;
}

void EndRun(void* context) {
    ConsoleHost& console = Console(context);
    if (!console.inWalk) ClearBar(console);
    console::Flush(console::Stream::Out);
}

}  // namespace

std::string ProgressBarText(int position, uint32_t columns) {
    constexpr uint32_t kBarUnits = 40, kFewestUnits = 10;
    constexpr uint32_t kAround = 7;  // "[", "] " and the percentage's four columns
    const uint32_t room = (columns ? columns : 80) - 1;
    std::string percent = std::to_string(position) + "%";
    percent.insert(0, 4 - percent.size(), ' ');
    if (room < kFewestUnits + kAround) return room >= 4 ? percent : "";
    const uint32_t units = room - kAround < kBarUnits ? room - kAround : kBarUnits;
    const uint32_t filled = uint32_t(position) * units / 100;
    return "[" + std::string(filled, '#') + std::string(units - filled, '.') + "] " + percent;
}

bool ProgressBarWanted(const CliOptions& options) {
    const char* term = std::getenv("TERM");
    return !options.quiet && console::IsTerminal(console::Stream::Err) && !(term && std::strcmp(term, "dumb") == 0);
}

void PrintReportLine(ConsoleHost& console, const std::string& line) {
    if (console.reportOnTerminal) ClearBar(console);
    if (!console.heading.empty()) {
        console::Write(console::Stream::Out, console.heading);
        console.heading.clear();
    }
    console::Write(console::Stream::Out, line);
}

void ClearProgress(ConsoleHost& console) {
    ClearBar(console);
    console::Flush(console::Stream::Out);
}

RunHost MakeConsoleHost(ConsoleHost* console) {
    return RunHost{console, AppendLog, ClearLog, SetProgress, EndRun};
}
