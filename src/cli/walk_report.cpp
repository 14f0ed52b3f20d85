/*
 * Turns the walk's callbacks into console output and one exit status. RunWalk hands WalkFolders
 * two things that work on the same ConsoleHost: the run host made from it and a report object. The
 * report sets the pending heading, the file counts and the status as folders come and go, and
 * WalkFolders returns the totals. From those totals RunWalk prints the summary, then the notes on
 * what was left undone, then the next step if the status is not kExitDone. An undo that found
 * nothing takes a separate path, with a reason for each root and no summary.
 */
#include "cli/walk_report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/console_run.h"
#include "cli/console_system.h"
#include "cli/folder_hints.h"
#include "cli/report_text.h"
#include "cli/usage.h"
#include "run/walk_runs.h"

namespace console {

namespace {

std::string Shown(const std::u16string& folderPath) { return ShownFolder(folderPath.c_str()); }

// What the walk meets, printed as it meets it, and the exit status it comes to.
class ConsoleWalkReport : public WalkReport {
public:
    ConsoleWalkReport(const CliOptions& options, ConsoleHost& console) : options_(options), console_(console) {}

    int status = kExitDone;

    // The walk's files are counted only for the progress display.
    bool WantsFileCount() const override { return console_.showProgress; }
    void WalkFiles(uint64_t files) override { console_.walkFiles = files; }

    void RunBegins(const std::u16string& folderPath, uint32_t musicFiles) override {
        // Only stored here. An empty heading means that it has been shown, or that there is none
        // to show.
        console_.heading = "Folder: " + PrintableMessage(Shown(folderPath)) + "\n";
        console_.folderFiles = musicFiles;
    }

    // A run that waits: its heading stays to be shown with its first line, when it resumes.
    void RunWaits(const std::u16string& folderPath) override {
        // A heading already printed is not remembered, so the run's later lines don't get a second
        // one.
        if (!console_.heading.empty()) headingsLeft_.push_back(folderPath);
        console_.heading.clear();
    }

    // Restores the heading only for a run recorded by RunWaits. For example, a run that printed a
    // line before it waited is not in headingsLeft_, so it goes on without a heading.
    void RunResumes(const std::u16string& folderPath, uint32_t musicFiles) override {
        auto left = std::find(headingsLeft_.begin(), headingsLeft_.end(), folderPath);
        if (left != headingsLeft_.end()) {
            console_.heading = "Folder: " + PrintableMessage(Shown(folderPath)) + "\n";
            headingsLeft_.erase(left);
        }
        console_.folderFiles = musicFiles;
    }

    void TreeNotDurable(const std::u16string& folderPath, uint32_t error) override {
        ClearProgress(console_);
        Say("stopped: the changes in " + Shown(folderPath) + (options_.recursive ? " and below it" : "") +
            " could not be made durable: " + SystemText(error));
        Worse(kExitSomeFailed);
    }

    void RunEnded(const std::u16string& folderPath, uint32_t musicFiles, const RunResult& result) override {
        // A heading still pending here belongs to a folder that printed nothing; left in place, it
        // would stand over output that is not that folder's.
        console_.heading.clear();
        // Adds all the folder's music files, whether or not they succeeded, so that progress moves
        // on past a failed folder too.
        console_.walkDone += musicFiles;
        ClearProgress(console_);
        Worse(TellRunEnd(result, Shown(folderPath), folderPath.c_str(), options_.undo, true).status);
    }

    // "FOLDER - FAILED (step)", "  ERROR: TEXT", as the report tells a file's failure; said.
    void FolderFailed(const std::u16string& folderPath, Step step, uint32_t error, bool said) override {
        const std::string shown = Shown(folderPath);
        const char* name = step == Step::ReadFolder ? "read folder" : "enter folder";
        console_.heading.clear();
        // The report gets its entry in every case; said only holds back the message on standard
        // error below.
        PrintReportLine(console_, PrintableMessage(shown) + " - FAILED (" + name + ")\n  ERROR: " +
                                      PrintableMessage(SystemText(error)) + "\n");
        if (!said) {
            ClearProgress(console_);
            Say("cannot " + std::string(step == Step::ReadFolder ? "read " : "enter ") + shown + ": " + SystemText(error));
        }
        Worse(kExitSomeFailed);
    }

    void LeftOut(const std::u16string& folderPath, Subfolder::Kind kind) override {
        // A folder left out is no failure: it leaves the status alone, and --quiet drops the
        // message.
        if (options_.quiet) return;
        ClearProgress(console_);
        Say("left out " + Shown(folderPath) +
            (kind == Subfolder::Kind::Link       ? ": a link to a folder, which is not followed"
             : kind == Subfolder::Kind::Replaced ? ": another folder took its place while the walk went through"
                                                 : ": another file system is mounted there"));
    }

    void StoppedBefore(const std::u16string& folderPath) override {
        ClearProgress(console_);
        Say("interrupted before " + Shown(folderPath));
        Worse(kExitInterrupted);
    }

    void TreePlaylist(const std::u16string& playlistPath, const std::u16string& folderPath, PlaylistOutcome outcome,
                      uint32_t error) override {
        console_.heading.clear();
        const std::string shown = PrintableMessage(Shown(playlistPath));
        // NotAsked stands here for a preview: the path is named, but no playlist was written.
        if (outcome == PlaylistOutcome::NotAsked) {
            if (!options_.quiet) PrintReportLine(console_, "Playlist would be saved to:\n" + shown + "\n");
            return;
        }
        if (outcome == PlaylistOutcome::Saved) {
            if (!options_.quiet) PrintReportLine(console_, "Playlist saved to:\n" + shown + "\n");
            return;
        }
        // Any other outcome is a failure, told even under --quiet.
        ClearProgress(console_);
        Say("the playlist of " + Shown(folderPath) + " was not saved: " + SystemText(error));
        Worse(kExitSomeFailed);
    }

    void NoMusicIn(const WalkRoot& root) override {
        Say("no music files in " + Shown(root.path) + (options_.recursive ? " or below it" : ""));
        // MusicBelow is asked only when the subfolders were not part of the walk; with -r the
        // message above has already covered them.
        if (!options_.recursive && MusicBelow(root))
            Say(Shown(root.path) + " has music files in its subfolders: -r works in every folder below it too");
    }

    void NoSubfoldersIn(const WalkRoot& root) override {
        Say("no subfolders in " + Shown(root.path) + " or below it: --albums renames the subfolders of each folder");
    }

    // Interrupted wins over every other status, whichever came first; otherwise the larger value
    // stays. So a failure reported after an interruption still leaves kExitInterrupted, and a
    // later kExitInterrupted replaces a failure.
    void Worse(int other) { status = status == kExitInterrupted || other == kExitInterrupted ? kExitInterrupted : std::max(status, other); }

private:
    // Both are references, so the options and the console must outlive the report.
    const CliOptions& options_;
    ConsoleHost& console_;
    std::vector<std::u16string> headingsLeft_;  // runs that wait before their heading was shown
};

// Only exactly 1 takes the singular: 1 gives "1 folder", 0 gives "0 folders".
std::string Count(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Why a folder given (and, recursive, the folders below it) has nothing to undo, or nothing.
std::string UnrecordedShuffleReason(const WalkRoot& root, bool recursive, const volatile std::sig_atomic_t* stop) {
    // The result is appended directly to "nothing to undo in ...", so it brings its own colon. An
    // empty string means there is no reason to add, and RunWalk then doesn't suggest cleaning
    // instead.
    if (!recursive) return NothingToUndoReason(LookForUnrecordedShuffle(root.path.c_str()));
    const uint32_t folders = UnrecordedShuffleFolders(root, stop);
    if (folders == 0) return "";
    return ": " + Count(folders, "folder there has", "folders there have") +
           " shuffled names and no journal (runs with --no-journal and shuffles made by older versions of the window keep none)";
}

// The folders given, typed as the command that takes the walk back names them.
std::string FolderWords(const std::vector<WalkRoot>& roots) {
    std::string words;
    // Each word brings its leading space, so the result can follow "--undo" or "-r" directly.
    for (const WalkRoot& root : roots) words += " " + CommandLineWord(Shown(root.path));
    return words;
}

}  // namespace

int RunWalk(const CliOptions& options, const std::vector<WalkRoot>& roots, ConsoleHost& console,
            const volatile std::sig_atomic_t* stop) {
    console.inWalk = true;
    console.failuresOnly = options.quiet;
    ConsoleWalkReport report(options, console);
    const RunHost host = MakeConsoleHost(&console);
    const WalkOutcome runs = WalkFolders(RequestFor(options, stop), roots, host, report);
    // Returns before the summary, so no line of zero totals is printed.
    if (runs.nothingToUndo) {
        bool unrecorded = false;
        for (const WalkRoot& root : roots) {
            const std::string reason = UnrecordedShuffleReason(root, options.recursive, stop);
            Say("nothing to undo in " + Shown(root.path) + (options.recursive ? " or below it" : "") + reason);
            unrecorded = unrecorded || !reason.empty();
        }
        // Said once after all the roots, if at least one of them had a reason.
        if (unrecorded) Say(CleanInstead(options.recursive));
        return kExitSomeFailed;
    }
    ClearProgress(console);

    const bool preview = options.dryRun;
    const char* head = options.undo ? (preview ? "Would undo: " : "Undone: ") : (preview ? "Would process: " : "Processed: ");
    // "N files" (an album shuffle's "N subfolders") whatever N, as the summary of one folder's run says it.
    const char* what = options.albums ? " subfolders in " : " files in ";
    // Printed under --quiet as well: this call does not test the option.
    PrintReportLine(console, head + std::to_string(runs.files) + what + std::to_string(runs.folders) +
                                 " folders, errors: " + std::to_string(runs.errors) +
                                 (preview ? " (nothing was changed)\n" : "\n"));
    // Written out before the notes that follow, so that the summary comes ahead of them where both
    // streams go to one terminal.
    Flush(Stream::Out);
    if (runs.noOrderKept)
        Say("--reorder did nothing in " + Count(runs.noOrderKept, "folder", "folders") +
            ": their file system keeps no entry order (not FAT or exFAT)");
    if (runs.foldersLeft)
        Say("--reorder left the subfolders of " + Count(runs.foldersLeft, "folder", "folders") +
            " in their order: their file system (FUSE) may lose a moved folder's files");
    if (runs.albumsLeft)
        Say("--albums left the subfolders of " + Count(runs.albumsLeft, "folder", "folders") +
            " under their names: their file system (FUSE) does not rename folders safely");
    if (runs.keptOlder)
        Say(Count(runs.keptOlder, "folder keeps its", "folders keep their") +
            " last run, which came before the one taken back; --undo again takes back the one before");
    // The undo command repeats -r and the folders as given. For example, a recursive walk of two
    // folders a and b is taken back with the program's name, then "--undo -r a b".
    if (report.status != kExitDone)
        SayNextStep(options, runs.failedFiles, runs.endedBadly, runs.files != 0, console.refusedNames,
                    kProgramName + std::string(" --undo") + (options.recursive ? " -r" : "") + FolderWords(roots), runs.kept,
                    runs.notKept);
    return report.status;
}

}  // namespace console
