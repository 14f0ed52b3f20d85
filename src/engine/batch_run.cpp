// BatchRun: one run over one folder, from set-up through the two scan passes and the loop over
// the FileList to the summary and the teardown. The run reaches its front end only through the
// RunHost; its options come with its settings.
#include "engine/batch_run.h"

#include <algorithm>

#include "engine/extension_match.h"
#include "engine/file_list.h"
#include "engine/folder_scan.h"
#include "engine/file_times.h"
#include "journal/recovery.h"
#include "engine/rename.h"
#include "engine/reorder.h"
#include "engine/run_report.h"
#include "engine/spread_plan.h"
#include "journal/undo.h"
#include "tags/tag_fields.h"

using platform::kPathCapacity;

namespace {

// The reorder as the recovery and the undo call it.
const ReorderCalls kReorderCalls = {FinishReorder, RestoreOrder};

bool Batching(const RunState& run) {
    return run.settings.journal && JournalIsOpen(run.journal) && !run.settings.preview;
}

// In a walk, one sync at the end of each folder given makes its runs' changes durable.
bool LeftToWalk(const RunState& run) {
    return run.settings.walkSyncsAtEnd && platform::kSyncCoversFileSystem && !run.settings.preview;
}


void ProcessFile(RunState& run, const Char* name, size_t position) {
    PlannedChange change;
    if (position < run.spreadNumbers.size()) {
        change.dealt = true;
        change.number = run.spreadNumbers[position];
    }
    const RunOptions& options = run.settings.options;
    if (options.mode == RunOptions::Mode::Dates) {
        PlanTimes(run, name, change);
    } else if (options.mode == RunOptions::Mode::Rename && options.tags) {
        TagFieldSet tags;
        ReadTags(name, &tags);
        PlanRename(run, name, &tags, change);
    } else {
        PlanRename(run, name, nullptr, change);
    }
    if (Batching(run)) {
        AddToBatch(run, change);
        return;
    }
    ApplyPlannedChange(run, change);
    AdvanceProgress(run);
}

// Walks the list; returns where it stopped (the list's end when it went through).
FileList::Cursor WalkFileList(RunState& run, const FileList& list) {
    RunCounts& counts = run.counts;
    counts.index = counts.successCount = counts.errorCount = 0;
    SizeBatches(run.batch, counts.nameCount);
    FileList::Cursor cursor;
    Char name[kPathCapacity];
    for (size_t position = 0; !StopAsked(run); ++position) {
        FileList::Cursor next = cursor;
        if (!list.Next(next, name, kPathCapacity)) break;
        ProcessFile(run, name, position);
        cursor = next;
    }
    // A walk's run whose changes make one batch waits with its records written for the walk's
    // one sync of them all (EndRun).
    if (run.settings.pauseForWalkSync && LeftToWalk(run) && !run.settings.reorder && run.batch.made == 0 &&
        !run.batch.changes.empty() && !StopAsked(run) && !JournalBatchIsEmpty(run.journal)) {
        run.paused = RecordBatch(run, false);
        if (run.paused) return cursor;
        MakeBatch(run, false, false);
        return cursor;
    }
    FinishBatch(run);
    return cursor;
}

// A run that spreads the artists apart deals every file its number before the loop: the
// artists of the whole folder decide the order.
void DealSpreadNumbers(RunState& run, const FileList& list) {
    const RunOptions& options = run.settings.options;
    if (!options.spread || options.mode == RunOptions::Mode::Clean) return;
    std::vector<std::u16string> names;
    FileList::Cursor cursor;
    Char name[kPathCapacity];
    while (list.Next(cursor, name, kPathCapacity)) names.push_back(name);
    run.spreadNumbers = SpreadNumbers(names, options.mode == RunOptions::Mode::Dates, run.prefixes);
}

// A run that stopped early lists the files it did not reach under their names, so that the
// playlist names every music file of the folder as the folder now holds them.
void ListTheRest(RunState& run, const FileList& list, FileList::Cursor rest) {
    Char name[kPathCapacity];
    while (list.Next(rest, name, kPathCapacity)) AppendPlaylistLine(run.playlist, name);
}

// The playlist is finished before the summary, so that the summary says truly whether it was
// saved: a playlist that was not completely written gets a failure entry instead. So does a
// folder whose changes could not be made durable: the summary never hides it.
void WriteSummary(RunState& run, const RunResult& result) {
    if (result.end == RunEnd::NotDurable) LogFailure(run, run.folderPath, u"FAILED (write to disk)", run.syncError);
    if (run.playlist.outcome == PlaylistOutcome::Saved) {
        LogLine(run, (u"Playlist saved to:\r\n" + std::u16string(run.playlist.PlaylistPath)).c_str());
    } else if (run.playlist.outcome == PlaylistOutcome::NotSaved) {
        LogFailure(run, PlaylistName(run.playlist), u"FAILED (write playlist)", run.playlist.error);
    } else if (run.settings.preview && run.settings.options.playlist) {
        LogLine(run, (u"Playlist would be saved to:\r\n" + std::u16string(run.playlist.PlaylistPath)).c_str());
    }
    LogSummary(run, run.settings.preview ? u"Would process: " : u"Processed: ");
}

// The end of a run that changed the folder: the journal ended and closed, and everything on
// the medium before the summary says the run is done.
void FinishRun(RunState& run, RunResult& result) {
    // In a walk, one sync at its end makes every folder's changes durable.
    const bool leftToWalk = LeftToWalk(run);
    if (!CloseJournal(run.journal, !leftToWalk) && result.end == RunEnd::Done) {
        result.journalNotWritten = true;
        result.journalError = platform::LastError();
    }
    if (leftToWalk) {
        result.syncLeftToWalk = true;
    } else if (!run.settings.preview) {
        result.endedSynced = SyncRun(run);
        if (!result.endedSynced && result.end == RunEnd::Done) result.end = RunEnd::NotDurable;
    }
    if (result.end == RunEnd::NotDurable) result.error = run.syncError;
}

void EndShuffle(RunState& run, RunResult& result);

// The shuffle of the folder's music files: the scan, the loop, the playlist, the order of the
// entries and the summary, said once everything is on the medium.
void ShuffleFolder(RunState& run, RunResult& result) {
    const bool byTime = run.settings.options.mode == RunOptions::Mode::Dates;
    run.journal.mode = JournalModeWord(byTime);
    run.playlist.byTime = byTime;
    run.playlist.gather = run.settings.listNames;
    if (!run.settings.preview && run.settings.options.playlist) OpenPlaylist(run.playlist);
    run.counts = RunCounts{};
    run.host->SetProgress(run.host->context, 0);

    FileList& list = run.list;
    // A folder without music files is still reordered when the reorder of a walk writes the
    // order of its subfolders.
    const bool music = BuildFileList(run, &list, Batching(run));
    // An album shuffle's reorder writes the songs of a folder in the order of their names also
    // where it has no subfolders to rename.
    const bool ordersSongs = run.settings.options.albums && run.settings.reorder && platform::KeepsEntryOrder(run.folder);
    if (!music && !OrdersSubfolders(run) && !ordersSongs) return;
    if (!music) run.counts.nameCount = 0;
    // A reorder's undo puts the folder's order back as it was before the run.
    if (run.settings.reorder && Batching(run) && platform::KeepsEntryOrder(run.folder))
        run.journal.entries = FolderOrder(
            run, run.settings.reorderFolders && platform::HowFoldersMove(run.folder) != platform::FolderMoves::Never);
    if (music) DealSpreadNumbers(run, list);
    run.rest = music ? WalkFileList(run, list) : FileList::Cursor{};
    if (!run.paused) EndShuffle(run, result);
}

// The rest of the shuffle after the last batch: the playlist, the order of the entries and the
// summary.
void EndShuffle(RunState& run, RunResult& result) {
    FileList& list = run.list;
    const bool byTime = run.settings.options.mode == RunOptions::Mode::Dates;
    if (run.counts.index < run.counts.nameCount)
        result.end = run.syncError ? RunEnd::NotDurable : run.halted ? RunEnd::JournalFailed : RunEnd::Interrupted;
    if (result.end == RunEnd::JournalFailed) result.error = run.journalError;
    ListTheRest(run, list, run.rest);
    list.Release();
    // An album shuffle's reorder writes the songs in the order of their names, which they keep,
    // and the subfolders in the order of their new names.
    if (run.settings.options.albums && run.settings.reorder) {
        run.finalEntries.clear();
        for (std::u16string& song : SongNames(run)) run.finalEntries.push_back(FinalEntry{std::move(song), {}});
    }
    ClosePlaylist(run.playlist);
    // The playlist of a whole tree that spreads the artists apart knows each song's artist.
    if (run.settings.listNames && run.settings.options.spread)
        for (const std::u16string& name : run.playlist.listed) result.listedArtists.push_back(ArtistOf(name));
    // The renames are on the medium before the reorder moves a file.
    if (run.settings.reorder && result.end == RunEnd::Done && SyncRun(run)) {
        result.reorder = ReorderFolder(run, byTime, &result.notMoved, &result.foldersLeft);
        // A stop asked while the names came back waited for the last of them.
        if (result.reorder == ReorderOutcome::Interrupted || StopAsked(run)) result.end = RunEnd::Interrupted;
    }
    FinishRun(run, result);
    WriteSummary(run, result);
}

// Set-up steps 4 to 8 and the run's work: everything between entering the folder and leaving it.
void RunInFolder(RunState& run, const Char* folderPath, RunResult& result) {
    run.host->ClearLog(run.host->context);
    run.folderPath = folderPath;
    run.BaseTime = platform::CurrentUtcTime();
    // The playlist's path names it in the report; the file is made in the current directory.
    MakePlaylistPath(run.playlist, folderPath);
    run.playlist.inCurrentFolder = true;
    run.writeOutEachRename = !run.settings.preview && platform::RenameLeavesEntryEmpty(run.folder);
    run.writeOutGrowth = !run.settings.preview && platform::EntrySets(run.folder).unit != 0;
    uint64_t size = 0;
    if (run.writeOutGrowth && platform::FolderSize(u".", &size)) run.folderSizes[u"."] = size;
    // Where a flush of the journal or the playlist would write the folder's blocks before the
    // inodes that belong in them, the folder's sync makes them durable instead.
    if (run.hold.folder >= 0 && platform::FileFlushTearsFolder(run.folder))
        run.journal.file.durableThrough = run.playlist.durableThrough = &run.hold;
    const bool undo = run.settings.task == RunSettings::Task::Undo;
    if (run.settings.journal || undo) {
        // The journal is opened once and used through that handle alone; what is not the
        // folder's own file is refused before anything changes (the window's run goes on
        // without it).
        if (OpenJournal(run.journal, !run.settings.preview) != JournalOpen::Refused) {
            run.journal.mark = NewRunMark();
            run.journal.walkMark = run.settings.walkMark;
            run.reservationMark = run.journal.mark;
        } else if (!undo && run.settings.journalOptional) {
            JournalLetGo(run.journal);
            run.settings.journal = false;
        } else {
            result.end = RunEnd::JournalRefused;
            result.error = platform::LastError();
            return;
        }
    }
    // What the user copied before the run is on the medium before the run changes anything: the
    // sync before its first change (SyncStart), the first batch's records' where it keeps a
    // journal; an undo's before it begins.
    if (undo) SyncStart(run);
    if (run.settings.recoverStops && !run.settings.preview && JournalExists(run.journal)) {
        bool settled = true, unreadable = false;
        result.recovered = RecoverStoppedRun(run, kReorderCalls, &settled, &unreadable);
        if (unreadable && !undo && run.settings.journalOptional) {
            // The window's run goes on without its journal, as where the journal is refused.
            JournalLetGo(run.journal);
            run.settings.journal = false;
        } else if (unreadable) {
            result.end = RunEnd::JournalUnreadable;
            result.error = platform::LastError();
            return;
        }
        if (!settled) {
            result.end = RunEnd::ReorderLeft;
            return;
        }
    }
    if (undo) UndoLastRun(run, kReorderCalls, result);
    else ShuffleFolder(run, result);
}

}  // namespace

std::string NewRunMark() {
    uint64_t value = platform::TimeStampCounter() ^ (platform::MonotonicMicroseconds() << 21) ^
                     (uint64_t(platform::CurrentUtcTime().low) << 32);
    std::string mark;
    for (int shift = 60; shift >= 0; shift -= 4) mark += kCapitalHexDigits[value >> shift & 0xF];
    return mark;
}

namespace {

// The run's last steps in its folder and the teardown, once its work is done.
RunResult EndInFolder(RunState& run, RunResult& result) {
    // A run that found no files still leaves its (empty) playlist.
    ClosePlaylist(run.playlist);
    CloseJournal(run.journal, !LeftToWalk(run));
    if (run.playlist.outcome != PlaylistOutcome::NotAsked) {
        if (LeftToWalk(run)) result.syncLeftToWalk = true;
        else SyncRun(run);
    }
    run.entered.Leave();
    platform::ReleaseFolder(&run.hold);
    return result;
}

RunResult EndRun(RunState& run, RunResult& result) {
    run.host->EndRun(run.host->context);
    platform::ComUninitialize();
    result.counts = run.counts;
    result.synced = run.startSynced;
    result.emptied = run.emptied;
    result.playlist = run.playlist.outcome;
    result.listed = std::move(run.playlist.listed);
    result.playlistError = run.playlist.error;
    return result;
}

}  // namespace

struct PausedRun {
    RunState run;
    RunResult result;
    std::u16string folderPath;  // the run's own copy: the walk's goes with the walk
};

void PausedRunDeleter::operator()(PausedRun* paused) const { delete paused; }

RunResult EndPausedRun(PausedRunPtr paused, bool recordsSynced) {
    RunState& run = paused->run;
    RunResult& result = paused->result;
    run.paused = false;
    // The walk's handle of the folder may be closed by now: the hold's own descriptor of it goes on.
    run.folder = run.hold.folder;
    if (!run.entered.Save() || !run.entered.Enter(run.folder)) run.halted = true;
    if (recordsSynced) run.startSynced = true;
    MakeBatch(run, recordsSynced, true);
    EndShuffle(run, result);
    EndInFolder(run, result);
    return EndRun(run, result);
}

bool SyncPausedRun(PausedRun& paused) { return SyncRun(paused.run); }

RunResult BatchRun(const RunHost& host, const Char* folderPath, const RunSettings& settings,
                   platform::FolderHandle folder, PausedRunPtr* paused) {
    PausedRunPtr state(new PausedRun);
    RunState& run = state->run;
    RunResult& result = state->result;
    run.host = &host;
    run.settings = settings;
    if (settings.preview) run.settings.journal = false;
    // Only a run in a folder the walk holds open, which the run holds with a descriptor of its own.
    run.settings.pauseForWalkSync = paused && settings.pauseForWalkSync && folder != platform::kNoFolder && settings.holdFolder;
    platform::ComInitialize();
    // The folder is opened once; everything after goes through it.
    platform::OwnedFolder opened(folder == platform::kNoFolder ? platform::OpenFolder(folderPath) : platform::kNoFolder);
    run.folder = folder != platform::kNoFolder ? folder : opened.get();
    if (!run.entered.Save()) {
        result.end = RunEnd::NoCurrentDir;
        result.error = platform::LastError();
    } else if (run.folder == platform::kNoFolder) {
        result.end = RunEnd::FolderNotEntered;
        result.error = platform::LastError();
    } else if (settings.holdFolder && !platform::HoldFolder(run.folder, &run.hold)) {
        result.end = platform::LastError() == platform::kErrorFolderBusy ? RunEnd::FolderBusy : RunEnd::FolderNotEntered;
        result.error = platform::LastError();
    } else {
        if (!run.entered.Enter(run.folder)) {
            result.end = RunEnd::FolderNotEntered;
            result.error = platform::LastError();
        } else if (settings.refuseReadOnly && platform::IsReadOnlyFolder(run.folder)) {
            result.end = RunEnd::ReadOnly;
        } else {
            RunInFolder(run, folderPath, result);
        }
        if (run.paused) {
            // Left as it is for EndPausedRun.
            state->folderPath = folderPath;
            run.folderPath = state->folderPath.c_str();
            run.entered.Leave();
            *paused = std::move(state);
            return RunResult{};
        }
        EndInFolder(run, result);
    }
    return EndRun(run, result);
}

