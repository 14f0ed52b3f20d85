// The walk's runs: a run in each folder the console's walk visits, the runs of a folder given
// syncing their records together and their changes once at its end, and the walk's totals.
#pragma once

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "cli/console_run.h"
#include "cli/console_system.h"
#include "cli/folder_walk.h"
#include "cli/report_text.h"
#include "engine/batch_run.h"
#include "engine/tree_playlist.h"
#include "journal/last_run.h"
#include "platform/platform.h"

namespace console {

inline std::string Shown(const std::u16string& folderPath) { return ShownFolder(folderPath.c_str()); }

inline bool Stopped(const volatile std::sig_atomic_t* stop) { return stop && *stop; }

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
        // And the runs whose changes make one batch sync their records together, a group of
        // folders at a time.
        settings_.pauseForWalkSync = settings_.walkSyncsAtEnd;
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
        if (IsRoot(folder)) {
            EndPaused();
            SyncTree(folder);
        }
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

    // A run that waits for the sync of its records, with what its end needs of its folder.
    struct Waiting {
        PausedRunPtr run;
        std::u16string path;
        platform::FolderIdentity identity;
        uint64_t musicFiles;
        bool headingShown;
    };

    // The runs that wait: their records made durable by one sync, then each one ended in the
    // walk's order (a failed sync: none makes its changes).
    void EndPaused() {
        if (waiting_.empty()) return;
        const bool synced = SyncPausedRun(*waiting_.front().run);
        for (Waiting& run : waiting_) {
            if (!run.headingShown) console_.heading = "Folder: " + PrintableMessage(Shown(run.path)) + "\n";
            console_.folderFiles = run.musicFiles;
            const RunResult result = EndPausedRun(std::move(run.run), synced);
            Ended(run.path, run.identity, run.musicFiles, result);
        }
        waiting_.clear();
        waitingFiles_ = 0;
    }

    // The folder's run, in the folder the walk holds open; false when it could not be entered.
    bool RunIn(const WalkedFolder& folder, const FolderListing& listing) {
        const std::u16string& folderPath = folder.path;
        const platform::FolderIdentity& identity = folder.identity;
        const std::string shown = Shown(folderPath);
        // A run that cannot wait (no music: a recovery or subfolders to order; more than a batch)
        // reports after the runs that wait.
        if (listing.musicFiles == 0 || listing.musicFiles > kLargestBatch ||
            waitingFiles_ + listing.musicFiles > kLargestBatch || waiting_.size() >= kMostWaiting)
            EndPaused();
        console_.heading = "Folder: " + PrintableMessage(shown) + "\n";
        console_.folderFiles = listing.musicFiles;
        // A folder without music files gets no playlist of none; a folder given whose playlist
        // is its whole tree's writes none of its own.
        settings_.options.playlist = options_.playlist && listing.musicFiles != 0 && !(treePlaylist_ && IsRoot(folder));
        // What was copied before the walk is on the medium once a run of the walk synced the same
        // file system: the runs after it leave out their first sync.
        settings_.fileSystemSynced = Synced(identity);
        PausedRunPtr paused;
        const RunResult result = BatchRun(host_, folderPath.c_str(), settings_, folder.folder, &paused);
        if (paused) {
            waiting_.push_back(Waiting{std::move(paused), folderPath, identity, listing.musicFiles, console_.heading.empty()});
            waitingFiles_ += listing.musicFiles;
            console_.heading.clear();
            return true;
        }
        // The runs that wait end first, in the walk's order.
        EndPaused();
        return Ended(folderPath, identity, listing.musicFiles, result);
    }

    // What the walk does with a run's result; false when its folder could not be entered.
    bool Ended(const std::u16string& folderPath, const platform::FolderIdentity& identity, uint64_t musicFiles,
               const RunResult& result) {
        const std::string shown = Shown(folderPath);
        if (treePlaylist_) tree_.Add(folderPath.substr(root_->path.size()), result.listed, result.listedArtists);
        if ((result.synced || result.endedSynced) && !Synced(identity)) synced_.push_back(identity);
        syncPending_ = syncPending_ || result.syncLeftToWalk;
        console_.heading.clear();
        console_.walkDone += musicFiles;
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
        // A walk stopped between two folders ended badly too: its undo is named.
        endedBadly = true;
        ClearProgress(console_);
        Say(why);
        Worse(kExitInterrupted);
    }

    void Worse(int other) { status = status == kExitInterrupted || other == kExitInterrupted ? kExitInterrupted : std::max(status, other); }

    // A run of the walk synced the file system the folder is on.
    bool Synced(const platform::FolderIdentity& identity) const {
        return std::any_of(synced_.begin(), synced_.end(), [&](const platform::FolderIdentity& done) {
            return done.volume == identity.volume && done.mount == identity.mount;
        });
    }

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
    static constexpr size_t kMostWaiting = 64;  // runs that wait at once (each holds its folder open)
    std::vector<Waiting> waiting_;
    uint64_t waitingFiles_ = 0;
    RunHost host_;
    UndoTarget target_;
};

}  // namespace console
