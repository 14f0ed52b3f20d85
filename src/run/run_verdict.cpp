/*
 * Sorts a run's end into two flags: some ends settle the verdict at once, the others are judged by
 * the playlist, the reorder, the journal and the error count.
 */
#include "run/run_verdict.h"

RunVerdict JudgeRun(const RunResult& result) {
    RunVerdict verdict;
    switch (result.end) {
        case RunEnd::NoCurrentDir:
        case RunEnd::FolderNotEntered:
        case RunEnd::JournalUnreadable:
        case RunEnd::FolderBusy:
        case RunEnd::ReadOnly:
        case RunEnd::JournalRefused:
        case RunEnd::ReorderLeft: verdict.folderFailed = true; return verdict;
        case RunEnd::NothingToUndo:
        case RunEnd::OtherRun: return verdict;
        default: break;
    }
    // Failed files are left out here because the walk adds this flag to their count: 3 failed
    // files and an unsaved playlist make 4 errors.
    verdict.folderFailed = result.playlist == PlaylistOutcome::NotCreated || result.playlist == PlaylistOutcome::NotSaved ||
                           result.reorder == ReorderOutcome::Failed || result.emptied || result.journalNotWritten ||
                           result.end == RunEnd::NotDurable || result.end == RunEnd::JournalFailed;
    verdict.endedBadly = result.counts.errorCount || result.end == RunEnd::Interrupted || result.end == RunEnd::JournalFailed ||
                         result.reorder == ReorderOutcome::Failed;
    return verdict;
}
