// BatchRun: one run over one folder, from set-up through the two scan passes and the loop over
// the FileList to the summary and the teardown. The run reaches its front end only through the
// RunHost, asking each option at the moment it needs it.
#include "engine/batch_run.h"

#include <cstring>
#include <memory>
#include <new>

#include "engine/apple_double.h"
#include "engine/control_ids.h"
#include "engine/extension_table.h"
#include "engine/file_times.h"
#include "engine/rename.h"
#include "engine/reorder.h"
#include "engine/undo.h"
#include "tags/tag_fields.h"

using platform::kPathCapacity;

namespace {

// The FileList: names back to back, each ended by a zero unit; an empty name ends the list.
struct FileList {
    std::unique_ptr<Char[]> units;
    uint64_t capacity = 0;  // in units
};

void Log(RunState& run, const Char* text) { run.host->AppendLog(run.host->context, text); }

bool IsListed(const RunState& run, const platform::DirEntry& entry) {
    if (entry.isDirectory || !HasMusicExtension(entry.name)) return false;
    return !(run.settings.skipDotNames && entry.name[0] == u'.');
}

// Calls visit(name) for every member of the folder that is no directory and has a music extension.
template <typename Visit>
void ScanFolder(const RunState& run, Visit visit) {
    platform::DirEntry entry;
    platform::FolderSearch search(run.searchMask, &entry);
    if (!search.found()) return;
    do {
        if (IsListed(run, entry)) visit(entry.name);
    } while (search.Next(&entry));
}

// The first pass counts the names and sums 2L + 4 bytes each; the block is twice that sum, so
// names that appear before the second pass still find room.
bool BuildFileList(RunState& run, FileList* list) {
    uint64_t sizeSum = 0;
    uint32_t& count = run.counts.nameCount;
    count = 0;
    ScanFolder(run, [&](const Char* name) {
        sizeSum += 2 * uint64_t(TextLength(name)) + 4;
        ++count;
    });
    sizeSum *= 2;
    if (count == 0) return false;

    list->capacity = sizeSum / sizeof(Char);
    list->units.reset(new (std::nothrow) Char[size_t(list->capacity)]());
    // A run that cannot hold its list ends as a run without files.
    if (!list->units) return false;

    // The second pass applies the same tests; a name that no longer fits (one unit stays for
    // the empty name that ends the list) is left for the next run.
    count = 0;
    uint64_t used = 0;
    ScanFolder(run, [&](const Char* name) {
        // A companion macOS wrote is no music; the first pass counted it only as room.
        if (IsAppleDoubleCompanion(name)) return;
        uint64_t units = uint64_t(TextLength(name)) + 1;
        if (units > list->capacity - 1 - used) return;
        std::memcpy(list->units.get() + used, name, size_t(units) * sizeof(Char));
        used += units;
        ++count;
    });
    return count != 0;
}

void ProcessFile(RunState& run, const Char* name) {
    if (IsOptionChecked(run, IDC_MODE_DATES)) {
        run.journal.mode = "dates";
        RandomizeFileTimes(run, name);
    } else if (IsOptionChecked(run, IDC_MODE_RENAME) && IsOptionChecked(run, IDC_TAG_TITLE)) {
        run.journal.mode = "rename";
        TagFieldSet tags;
        ReadTags(name, &tags);
        RenameOneFile(run, name, &tags);
    } else {
        run.journal.mode = "rename";
        RenameOneFile(run, name, nullptr);
    }
}

bool StopAsked(const RunState& run) { return run.halted || (run.settings.stop && *run.settings.stop); }

// Walks the list; returns where it stopped (the empty name when it went through).
const Char* WalkFileList(RunState& run, const FileList& list) {
    RunCounts& counts = run.counts;
    counts.index = counts.successCount = counts.errorCount = 0;
    const Char* name = list.units.get();
    while (*name && !StopAsked(run)) {
        ProcessFile(run, name);
        ++counts.index;
        run.host->SetProgress(run.host->context, int(int64_t(counts.index) * 100 / int64_t(counts.nameCount)));
        name += TextLength(name) + 1;
    }
    return name;
}

// A run that stopped early lists the files it did not reach under their names, so that the
// playlist names every music file of the folder as the folder now holds them.
void ListTheRest(RunState& run, const Char* rest) {
    for (; *rest; rest += TextLength(rest) + 1) AppendPlaylistLine(run.playlist, rest);
}

void AppendCount(RunState& run, const Char* before, uint32_t count, const Char* after) {
    TextAppend(run.entry, kEntryCapacity, before);
    TextAppendUnsigned(run.entry, kEntryCapacity, count);
    TextAppend(run.entry, kEntryCapacity, after);
}

// The playlist is finished before the summary, so that the summary says truly whether it was
// saved: a playlist that was not completely written gets a failure entry instead.
void WriteSummary(RunState& run) {
    if (run.playlist.outcome == PlaylistOutcome::Saved) {
        TextCopy(run.entry, kEntryCapacity, u"Playlist saved to:\r\n");
        TextAppend(run.entry, kEntryCapacity, run.playlist.PlaylistPath);
        TextAppend(run.entry, kEntryCapacity, u"\r\n");
        Log(run, run.entry);
    } else if (run.playlist.outcome == PlaylistOutcome::NotSaved) {
        LogFailure(run, PlaylistName(run.playlist), u"FAILED (write playlist)", run.playlist.error);
    } else if (run.settings.preview && IsOptionChecked(run, IDC_PLAYLIST)) {
        TextCopy(run.entry, kEntryCapacity, u"Playlist would be saved to:\r\n");
        TextAppend(run.entry, kEntryCapacity, run.playlist.PlaylistPath);
        TextAppend(run.entry, kEntryCapacity, u"\r\n");
        Log(run, run.entry);
    }
    run.entry[0] = 0;
    if (run.settings.preview) AppendCount(run, u"Would process: ", run.counts.successCount, u" files, errors: ");
    else AppendCount(run, u"Processed: ", run.counts.successCount, u" files, errors: ");
    AppendCount(run, u"", run.counts.errorCount, run.settings.preview ? u" (nothing was changed)\r\n" : u"\r\n");
    Log(run, run.entry);
}

// The shuffle of the folder's music files: the scan, the loop, the playlist, the order of the
// entries and the summary.
void ShuffleFolder(RunState& run, const Char* folderPath, RunResult& result) {
    if (!run.settings.preview && IsOptionChecked(run, IDC_PLAYLIST)) OpenPlaylist(run.playlist);
    run.counts = RunCounts{};
    run.host->SetProgress(run.host->context, 0);

    FileList list;
    if (!BuildFileList(run, &list)) return;
    const Char* rest = WalkFileList(run, list);
    if (*rest) result.end = run.halted ? RunEnd::JournalFailed : RunEnd::Interrupted;
    ListTheRest(run, rest);
    list.units.reset();
    CloseJournal(run.journal);
    ClosePlaylist(run.playlist);
    if (run.settings.reorder && result.end == RunEnd::Done)
        result.reorder = ReorderFolder(run, folderPath, IsOptionChecked(run, IDC_MODE_DATES));
    WriteSummary(run);
}

// Set-up steps 4 to 8 and the run's work: everything between entering the folder and leaving it.
void RunInFolder(RunState& run, const Char* folderPath, RunResult& result) {
    run.host->ClearLog(run.host->context);
    run.BaseTime = platform::CurrentUtcTime();
    TextCopy(run.searchMask, sizeof run.searchMask / sizeof(Char), folderPath);
    TextAppend(run.searchMask, sizeof run.searchMask / sizeof(Char), u"*.*");
    MakePlaylistPath(run.playlist, folderPath);
    if (run.settings.recoverStops && !run.settings.preview) {
        result.recovered = RecoverReorder(run);
        DropLeftReservation();
    }
    if (run.settings.task == RunSettings::Task::Undo) UndoLastRun(run, result);
    else ShuffleFolder(run, folderPath, result);
}

}  // namespace

bool IsOptionChecked(const RunState& run, int control) { return run.host->IsChecked(run.host->context, control); }

RunResult BatchRun(const RunHost& host, const Char* folderPath, const RunSettings& settings) {
    RunState run;
    run.host = &host;
    run.settings = settings;
    if (settings.preview) run.settings.journal = false;
    RunResult result;
    platform::ComInitialize();
    if (platform::GetCurrentDir(run.savedDirectory, kPathCapacity) == 0) {
        result.end = RunEnd::NoCurrentDir;
        result.error = platform::LastError();
    } else {
        if (platform::SetCurrentDir(folderPath)) {
            RunInFolder(run, folderPath, result);
        } else {
            result.end = RunEnd::FolderNotEntered;
            result.error = platform::LastError();
        }
        platform::SetCurrentDir(run.savedDirectory);
        // A run that found no files still leaves its (empty) playlist.
        ClosePlaylist(run.playlist);
        CloseJournal(run.journal);
    }
    host.EndRun(host.context);
    platform::ComUninitialize();
    result.counts = run.counts;
    result.playlist = run.playlist.outcome;
    result.playlistError = run.playlist.error;
    return result;
}

void LogLine(RunState& run, const Char* text) {
    TextCopy(run.entry, kEntryCapacity, text);
    TextAppend(run.entry, kEntryCapacity, u"\r\n");
    Log(run, run.entry);
}

void ReportSuccess(RunState& run, const Char* name) {
    TextCopy(run.entry, kEntryCapacity, name);
    TextAppend(run.entry, kEntryCapacity, u" - OK\r\n");
    Log(run, run.entry);
    ++run.counts.successCount;
    if (IsPlaylistOpen(run.playlist)) AppendPlaylistLine(run.playlist, name);
}

void ReportChange(RunState& run, const Char* oldName, const Char* shownNew, const Char* name) {
    // A name that stays as it was is no change to show.
    if ((run.settings.preview || run.settings.showChanges) && !TextEqual(oldName, shownNew)) {
        TextCopy(run.entry, kEntryCapacity, oldName);
        TextAppend(run.entry, kEntryCapacity, u" -> ");
        TextAppend(run.entry, kEntryCapacity, shownNew);
        TextAppend(run.entry, kEntryCapacity, u"\r\n");
        Log(run, run.entry);
    }
    if (run.settings.preview) ++run.counts.successCount;
    else ReportSuccess(run, name);
}

void LogFailure(RunState& run, const Char* name, const Char* phrase, uint32_t code) {
    if (platform::ErrorText(code, run.errorText, kPathCapacity) == 0) {
        // The system has no text for this code: name the code itself.
        TextCopy(run.errorText, kPathCapacity, u"Error code ");
        TextAppendUnsigned(run.errorText, kPathCapacity, code);
        TextAppend(run.errorText, kPathCapacity, u"\r\n");
    }
    TextCopy(run.entry, kEntryCapacity, name);
    TextAppend(run.entry, kEntryCapacity, u" - ");
    TextAppend(run.entry, kEntryCapacity, phrase);
    TextAppend(run.entry, kEntryCapacity, u"\r\n  ERROR: ");
    TextAppend(run.entry, kEntryCapacity, run.errorText);
    Log(run, run.entry);
}

void ReportFailure(RunState& run, const Char* oldName, const Char* phrase) {
    LogFailure(run, oldName, phrase, platform::LastError());
    ++run.counts.errorCount;
}
