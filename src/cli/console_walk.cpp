#include "cli/console_walk.h"

#include <algorithm>
#include <map>
#include <vector>
#include <string>

#include "cli/console_run.h"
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

std::string Shown(const std::u16string& folderPath) { return ShownFolder(folderPath.c_str()); }

bool Stopped(const volatile std::sig_atomic_t* stop) { return stop && *stop; }

// The run that an undo of the walk takes back in each folder: the last one of them all to
// begin. One that a walk made stands for every run of that walk; one of its own, for itself.
struct UndoTarget {
    bool found = false;
    platform::PreciseTime time{};
    std::string walkMark;
    platform::FolderIdentity folder{};

    bool Matches(const LastRunStamp& stamp, const platform::FolderIdentity& identity) const {
        if (!found || !stamp.found || stamp.walkMark != walkMark) return false;
        return !walkMark.empty() ||
               (SameFolder(identity, folder) && stamp.time.seconds == time.seconds && stamp.time.nanoseconds == time.nanoseconds);
    }
};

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

// The walk that works: a run in each folder that has anything for one, its heading before its
// lines, the totals of the walk.
class FolderRuns : public WalkVisitor {
public:
    FolderRuns(const CliOptions& options, ConsoleHost& console, const volatile std::sig_atomic_t* stop)
        : options_(options), console_(console), stop_(stop), settings_(SettingsFor(options, stop)),
          host_(MakeConsoleHost(&console)) {
        if (!options.undo) settings_.walkMark = NewRunMark();
        // A shuffle's runs leave their syncs to the end of each folder given: one sync of its
        // file system (a folder given and the folders below it share one) for the whole tree.
        settings_.walkSyncsAtEnd = !options.undo && !options.dryRun;
        // With -r -p each folder given gets the playlist of its whole tree.
        treePlaylist_ = options.recursive && options.playlist && !options.undo;
        settings_.listNames = treePlaylist_ && !options.dryRun;
    }

    // The walk of a folder given begins.
    void Begin(const WalkRoot& root) {
        root_ = &root;
        tree_ = TreePlaylist{};
    }

    void TakeBack(const UndoTarget& target) {
        target_ = target;
        settings_.undoWalkMark = target.walkMark;
    }

    // What the walk did, as its summary and its exit status tell.
    uint64_t files = 0;    // done (or, in a preview, to be done)
    uint64_t errors = 0;   // files that failed, and folders that failed as a whole
    uint32_t folders = 0;  // folders worked in
    uint64_t music = 0;    // music files seen in the folders walked
    int status = kExitDone;
    bool interrupted = false;
    bool failedFiles = false, endedBadly = false;
    uint32_t noOrderKept = 0, foldersLeft = 0, keptOlder = 0;
    uint64_t kept = 0, notKept = 0;  // an undo's failed records that stay in the journals, and the others

    Next Visit(const WalkedFolder& folder, const FolderListing& listing) override {
        if (Stopped(stop_)) {
            Interrupt("interrupted before " + Shown(folder.path));
            return Next::Stop;
        }
        music += listing.musicFiles;
        if (!Wanted(folder, listing)) return Next::Descend;
        const bool entered = RunIn(folder, listing);
        if (interrupted) return Next::Stop;
        return entered ? Next::Descend : Next::Leave;
    }

    bool NotListed(const std::u16string& folderPath, uint32_t error) override {
        FolderFailure(folderPath, "read folder", error);
        return true;
    }

    // The end of a folder given: everything its runs changed made durable, and its playlist
    // lists every song of its tree.
    void Left(const WalkedFolder& folder) override {
        if (IsRoot(folder)) SyncTree(folder);
        if (!treePlaylist_ || !IsRoot(folder)) return;
        Playlist named;
        MakePlaylistPath(named, folder.path.c_str());
        const std::u16string playlist = named.PlaylistPath;
        console_.heading.clear();
        const std::string shown = PrintableMessage(Shown(playlist));
        if (options_.dryRun) {
            if (!options_.quiet) PrintReportLine(console_, "Playlist would be saved to:\n" + shown + "\n");
            return;
        }
        uint32_t error = 0;
        if (tree_.Write(folder.folder, folder.path.c_str(), options_.spread, &error) == PlaylistOutcome::Saved) {
            if (!options_.quiet) PrintReportLine(console_, "Playlist saved to:\n" + shown + "\n");
            return;
        }
        ClearProgress(console_);
        Say("the playlist of " + Shown(folder.path) + " was not saved: " + SystemText(error));
        ++errors;
        Worse(kExitSomeFailed);
    }

    void Passed(const std::u16string& folderPath, const Subfolder& subfolder) override {
        if (subfolder.kind == Subfolder::Kind::Unreadable) {
            FolderFailure(folderPath, "enter folder", subfolder.error);
            return;
        }
        if (options_.quiet) return;
        ClearProgress(console_);
        Say("left out " + Shown(folderPath) +
            (subfolder.kind == Subfolder::Kind::Link       ? ": a link to a folder, which is not followed"
             : subfolder.kind == Subfolder::Kind::Replaced ? ": another folder took its place while the walk went through"
                                                           : ": another file system is mounted there"));
    }

private:
    // The one sync of a tree's runs, before the walk says it is done: the runs below a folder
    // given are on its file system (the walk enters no other).
    void SyncTree(const WalkedFolder& folder) {
        if (!syncPending_) return;
        syncPending_ = false;
        platform::FolderHold hold;
        const bool synced = platform::HoldFolder(folder.folder, &hold) && platform::SyncFolder(hold, platform::kInvalidFile);
        const uint32_t error = platform::LastError();
        platform::ReleaseFolder(&hold);
        if (synced) return;
        ClearProgress(console_);
        Say("stopped: the changes in " + Shown(folder.path) + (options_.recursive ? " and below it" : "") +
            " could not be made durable: " + SystemText(error));
        ++errors;
        endedBadly = true;
        Worse(kExitSomeFailed);
    }

    // A folder has something for a run: music files, a journal (an earlier run to finish, or to
    // take back), or subfolders to write in order.
    bool Wanted(const WalkedFolder& folder, const FolderListing& listing) {
        if (options_.undo) {
            if (!listing.journal) return false;
            const LastRunStamp stamp = ReadLastRunStamp(folder.folder);
            if (target_.Matches(stamp, folder.identity)) return true;
            if (stamp.found) ++keptOlder;
            return false;
        }
        if (listing.musicFiles || listing.journal) return true;
        return settings_.reorderFolders && !WalkedInOrder(listing).empty() && platform::KeepsEntryOrder(folder.folder);
    }

    // The folder's run, in the folder the walk holds open; false when it could not be entered.
    bool RunIn(const WalkedFolder& folder, const FolderListing& listing) {
        const std::u16string& folderPath = folder.path;
        const platform::FolderIdentity& identity = folder.identity;
        const std::string shown = Shown(folderPath);
        console_.heading = "Folder: " + PrintableMessage(shown) + "\n";
        console_.folderFiles = listing.musicFiles;
        // A folder without music files gets no playlist of none; a folder given whose playlist
        // is its whole tree's writes none of its own.
        settings_.options.playlist = options_.playlist && listing.musicFiles != 0 && !(treePlaylist_ && IsRoot(folder));
        // What was copied before the walk is on the medium once a run of the walk synced the same
        // file system: the runs after it leave out their first sync.
        settings_.fileSystemSynced = std::any_of(synced_.begin(), synced_.end(), [&](const platform::FolderIdentity& done) {
            return done.volume == identity.volume && done.mount == identity.mount;
        });
        const RunResult result = BatchRun(host_, folderPath.c_str(), settings_, folder.folder);
        if (treePlaylist_) tree_.Add(folderPath.substr(root_->path.size()), result.listed, result.listedArtists);
        if ((result.synced || result.endedSynced) && !settings_.fileSystemSynced) synced_.push_back(identity);
        syncPending_ = syncPending_ || result.syncLeftToWalk;
        console_.heading.clear();
        console_.walkDone += listing.musicFiles;
        ClearProgress(console_);
        const RunEnding ending = TellRunEnd(result, shown, folderPath.c_str(), options_.undo, true);
        if (result.end == RunEnd::FolderNotEntered) {
            FolderFailure(folderPath, "enter folder", result.error, false);
            return false;
        }
        if (result.end == RunEnd::OtherRun) return true;
        const bool worked = result.end == RunEnd::Done || result.end == RunEnd::Interrupted ||
                            result.end == RunEnd::JournalFailed || result.end == RunEnd::NotDurable;
        folders += worked ? 1 : 0;
        files += result.counts.successCount;
        errors += result.counts.errorCount + (ending.folderFailed ? 1 : 0);
        failedFiles = failedFiles || result.counts.errorCount;
        kept += result.keptRecords;
        notKept += result.counts.errorCount - result.keptRecords;
        endedBadly = endedBadly || ending.endedBadly;
        noOrderKept += result.reorder == ReorderOutcome::NoOrderKept ? 1 : 0;
        foldersLeft += result.foldersLeft ? 1 : 0;
        Worse(ending.status);
        if (result.end == RunEnd::Interrupted) interrupted = true;
        return true;
    }

    // "FOLDER - FAILED (step)", "  ERROR: TEXT", as the report tells a file's failure; said.
    void FolderFailure(const std::u16string& folderPath, const char* step, uint32_t error, bool say = true) {
        const std::string shown = Shown(folderPath);
        console_.heading.clear();
        PrintReportLine(console_, PrintableMessage(shown) + " - FAILED (" + step + ")\n  ERROR: " +
                                      PrintableMessage(SystemText(error)) + "\n");
        if (say) {
            ClearProgress(console_);
            Say("cannot " + std::string(step == std::string("read folder") ? "read " : "enter ") + shown + ": " +
                SystemText(error));
        }
        ++errors;
        Worse(kExitSomeFailed);
    }

    void Interrupt(const std::string& why) {
        if (interrupted) return;
        interrupted = true;
        ClearProgress(console_);
        Say(why);
        Worse(kExitInterrupted);
    }

    void Worse(int other) { status = status == kExitInterrupted || other == kExitInterrupted ? kExitInterrupted : std::max(status, other); }

    bool IsRoot(const WalkedFolder& folder) const { return root_ && folder.path == root_->path; }

    const CliOptions& options_;
    bool treePlaylist_ = false;
    const WalkRoot* root_ = nullptr;
    TreePlaylist tree_;
    ConsoleHost& console_;
    const volatile std::sig_atomic_t* stop_;
    RunSettings settings_;
    std::vector<platform::FolderIdentity> synced_;  // the file systems a run of the walk synced
    bool syncPending_ = false;  // a run of the folder given in hand left its changes to its sync
    RunHost host_;
    UndoTarget target_;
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
