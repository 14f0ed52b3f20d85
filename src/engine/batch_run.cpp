// BatchRun: one run over one folder, from set-up through the two scan passes and the loop over
// the FileList to the summary and the teardown. The run reaches its front end only through the
// RunHost, asking each option at the moment it needs it.
#include "engine/batch_run.h"

#include <cstring>
#include <memory>
#include <new>

#include "engine/control_ids.h"
#include "engine/extension_table.h"
#include "engine/file_times.h"
#include "engine/playlist.h"
#include "engine/rename.h"
#include "engine/text.h"
#include "tags/tag_fields.h"

using platform::kPathCapacity;

Char FolderPath[kPathCapacity];
platform::FileTime BaseTime;
RunState CurrentRun;

namespace {

const RunHost* Host = nullptr;

Char SavedDirectory[kPathCapacity];
// FolderPath and "*.*".
Char SearchMask[kPathCapacity + 3];
// The longest entry: a 259-character name, " - ", the longest phrase, "\r\n  ERROR: " and a
// 259-character error text.
constexpr uint32_t kEntryCapacity = 559;
Char Entry[kEntryCapacity];
Char ErrorText[kPathCapacity];

// The FileList: names back to back, each ended by a zero unit; an empty name ends the list.
struct FileListBlock {
    std::unique_ptr<Char[]> units;
    uint64_t capacity = 0;  // in units
};

void Log(const Char* text) { Host->AppendLog(Host->context, text); }

// Calls visit(name) for every member of the folder that is no directory and has a music extension.
template <typename Visit>
void ScanFolder(Visit visit) {
    platform::DirEntry entry;
    platform::DirSearch* search = platform::FindFirst(SearchMask, &entry);
    if (!search) return;
    do {
        if (!entry.isDirectory && HasMusicExtension(entry.name)) visit(entry.name);
    } while (platform::FindNext(search, &entry));
    platform::FindClose(search);
}

// The first pass counts the names and sums 2L + 4 bytes each; the block is twice that sum, so
// names that appear before the second pass still find room.
bool BuildFileList(FileListBlock* list) {
    uint64_t sizeSum = 0;
    CurrentRun.nameCount = 0;
    ScanFolder([&](const Char* name) {
        sizeSum += 2 * uint64_t(TextLength(name)) + 4;
        ++CurrentRun.nameCount;
    });
    sizeSum *= 2;
    if (CurrentRun.nameCount == 0) return false;

    list->capacity = sizeSum / sizeof(Char);
    list->units.reset(new (std::nothrow) Char[size_t(list->capacity)]());
    // A run that cannot hold its list ends as a run without files.
    if (!list->units) return false;

    // The second pass applies the same tests; a name that no longer fits (one unit stays for
    // the empty name that ends the list) is left for the next run.
    CurrentRun.nameCount = 0;
    uint64_t used = 0;
    ScanFolder([&](const Char* name) {
        uint64_t units = uint64_t(TextLength(name)) + 1;
        if (units > list->capacity - 1 - used) return;
        std::memcpy(list->units.get() + used, name, size_t(units) * sizeof(Char));
        used += units;
        ++CurrentRun.nameCount;
    });
    return CurrentRun.nameCount != 0;
}

void ProcessFile(const Char* name) {
    if (IsOptionChecked(IDC_MODE_DATES)) {
        RandomizeFileTimes(name);
    } else if (IsOptionChecked(IDC_MODE_RENAME) && IsOptionChecked(IDC_TAG_TITLE)) {
        ReadTags(name);
        RenameOneFile(name, true);
    } else {
        RenameOneFile(name, false);
    }
}

void WalkFileList(const FileListBlock& list) {
    CurrentRun.index = CurrentRun.successCount = CurrentRun.errorCount = 0;
    const Char* name = list.units.get();
    while (*name) {
        ProcessFile(name);
        ++CurrentRun.index;
        Host->SetProgress(Host->context, int(int64_t(CurrentRun.index) * 100 / int64_t(CurrentRun.nameCount)));
        name += TextLength(name) + 1;
    }
}

void WriteSummary() {
    if (PlaylistFile != platform::kInvalidFile) {
        TextCopy(Entry, kEntryCapacity, u"Playlist saved to:\r\n");
        TextAppend(Entry, kEntryCapacity, PlaylistPath);
        TextAppend(Entry, kEntryCapacity, u"\r\n");
        Log(Entry);
    }
    TextCopy(Entry, kEntryCapacity, u"Processed: ");
    TextAppendUnsigned(Entry, kEntryCapacity, CurrentRun.successCount);
    TextAppend(Entry, kEntryCapacity, u" files, errors: ");
    TextAppendUnsigned(Entry, kEntryCapacity, CurrentRun.errorCount);
    TextAppend(Entry, kEntryCapacity, u"\r\n");
    Log(Entry);
}

// Set-up steps 4 to 8, the scan, the loop and the summary: everything between entering the
// folder and leaving it again.
void RunInFolder() {
    Host->ClearLog(Host->context);
    BaseTime = platform::CurrentUtcTime();
    TextCopy(SearchMask, sizeof SearchMask / sizeof(Char), FolderPath);
    TextAppend(SearchMask, sizeof SearchMask / sizeof(Char), u"*.*");
    MakePlaylistPath();
    PlaylistFile = platform::kInvalidFile;
    if (IsOptionChecked(IDC_PLAYLIST)) OpenPlaylist();
    CurrentRun = RunState{};
    Host->SetProgress(Host->context, 0);

    FileListBlock list;
    if (!BuildFileList(&list)) return;
    WalkFileList(list);
    list.units.reset();
    WriteSummary();
}

}  // namespace

void UseRunHost(const RunHost* host) { Host = host; }

bool IsOptionChecked(int control) { return Host->IsChecked(Host->context, control); }

void BatchRun(const RunHost& host) {
    Host = &host;
    platform::ComInitialize();
    if (platform::GetCurrentDir(SavedDirectory, kPathCapacity) != 0) {
        if (platform::SetCurrentDir(FolderPath)) RunInFolder();
        platform::SetCurrentDir(SavedDirectory);
        if (PlaylistFile != platform::kInvalidFile) ClosePlaylist();
    }
    host.EndRun(host.context);
    platform::ComUninitialize();
    Host = nullptr;
}

void ReportSuccess(const Char* name) {
    TextCopy(Entry, kEntryCapacity, name);
    TextAppend(Entry, kEntryCapacity, u" - OK\r\n");
    Log(Entry);
    ++CurrentRun.successCount;
    if (PlaylistFile != platform::kInvalidFile) AppendPlaylistLine(name);
}

void ReportFailure(const Char* oldName, const Char* phrase) {
    uint32_t code = platform::LastError();
    if (platform::ErrorText(code, ErrorText, kPathCapacity) == 0) {
        // The system has no text for this code: name the code itself.
        TextCopy(ErrorText, kPathCapacity, u"Error code ");
        TextAppendUnsigned(ErrorText, kPathCapacity, code);
        TextAppend(ErrorText, kPathCapacity, u"\r\n");
    }
    TextCopy(Entry, kEntryCapacity, oldName);
    TextAppend(Entry, kEntryCapacity, u" - ");
    TextAppend(Entry, kEntryCapacity, phrase);
    TextAppend(Entry, kEntryCapacity, u"\r\n  ERROR: ");
    TextAppend(Entry, kEntryCapacity, ErrorText);
    Log(Entry);
    ++CurrentRun.errorCount;
}
