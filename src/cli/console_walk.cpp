#include "cli/console_walk.h"

#include <algorithm>
#include <map>
#include <vector>
#include <string>

#include "cli/console_run.h"
#include "cli/walk_runs.h"
#include "cli/console_system.h"
#include "cli/folder_hints.h"
#include "cli/report_text.h"
#include "cli/usage.h"
#include "engine/batch_run.h"
#include "journal/last_run.h"
#include "engine/tree_playlist.h"
#include "platform/platform.h"

namespace console {

namespace {

// The first walk of an undo: every folder's last run, to find the one to take back and the music
// files of its folders, which the progress bar counts.
class Survey : public WalkVisitor {
public:
    explicit Survey(const volatile std::sig_atomic_t* stop) : stop_(stop) {}
    UndoTarget target;

    Next Visit(const WalkedFolder& folder, const FolderListing& listing) override {
        if (Stopped(stop_)) return Next::Stop;
        if (!listing.journal) return Next::Descend;
        const LastRunStamp stamp = ReadLastRunStamp(folder.folder);
        if (!stamp.found) return Next::Descend;
        if (!stamp.walkMark.empty()) walkFiles_[stamp.walkMark] += listing.musicFiles;
        if (!target.found || Later(stamp.time, target.time)) {
            target = UndoTarget{true, stamp.time, stamp.walkMark, folder.identity};
            ownFiles_ = listing.musicFiles;
        }
        return Next::Descend;
    }

    // The music files of the folders whose run is taken back.
    uint64_t Files() const { return target.walkMark.empty() ? ownFiles_ : walkFiles_.at(target.walkMark); }

private:
    const volatile std::sig_atomic_t* stop_;
    std::map<std::string, uint64_t> walkFiles_;
    uint64_t ownFiles_ = 0;
};

// The first walk of a shuffle that shows a progress bar: the music files of the whole walk.
class FileCount : public WalkVisitor {
public:
    explicit FileCount(const volatile std::sig_atomic_t* stop) : stop_(stop) {}
    uint64_t files = 0;

    Next Visit(const WalkedFolder&, const FolderListing& listing) override {
        if (Stopped(stop_)) return Next::Stop;
        files += listing.musicFiles;
        return Next::Descend;
    }

private:
    const volatile std::sig_atomic_t* stop_;
};

std::string Count(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The folders below a folder given (itself too) whose names show a shuffle that no journal
// records; an undo that finds nothing says so.
class UnrecordedShuffles : public WalkVisitor {
public:
    explicit UnrecordedShuffles(const volatile std::sig_atomic_t* stop) : stop_(stop) {}
    uint32_t folders = 0;

    Next Visit(const WalkedFolder& folder, const FolderListing& listing) override {
        if (Stopped(stop_)) return Next::Stop;
        if (listing.musicFiles && !listing.journal && LookForUnrecordedShuffle(folder.path.c_str()).shown) ++folders;
        return Next::Descend;
    }

private:
    const volatile std::sig_atomic_t* stop_;
};

// Why a folder given (and, recursive, the folders below it) has nothing to undo, or nothing.
std::string UnrecordedShuffleReason(const WalkRoot& root, bool recursive, const volatile std::sig_atomic_t* stop) {
    if (!recursive) return NothingToUndoReason(LookForUnrecordedShuffle(root.path.c_str()));
    UnrecordedShuffles shuffles(stop);
    WalkTree(root, true, WalkOrder::Forward, shuffles);
    if (shuffles.folders == 0) return "";
    return ": " + Count(shuffles.folders, "folder there has", "folders there have") +
           " shuffled names and no journal (runs with --no-journal and shuffles made by older versions of the window keep none)";
}

// The folders given, typed as the command that takes the walk back names them.
std::string FolderWords(const std::vector<WalkRoot>& roots) {
    std::string words;
    for (const WalkRoot& root : roots) words += " " + CommandLineWord(Shown(root.path));
    return words;
}

}  // namespace

int RunWalk(const CliOptions& options, const std::vector<WalkRoot>& roots, ConsoleHost& console,
            const volatile std::sig_atomic_t* stop) {
    console.inWalk = true;
    console.failuresOnly = options.quiet;
    FolderRuns runs(options, console, stop);
    if (options.undo) {
        Survey survey(stop);
        for (const WalkRoot& root : roots)
            if (!WalkTree(root, options.recursive, WalkOrder::Forward, survey)) break;
        if (!Stopped(stop) && !survey.target.found) {
            bool unrecorded = false;
            for (const WalkRoot& root : roots) {
                const std::string reason = UnrecordedShuffleReason(root, options.recursive, stop);
                Say("nothing to undo in " + Shown(root.path) + (options.recursive ? " or below it" : "") + reason);
                unrecorded = unrecorded || !reason.empty();
            }
            if (unrecorded) Say(CleanInstead(options.recursive));
            return kExitSomeFailed;
        }
        runs.TakeBack(survey.target);
        if (survey.target.found) console.walkFiles = survey.Files();
    } else if (console.showProgress) {
        FileCount count(stop);
        for (const WalkRoot& root : roots)
            if (!WalkTree(root, options.recursive, WalkOrder::Forward, count)) break;
        console.walkFiles = count.files;
    }

    // Forward the folders in the order given; an undo the same order backwards.
    std::vector<WalkRoot> ordered = roots;
    if (options.undo) std::reverse(ordered.begin(), ordered.end());
    for (const WalkRoot& root : ordered) {
        const uint64_t musicBefore = runs.music;
        const uint64_t errorsBefore = runs.errors;
        runs.Begin(root);
        if (!WalkTree(root, options.recursive, options.undo ? WalkOrder::Backward : WalkOrder::Forward, runs)) break;
        if (!options.undo && runs.music == musicBefore && runs.errors == errorsBefore) {
            Say("no music files in " + Shown(root.path) + (options.recursive ? " or below it" : ""));
            if (!options.recursive && MusicBelow(root))
                Say(Shown(root.path) + " has music files in its subfolders: -r works in every folder below it too");
        }
    }
    ClearProgress(console);

    const bool preview = options.dryRun;
    const char* head = options.undo ? (preview ? "Would undo: " : "Undone: ") : (preview ? "Would process: " : "Processed: ");
    // "N files" whatever N, as the summary of one folder's run says it.
    PrintReportLine(console, head + std::to_string(runs.files) + " files in " + std::to_string(runs.folders) +
                                 " folders, errors: " + std::to_string(runs.errors) +
                                 (preview ? " (nothing was changed)\n" : "\n"));
    Flush(Stream::Out);
    if (runs.noOrderKept)
        Say("--reorder did nothing in " + Count(runs.noOrderKept, "folder", "folders") +
            ": their file system keeps no entry order (not FAT or exFAT)");
    if (runs.foldersLeft)
        Say("--reorder left the subfolders of " + Count(runs.foldersLeft, "folder", "folders") +
            " in their order: their file system (FUSE) may lose a moved folder's files");
    if (runs.keptOlder)
        Say(Count(runs.keptOlder, "folder keeps its", "folders keep their") +
            " last run, which came before the one taken back; --undo again takes back the one before");
    if (runs.status != kExitDone)
        SayNextStep(options, runs.failedFiles, runs.endedBadly, runs.files != 0, console.refusedNames,
                    kProgramName + std::string(" --undo") + (options.recursive ? " -r" : "") + FolderWords(roots), runs.kept,
                    runs.notKept);
    return runs.status;
}

}  // namespace console
