#include "cli/console_host.h"

#include <cstdio>
#include <string>

#include "engine/control_ids.h"
#include "cli/report_text.h"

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
    std::fputs("\r\033[K", stderr);
    console.barShown = false;
}

void AppendLog(void* context, const Char* text) {
    ClearBar(Console(context));
    std::string out = PrintableReport(text);
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void ClearLog(void*) {}

void SetProgress(void* context, int position) {
    ConsoleHost& console = Console(context);
    if (!console.showProgress) return;
    std::fflush(stdout);
    const int width = 40;
    int filled = position * width / 100;
    std::string bar(size_t(filled), '#');
    bar.append(size_t(width - filled), '.');
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), position);
    std::fflush(stderr);
    console.barShown = true;
}

void EndRun(void* context) {
    ClearBar(Console(context));
    std::fflush(stdout);
}

}  // namespace

RunHost MakeConsoleHost(ConsoleHost* console) {
    return RunHost{console, IsChecked, AppendLog, ClearLog, SetProgress, EndRun};
}
