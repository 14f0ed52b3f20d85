#include "run/walk_runs.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/batch_run.h"
#include "engine/tree_playlist.h"
#include "journal/journal.h"
#include "journal/last_run.h"
#include "platform/platform.h"

namespace {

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
    FileCount(const volatile std::sig_atomic_t* stop, bool albums) : stop_(stop), albums_(albums) {}
    uint64_t files = 0;

    Next Visit(const WalkedFolder&, const FolderListing& listing) override {
        if (Stopped(stop_)) return Next::Stop;
        files += albums_ ? WalkedInOrder(listing).size() : listing.musicFiles;
        return Next::Descend;
    }

private:
    const volatile std::sig_atomic_t* stop_;
    const bool albums_;  // counts the subfolders an album shuffle renames
};

// The walk that works: a run in each folder that has anything for one, the totals of the walk.
class FolderRuns : public WalkVisitor {
public:
    FolderRuns(const RunRequest& request, const RunHost& host, WalkReport& report)
        : request_(request), report_(report), stop_(request.stop), settings_(SettingsFor(request)), host_(host) {
        if (!request.undo) settings_.walkMark = NewRunMark();
        // With -r -p each folder given gets the playlist of its whole tree.
        treePlaylist_ = request.recursive && request.options.playlist && !request.undo;
        albums_ = request.options.albums && !request.undo;
        // Asked for (RunRequest::shareWalkSyncs): a shuffle's runs leave their syncs to the end of
        // each folder given, one sync of its file system for the whole tree.
        settings_.walkSyncsAtEnd = request.shareWalkSyncs && !request.undo && !request.preview;
        // And the runs whose changes make one batch sync their records together, a group of
        // folders at a time (not an album shuffle's: a run that waits holds its folder, which the
        // run of the folder above is to rename).
        settings_.pauseForWalkSync = settings_.walkSyncsAtEnd && !albums_;
        settings_.listNames = treePlaylist_ && !request.preview;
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

    WalkOutcome outcome;
    uint64_t music = 0;  // music files seen in the folders walked

    Next Visit(const WalkedFolder& folder, const FolderListing& listing) override {
        if (Stopped(stop_)) {
            if (!outcome.interrupted) {
                outcome.interrupted = true;
                // A walk stopped between two folders ended badly too: its undo is named.
                outcome.endedBadly = true;
                report_.StoppedBefore(folder.path);
            }
            return Next::Stop;
        }
        music += listing.musicFiles;
        // The album shuffle renames a folder's subfolders once the walk has left them.
        if (albums_) return Next::Descend;
        if (!Wanted(folder, listing)) return Next::Descend;
        const bool entered = RunIn(folder, listing);
        if (outcome.interrupted) return Next::Stop;
        return entered ? Next::Descend : Next::Leave;
    }

    bool NotListed(const std::u16string& folderPath, uint32_t error) override {
        ++outcome.errors;
        report_.FolderFailed(folderPath, WalkReport::Step::ReadFolder, error, false);
        return true;
    }

    // The end of a folder: an album shuffle's run over its subfolders; for a folder given,
    // everything its tree's runs changed made durable, and its playlist of the whole tree.
    void Left(const WalkedFolder& folder, const FolderListing& listing) override {
        if (albums_) ShuffleAlbums(folder, listing);
        if (!IsRoot(folder)) return;
        EndPaused();
        SyncTree(folder);
        if (treePlaylist_) WriteTreePlaylist(folder);
    }

    void Passed(const std::u16string& folderPath, const Subfolder& subfolder) override {
        if (subfolder.kind == Subfolder::Kind::Unreadable) {
            ++outcome.errors;
            report_.FolderFailed(folderPath, WalkReport::Step::EnterFolder, subfolder.error, false);
            return;
        }
        report_.LeftOut(folderPath, subfolder.kind);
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
        ++outcome.errors;
        outcome.endedBadly = true;
        report_.TreeNotDurable(folder.path, error);
    }

    // A run that waits for the sync of its records, with what its end needs of its folder.
    struct Waiting {
        PausedRunPtr run;
        std::u16string path;
        platform::FolderIdentity identity;
        uint32_t members;
    };

    // The runs that wait: their records made durable by one sync, then each one ended in the
    // walk's order (a failed sync: none makes its changes).
    void EndPaused() {
        if (waiting_.empty()) return;
        const bool synced = SyncPausedRun(*waiting_.front().run);
        for (Waiting& run : waiting_) {
            report_.RunResumes(run.path, run.members);
            const RunResult result = EndPausedRun(std::move(run.run), synced);
            Ended(run.path, run.identity, run.members, result);
        }
        waiting_.clear();
        waitingFiles_ = 0;
    }

    // A run of the walk synced the file system the folder is on.
    bool Synced(const platform::FolderIdentity& identity) const {
        return std::any_of(synced_.begin(), synced_.end(), [&](const platform::FolderIdentity& done) {
            return done.volume == identity.volume && done.mount == identity.mount;
        });
    }

    // The album shuffle of a folder the walk is done with: a run over its subfolders, which are
    // closed again (no run holds them). Where a renamed folder may lose its files (fusefat
    // through FUSE) they keep their names.
    void ShuffleAlbums(const WalkedFolder& folder, const FolderListing& listing) {
        if (outcome.interrupted) return;
        if (Stopped(stop_)) {
            outcome.interrupted = true;
            outcome.endedBadly = true;
            report_.StoppedBefore(folder.path);
            return;
        }
        const size_t subfolders = WalkedInOrder(listing).size();
        outcome.albums += subfolders;
        // With --reorder a folder's songs are written in the order of their names, which they keep.
        const bool ordersSongs = settings_.reorder && listing.musicFiles && platform::KeepsEntryOrder(folder.folder);
        if (!subfolders && !listing.journal && !ordersSongs) return;
        if (subfolders && platform::HowFoldersMove(folder.folder) == platform::FolderMoves::Never) {
            ++outcome.albumsLeft;
            return;
        }
        RunIn(folder, listing);
    }

    // The end of a folder given: its playlist lists every song of its tree.
    void WriteTreePlaylist(const WalkedFolder& folder) {
        Playlist named;
        MakePlaylistPath(named, folder.path.c_str());
        const std::u16string playlist = named.PlaylistPath;
        if (request_.preview) {
            report_.TreePlaylist(playlist, folder.path, PlaylistOutcome::NotAsked, 0);
            return;
        }
        uint32_t error = 0;
        const PlaylistOutcome written = tree_.Write(folder.folder, folder.path.c_str(), request_.options.spread, &error);
        if (written != PlaylistOutcome::Saved) ++outcome.errors;
        report_.TreePlaylist(playlist, folder.path, written, error);
    }

    // A folder has something for a run: music files, a journal (an earlier run to finish, or to
    // take back), or subfolders to write in order.
    bool Wanted(const WalkedFolder& folder, const FolderListing& listing) {
        if (request_.undo) {
            if (!listing.journal) return false;
            const LastRunStamp stamp = ReadLastRunStamp(folder.folder);
            if (target_.Matches(stamp, folder.identity)) return true;
            if (stamp.found) ++outcome.keptOlder;
            return false;
        }
        if (listing.musicFiles || listing.journal) return true;
        return settings_.reorderFolders && !WalkedInOrder(listing).empty() && platform::KeepsEntryOrder(folder.folder);
    }

    // The folder's run, in the folder the walk holds open; false when it could not be entered.
    bool RunIn(const WalkedFolder& folder, const FolderListing& listing) {
        const std::u16string& folderPath = folder.path;
        const platform::FolderIdentity& identity = folder.identity;
        // An album shuffle's run counts the subfolders it renames.
        const uint32_t members = albums_ ? uint32_t(WalkedInOrder(listing).size()) : listing.musicFiles;
        // A run that cannot wait (no music: a recovery or subfolders to order; more than a batch)
        // reports after the runs that wait.
        if (listing.musicFiles == 0 || listing.musicFiles > kLargestBatch ||
            waitingFiles_ + listing.musicFiles > kLargestBatch || waiting_.size() >= kMostWaiting)
            EndPaused();
        report_.RunBegins(folderPath, members);
        // A folder without music files gets no playlist of none; a folder given whose playlist
        // is its whole tree's writes none of its own.
        settings_.options.playlist = request_.options.playlist && listing.musicFiles != 0 && !(treePlaylist_ && IsRoot(folder));
        // What was copied before the walk is on the medium once a run of the walk synced the same
        // file system: the runs after it leave out their first sync.
        settings_.fileSystemSynced = Synced(identity);
        PausedRunPtr paused;
        const RunResult result = BatchRun(host_, folderPath.c_str(), settings_, folder.folder, &paused);
        if (paused) {
            report_.RunWaits(folderPath);
            waiting_.push_back(Waiting{std::move(paused), folderPath, identity, members});
            waitingFiles_ += listing.musicFiles;
            return true;
        }
        // The runs that wait end first, in the walk's order.
        EndPaused();
        return Ended(folderPath, identity, members, result);
    }

    // What the walk does with a run's result; false when its folder could not be entered.
    bool Ended(const std::u16string& folderPath, const platform::FolderIdentity& identity, uint32_t members,
               const RunResult& result) {
        if (treePlaylist_) tree_.Add(folderPath.substr(root_->path.size()), result.listed, result.listedArtists);
        if ((result.synced || result.endedSynced) && !Synced(identity)) synced_.push_back(identity);
        syncPending_ = syncPending_ || result.syncLeftToWalk;
        report_.RunEnded(folderPath, members, result);
        if (result.end == RunEnd::FolderNotEntered) {
            ++outcome.errors;
            report_.FolderFailed(folderPath, WalkReport::Step::EnterFolder, result.error, true);
            return false;
        }
        if (result.end == RunEnd::OtherRun) return true;
        const RunVerdict verdict = JudgeRun(result);
        const bool worked = result.end == RunEnd::Done || result.end == RunEnd::Interrupted ||
                            result.end == RunEnd::JournalFailed || result.end == RunEnd::NotDurable;
        outcome.folders += worked ? 1 : 0;
        outcome.files += result.counts.successCount;
        outcome.errors += result.counts.errorCount + (verdict.folderFailed ? 1 : 0);
        outcome.failedFiles = outcome.failedFiles || result.counts.errorCount;
        outcome.kept += result.keptRecords;
        outcome.notKept += result.counts.errorCount - result.keptRecords;
        outcome.endedBadly = outcome.endedBadly || verdict.endedBadly;
        outcome.noOrderKept += result.reorder == ReorderOutcome::NoOrderKept ? 1 : 0;
        outcome.foldersLeft += result.foldersLeft ? 1 : 0;
        if (result.end == RunEnd::Interrupted) outcome.interrupted = true;
        return true;
    }

    bool IsRoot(const WalkedFolder& folder) const { return root_ && folder.path == root_->path; }

    const RunRequest& request_;
    WalkReport& report_;
    bool treePlaylist_ = false;
    bool albums_ = false;
    const WalkRoot* root_ = nullptr;
    TreePlaylist tree_;
    const volatile std::sig_atomic_t* stop_;
    RunSettings settings_;
    std::vector<platform::FolderIdentity> synced_;  // the file systems a run of the walk synced
    bool syncPending_ = false;  // a run of the folder given in hand left its changes to its sync
    static constexpr size_t kMostWaiting = 64;  // runs that wait at once (each holds its folder open)
    std::vector<Waiting> waiting_;
    uint64_t waitingFiles_ = 0;
    const RunHost& host_;
    UndoTarget target_;
};

}  // namespace

WalkOutcome WalkFolders(const RunRequest& request, const std::vector<WalkRoot>& roots, const RunHost& host,
                        WalkReport& report) {
    const volatile std::sig_atomic_t* stop = request.stop;
    FolderRuns runs(request, host, report);
    if (request.undo) {
        Survey survey(stop);
        for (const WalkRoot& root : roots)
            if (!WalkTree(root, request.recursive, WalkOrder::Forward, survey)) break;
        if (!Stopped(stop) && !survey.target.found) {
            runs.outcome.nothingToUndo = true;
            return runs.outcome;
        }
        runs.TakeBack(survey.target);
        if (survey.target.found) report.WalkFiles(survey.Files());
    } else if (report.WantsFileCount()) {
        FileCount count(stop, request.options.albums);
        for (const WalkRoot& root : roots)
            if (!WalkTree(root, request.recursive, WalkOrder::Forward, count)) break;
        report.WalkFiles(count.files);
    }

    // Forward the folders in the order given; an undo the same order backwards.
    std::vector<WalkRoot> ordered = roots;
    if (request.undo) std::reverse(ordered.begin(), ordered.end());
    for (const WalkRoot& root : ordered) {
        const uint64_t musicBefore = runs.music, albumsBefore = runs.outcome.albums;
        const uint64_t errorsBefore = runs.outcome.errors;
        runs.Begin(root);
        if (!WalkTree(root, request.recursive, request.undo ? WalkOrder::Backward : WalkOrder::Forward, runs)) break;
        if (request.undo || runs.outcome.errors != errorsBefore) continue;
        if (request.options.albums) {
            if (runs.outcome.albums == albumsBefore) report.NoSubfoldersIn(root);
        } else if (runs.music == musicBefore) {
            report.NoMusicIn(root);
        }
    }
    return runs.outcome;
}
