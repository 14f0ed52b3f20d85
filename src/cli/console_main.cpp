// korvane: the console front end to the same run the window starts, with what a console
// user expects of it: a preview, a journal and its undo, a reorder of the folder's entries, and
// a stop on Ctrl-C that leaves everything consistent.
#include <string>

#include "cli/console_host.h"
#include "cli/console_system.h"
#include "cli/options.h"
#include "cli/report_text.h"
#include "cli/usage.h"
#include "engine/batch_run.h"
#include "korvane_version.h"
#include "platform/platform.h"
#include "text/utf8.h"

namespace console {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as shells report it

volatile std::sig_atomic_t StopRequested = 0;

// One line on standard error, with the escapes of the report: a folder's name in it is shown,
// never acted on.
void Say(const std::string& line) { Write(Stream::Err, kProgramName + (": " + PrintableMessage(line)) + "\n"); }

int Refuse(const std::string& why) {
    Say(why);
    return kExitUsage;
}

RunSettings SettingsFor(const CliOptions& options) {
    RunSettings settings;
    settings.task = options.undo ? RunSettings::Task::Undo : RunSettings::Task::Shuffle;
    settings.skipDotNames = true;
    settings.preview = options.dryRun;
    settings.journal = !options.noJournal;  // a preview never writes one: the run sees to that
    settings.reorder = options.reorder;
    settings.showChanges = options.verbose;
    settings.recoverStops = true;
    settings.holdFolder = true;
    settings.stop = &StopRequested;
    return settings;
}

// Says on standard error what the run could not do; the exit status that follows from it.
int ExitStatusOf(const RunResult& result, const std::string& folder, bool undo) {
    const RunCounts& counts = result.counts;
    switch (result.end) {
        case RunEnd::NoCurrentDir: return Refuse("cannot read the current directory: " + SystemText(result.error));
        case RunEnd::FolderNotEntered: return Refuse("cannot enter " + folder + ": " + SystemText(result.error));
        case RunEnd::JournalUnreadable: return Refuse("cannot read the journal of " + folder + ": " + SystemText(result.error));
        case RunEnd::FolderBusy:
            return Refuse("another korvane run is working in " + folder + "; nothing was changed");
        case RunEnd::JournalRefused:
            return Refuse("cannot use the journal of " + folder + " (.korvane-journal): " + SystemText(result.error) +
                          "; nothing was changed");
        case RunEnd::ReorderLeft:
            Say("files of an interrupted reorder could not come back into " + folder +
                " (see above); nothing else was changed");
            return kExitSomeFailed;
        case RunEnd::NothingToUndo:
            Say("nothing to undo in " + folder);
            return kExitSomeFailed;
        default: break;
    }
    int status = counts.errorCount ? kExitSomeFailed : kExitDone;
    if (!undo && counts.nameCount == 0 && result.end == RunEnd::Done && result.recovered == 0)
        Say("no music files in " + folder);
    if (counts.errorCount) Say(std::to_string(counts.errorCount) + " of " + std::to_string(counts.nameCount) + " files failed");
    if (result.playlist == PlaylistOutcome::NotCreated || result.playlist == PlaylistOutcome::NotSaved) {
        Say("the playlist was not saved: " + SystemText(result.playlistError));
        status = kExitSomeFailed;
    }
    if (result.reorder == ReorderOutcome::NoOrderKept)
        Say(folder + " is on a file system that keeps no entry order (not FAT or exFAT): --reorder did nothing");
    if (result.reorder == ReorderOutcome::Failed) {
        Say("--reorder could not move " + std::to_string(result.notMoved) +
            (result.notMoved == 1 ? " file; it kept its place" : " files; they kept their places"));
        status = kExitSomeFailed;
    }
    if (result.journalNotWritten) {
        Say("the journal could not be written: " + SystemText(result.journalError));
        status = kExitSomeFailed;
    }
    if (result.end == RunEnd::NotDurable) {
        Say("stopped: the changes could not be made durable: " + SystemText(result.error));
        status = kExitSomeFailed;
    }
    if (result.end == RunEnd::JournalFailed) {
        Say("stopped: a change could not be recorded in the journal first");
        status = kExitSomeFailed;
    }
    if (result.end == RunEnd::Interrupted) {
        Say("interrupted after " + std::to_string(counts.index) + " of " + std::to_string(counts.nameCount) + " files");
        status = kExitInterrupted;
    }
    return status;
}

// The folder's path as a message shows it: without its closing separator, but for a root.
std::string ShownFolder(const Char* folderPath) {
    uint8_t bytes[platform::kPathCapacity * 3];
    std::string shown(reinterpret_cast<const char*>(bytes),
                      Utf16ToUtf8(folderPath, kWholeText, bytes, sizeof bytes, InvalidUtf8::EscapeBytes));
    const bool root = shown.size() <= 1 || (shown.size() == 3 && shown[1] == ':');
    if (!root && (shown.back() == '/' || shown.back() == '\\')) shown.pop_back();
    return shown;
}

// After a run that did not end well, the option or command that may help next.
void SayNextStep(const RunResult& result, const CliOptions& options, const ConsoleHost& console, const std::string& folder) {
    const RunCounts& counts = result.counts;
    if (options.undo) {
        if (counts.errorCount)
            Say("what could not be undone stays in the journal: once that is put right, --undo again does the rest");
        return;
    }
    if (console.refusedNames && options.mode == CliOptions::Mode::Rename && !options.translit)
        Say("the file system refused " + std::to_string(console.refusedNames) +
            " new names; if they hold Cyrillic letters, --translit (Latin letters) may help");
    const bool endedBadly = counts.errorCount || result.end == RunEnd::Interrupted || result.end == RunEnd::JournalFailed ||
                            result.reorder == ReorderOutcome::Failed;
    if (endedBadly && !options.dryRun && !options.noJournal && counts.successCount)
        Say(std::string("to take this run back: ") + kProgramName + " --undo " + CommandLineWord(folder));
}

}  // namespace

int ConsoleMain(int argc, char** argv) {
    CliOptions options;
    std::string error;
    if (!ParseCommandLine(argc, argv, &options, &error)) {
        Say(error);
        Write(Stream::Err, std::string("Try '") + kProgramName + " --help'.\n");
        return kExitUsage;
    }
    if (options.help) {
        Write(Stream::Out, kUsageText);
        return kExitDone;
    }
    if (options.version) {
        Write(Stream::Out, kProgramName + std::string(" " KORVANE_VERSION_TEXT "\n"));
        return kExitDone;
    }
    Char folderPath[platform::kPathCapacity];
    bool namedFile = false;
    if (!ResolveFolder(options.folder, folderPath, &namedFile, &error)) return Refuse(error);
    // A file stands for its folder: every music file beside it is worked on, so that is said.
    if (namedFile && !options.quiet) Say("using folder " + ShownFolder(folderPath) + " (the folder of " + options.folder + ")");
    // The run saves and restores the current directory; one that cannot be read (gone, or
    // longer than a path the program holds) is no reason not to run.
    if (!MakeCurrentDirectoryUsable(&error)) return Refuse(error);

    ConsoleHost console;
    console.options = &options;
    console.showProgress = ProgressBarWanted(options);
    console.reportOnTerminal = IsTerminal(Stream::Out);
    console.refusalTexts = NameRefusalTexts();
    RunHost host = MakeConsoleHost(&console);
    CatchInterrupts(&StopRequested);
    RunResult result = BatchRun(host, folderPath, SettingsFor(options));
    Flush(Stream::Out);
    int status = ExitStatusOf(result, options.folder, options.undo);
    if (status != kExitDone) SayNextStep(result, options, console, ShownFolder(folderPath));
    return status;
}

}  // namespace console
