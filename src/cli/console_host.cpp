#include "cli/console_host.h"

#include <string>

#include "cli/console_system.h"
#include "cli/report_text.h"
#include "engine/control_ids.h"

namespace {

ConsoleHost& Console(void* context) { return *static_cast<ConsoleHost*>(context); }

bool IsChecked(void* context, int control) {
    const CliOptions& o = *Console(context).options;
    switch (control) {
        case IDC_MODE_RENAME: return o.mode == CliOptions::Mode::Rename;
        case IDC_MODE_DATES: return o.mode == CliOptions::Mode::Dates;
        case IDC_MODE_CLEAN: return o.mode == CliOptions::Mode::Clean;
        case IDC_TAG_TITLE: return o.tags;
        case IDC_TAG_ARTIST: return o.artist;
        case IDC_SEP_MINUS: return o.separator == CliOptions::Separator::Minus;
        case IDC_SEP_DOT: return o.separator == CliOptions::Separator::Dot;
        case IDC_SEP_SPACE: return o.separator == CliOptions::Separator::Space;
        case IDC_TRANSLIT: return o.translit;
        case IDC_PLAYLIST: return o.playlist;
        default: return false;
    }
}

void ClearBar(ConsoleHost& console) {
    if (!console.barShown) return;
    console::Write(console::Stream::Err, "\r\033[K");
    console.barShown = false;
}

void AppendLog(void* context, const Char* text) {
    ConsoleHost& console = Console(context);
    ClearBar(console);
    PrintableReport(text, &console.line);
    console::Write(console::Stream::Out, console.line);
}

void ClearLog(void*) {}

void SetProgress(void* context, int position) {
    ConsoleHost& console = Console(context);
    if (!console.showProgress) return;
    console::Flush(console::Stream::Out);
    const int width = 40;
    int filled = position * width / 100;
    std::string bar = "\r[" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), '.') + "] ";
    std::string percent = std::to_string(position) + "%";
    bar += std::string(4 - percent.size(), ' ') + percent;
    console::Write(console::Stream::Err, bar);
    console::Flush(console::Stream::Err);
    console.barShown = true;
}

void EndRun(void* context) {
    ClearBar(Console(context));
    console::Flush(console::Stream::Out);
}

}  // namespace

RunHost MakeConsoleHost(ConsoleHost* console) {
    return RunHost{console, IsChecked, AppendLog, ClearLog, SetProgress, EndRun};
}
