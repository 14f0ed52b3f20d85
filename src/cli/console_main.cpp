// korvane: the console front end to the same run the window starts, with what a console
// user expects of it: a preview, a journal and its undo, a reorder of the folder's entries,
// several folders or a whole tree in one command, and a stop on Ctrl-C that leaves everything
// consistent.
#include <string>
#include <vector>

#include "cli/console_host.h"
#include "cli/console_run.h"
#include "cli/console_system.h"
#include "cli/folder_hints.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "cli/walk_report.h"
#include "engine/batch_run.h"
#include "platform/platform.h"

namespace console {

namespace {

volatile std::sig_atomic_t StopRequested = 0;

// The run over one FOLDER, as the window runs it, and what its end says.
int RunOneFolder(const CliOptions& options, const WalkRoot& root, ConsoleHost& console) {
    const Char* folderPath = root.path.c_str();
    RunHost host = MakeConsoleHost(&console);
    RunResult result = BatchRun(host, folderPath, SettingsFor(RequestFor(options, &StopRequested)));
    Flush(Stream::Out);
    const RunEnding ending = TellRunEnd(result, options.folders[0], folderPath, options.undo, false);
    if (ending.noMusicFiles && MusicBelow(root))
        Say(options.folders[0] + " has music files in its subfolders: -r works in every folder below it too");
    if (ending.status != kExitDone)
        SayNextStep(options, result.counts.errorCount != 0, ending.endedBadly, result.counts.successCount != 0,
                    console.refusedNames, kProgramName + std::string(" --undo ") + CommandLineWord(ShownFolder(folderPath)),
                    result.keptRecords, result.counts.errorCount - result.keptRecords);
    return ending.status;
}

}  // namespace

int ConsoleMain(int argc, char** argv) {
    CliOptions options;
    std::string error, refusedWord;
    if (!ParseCommandLine(argc, argv, &options, &error, &refusedWord)) {
        Say(error);
        const std::string folderHint = OptionLikeFolderHint(refusedWord);
        if (!folderHint.empty()) Say(folderHint);
        Write(Stream::Err, std::string("Try '") + kProgramName + " --help'.\n");
        return kExitUsage;
    }
    if (options.help) {
        Write(Stream::Out, kUsageText);
        return kExitDone;
    }
    if (options.version) {
        Write(Stream::Out, kVersionText);
        return kExitDone;
    }
    // Every FOLDER is found before anything is changed: one that cannot be used ends the command.
    std::vector<WalkRoot> roots;
    for (size_t k = 0; k < options.folders.size(); ++k) {
        const std::string& argument = options.folders[k];
        Char folderPath[platform::kPathCapacity];
        bool namedFile = false;
        if (!ResolveFolder(argument, folderPath, &namedFile, &error)) {
            Say(error);
            bool afterOptionsEnd = false;
            for (int at = 1; at < options.folderWords[k]; ++at) afterOptionsEnd = afterOptionsEnd || std::string(argv[at]) == "--";
            for (const std::string& hint : {FolderWordHint(argument, afterOptionsEnd),
                                            SplitPathHint(argv, options.folderWords, options.folderWords[k])})
                if (!hint.empty()) Say(hint);
            return kExitUsage;
        }
        // A file stands for its folder: every music file beside it is worked on, so that is said.
        if (namedFile && !options.quiet) Say("using folder " + ShownFolder(folderPath) + " (the folder of " + argument + ")");
        WalkRoot root{folderPath, {}};
        if (!platform::ReadFolderIdentity(folderPath, &root.identity) &&
            (options.recursive || options.folders.size() > 1))
            return Refuse("cannot use " + ShownFolder(folderPath) + ": " + SystemText(platform::LastError()));
        roots.push_back(root);
    }
    // The run saves and restores the current directory; one that cannot be read (gone, or
    // longer than a path the program holds) is no reason not to run.
    if (!MakeCurrentDirectoryUsable(&error)) return Refuse(error);

    ConsoleHost console;
    console.showProgress = ProgressBarWanted(options);
    if (console.showProgress) WatchTerminalWidth();
    console.reportOnTerminal = IsTerminal(Stream::Out);
    console.refusalTexts = NameRefusalTexts();
    CatchInterrupts(&StopRequested);
    if (!options.recursive && options.folders.size() == 1) return RunOneFolder(options, roots[0], console);
    return RunWalk(options, DistinctRoots(roots, options.recursive), console, &StopRequested);
}

}  // namespace console
