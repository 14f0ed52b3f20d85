// The kernel services on Windows: the Windows functions themselves, with the program's arguments.
#include <windows.h>
#include <intrin.h>
#include <objbase.h>
#include <shlwapi.h>

#include <initializer_list>

#include "platform/file_time.h"
#include "platform/platform.h"
#include "platform/wide_text_win32.h"
#include "text/utf16.h"
#include "text/utf8.h"

namespace platform {

const Char kPathSeparator = u'\\';

struct DirSearch {
    HANDLE handle;
    WIN32_FIND_DATAW data;
};

static void CopyEntry(const WIN32_FIND_DATAW& data, DirEntry* entry) {
    lstrcpynW(W(entry->name), data.cFileName, kPathCapacity);
    entry->isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

DirSearch* FindFirst(const Char* mask, DirEntry* entry) {
    DirSearch* search = new DirSearch;
    search->handle = FindFirstFileW(W(mask), &search->data);
    if (search->handle == INVALID_HANDLE_VALUE) {
        delete search;
        return nullptr;
    }
    CopyEntry(search->data, entry);
    return search;
}

bool FindNext(DirSearch* search, DirEntry* entry) {
    if (!FindNextFileW(search->handle, &search->data)) return false;
    CopyEntry(search->data, entry);
    return true;
}

void FindClose(DirSearch* search) {
    if (!search) return;
    ::FindClose(search->handle);
    delete search;
}

uint32_t GetCurrentDir(Char* buffer, uint32_t capacity) {
    DWORD length = GetCurrentDirectoryW(capacity, W(buffer));
    return length < capacity ? length : 0;
}

bool SetCurrentDir(const Char* path) { return SetCurrentDirectoryW(W(path)) != 0; }

static FileHandle FromHandle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? kInvalidFile : reinterpret_cast<FileHandle>(handle);
}
static HANDLE ToHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle OpenForReading(const Char* path, uint64_t* size) {
    HANDLE file = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE || !size) return FromHandle(file);
    LARGE_INTEGER length;
    if (!GetFileSizeEx(file, &length)) {
        DWORD error = GetLastError();
        CloseHandle(file);
        ::SetLastError(error);
        return kInvalidFile;
    }
    *size = uint64_t(length.QuadPart);
    return FromHandle(file);
}

// A symbolic link or a junction: a name that leads elsewhere.
static bool LeadsElsewhere(HANDLE file) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info)) return false;
    return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (info.ReparseTag == IO_REPARSE_TAG_SYMLINK || info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

FileHandle OpenForWriting(const Char* path) {
    // The name itself is opened, so that a link is seen and never followed; any other file
    // (reparse points of other kinds too, such as cloud placeholders) is opened as before.
    HANDLE file = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kInvalidFile;
    if (LeadsElsewhere(file)) {
        CloseHandle(file);
        ::SetLastError(kErrorSymbolicLink);
        return kInvalidFile;
    }
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info) &&
        (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(file);
        return FromHandle(CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    return FromHandle(file);
}

FileHandle OpenForSettingTimes(const Char* path) { return OpenForWriting(path); }

FileHandle CreateForWriting(const Char* path) {
    return FromHandle(
        CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle OpenForAppending(const Char* path) {
    HANDLE file = CreateFileW(W(path), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kInvalidFile;
    if (LeadsElsewhere(file)) {
        CloseHandle(file);
        ::SetLastError(kErrorSymbolicLink);
        return kInvalidFile;
    }
    return FromHandle(file);
}

FileHandle CreateNewForWriting(const Char* path) {
    return FromHandle(CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle CreateNewEmpty(const Char* path) {
    return FromHandle(CreateFileW(W(path), GENERIC_READ, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int32_t Read(FileHandle file, void* buffer, uint32_t count) {
    DWORD done = 0;
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    if (!ReadFile(ToHandle(file), buffer, count, &done, nullptr)) return -1;
    return int32_t(done);
}

int32_t ReadAt(FileHandle file, uint64_t offset, void* buffer, uint32_t count) {
    if (offset > uint64_t(INT64_MAX)) {
        ::SetLastError(ERROR_NEGATIVE_SEEK);
        return -1;
    }
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    // On a handle opened for plain reads, ReadFile reads at the offset given and moves the file
    // pointer past the bytes read.
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD done = 0;
    if (ReadFile(ToHandle(file), buffer, count, &done, &at)) return int32_t(done);
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

int32_t Write(FileHandle file, const void* buffer, uint32_t count) {
    DWORD done = 0;
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    if (!WriteFile(ToHandle(file), buffer, count, &done, nullptr)) return -1;
    return int32_t(done);
}

int64_t Seek(FileHandle file, int64_t offset, SeekOrigin origin) {
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    DWORD method = origin == SeekOrigin::Start ? FILE_BEGIN : origin == SeekOrigin::Current ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(ToHandle(file), distance, &position, method)) return -1;
    return position.QuadPart;
}

void Close(FileHandle file) {
    if (file != kInvalidFile) CloseHandle(ToHandle(file));
}

bool FlushFile(FileHandle file) { return FlushFileBuffers(ToHandle(file)) != 0; }

bool ClearAttributes(const Char* path) { return SetFileAttributesW(W(path), 0) != 0; }

bool SetFileTimes(FileHandle file, const FileTime& time) {
    FILETIME value;
    value.dwLowDateTime = time.low;
    value.dwHighDateTime = time.high;
    return SetFileTime(ToHandle(file), &value, &value, &value) != 0;
}

namespace {
PreciseTime MomentOf(const FILETIME& t) { return FromFileTime(FileTime{t.dwLowDateTime, t.dwHighDateTime}); }

FILETIME AsFiletime(const PreciseTime& t) {
    FileTime time = ToFileTime(t);
    FILETIME out;
    out.dwLowDateTime = time.low;
    out.dwHighDateTime = time.high;
    return out;
}
}  // namespace

bool ReadFileState(const Char* path, FileState* state) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(W(path), GetFileExInfoStandard, &data)) return false;
    state->access = MomentOf(data.ftLastAccessTime);
    state->write = MomentOf(data.ftLastWriteTime);
    state->creation = MomentOf(data.ftCreationTime);
    state->hasCreation = true;
    state->attributes = data.dwFileAttributes;
    return true;
}

bool RestoreFileState(const Char* path, const FileState& state) {
    if (!SetFileAttributesW(W(path), 0)) return false;
    FileHandle file = OpenForWriting(path);
    if (file == kInvalidFile) return false;
    FILETIME creation = AsFiletime(state.creation), access = AsFiletime(state.access), write = AsFiletime(state.write);
    bool set = SetFileTime(ToHandle(file), state.hasCreation ? &creation : nullptr, &access, &write) != 0;
    DWORD error = GetLastError();
    CloseHandle(ToHandle(file));
    if (!set) {
        ::SetLastError(error);
        return false;
    }
    // The read-only state and nothing else: a journal record may come with a stranger's folder.
    return SetFileAttributesW(W(path), state.attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

FileTime CurrentUtcTime() {
    SYSTEMTIME now;
    FILETIME value;
    GetSystemTime(&now);
    SystemTimeToFileTime(&now, &value);
    return FileTime{value.dwLowDateTime, value.dwHighDateTime};
}

bool RenameNoReplace(const Char* oldName, const Char* newName) {
    return MoveFileW(W(oldName), W(newName)) != 0;
}

bool ReplaceWith(const Char* from, const Char* to) {
    return MoveFileExW(W(from), W(to), MOVEFILE_REPLACE_EXISTING) != 0;
}

void CarryMarks(const Char* from, FileHandle to) {
    const DWORD old = GetFileAttributesW(W(from));
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (old == INVALID_FILE_ATTRIBUTES || (old & notPlain)) return;
    const DWORD marks = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    FILE_BASIC_INFO info{};
    if (marks == 0 || !GetFileInformationByHandleEx(ToHandle(to), FileBasicInfo, &info, sizeof info)) return;
    // Times of 0 stay as they are; FILE_ATTRIBUTE_NORMAL stands only alone.
    FILE_BASIC_INFO change{};
    change.FileAttributes = (info.FileAttributes & ~DWORD(FILE_ATTRIBUTE_NORMAL)) | marks;
    SetFileInformationByHandle(ToHandle(to), FileBasicInfo, &change, sizeof change);
}

bool RemoveFile(const Char* path) { return DeleteFileW(W(path)) != 0; }

bool MakeFolder(const Char* path) { return CreateDirectoryW(W(path), nullptr) != 0; }

bool RemoveFolder(const Char* path) { return RemoveDirectoryW(W(path)) != 0; }

namespace {

// An open folder: its handle, shared for reading and writing but not for deleting, so that the
// folder cannot be renamed, moved or removed while it is open (nor, the system refusing to rename
// a folder that holds open ones, a folder above it), and its path, which therefore names it.
struct OpenedFolder {
    HANDLE handle;
    Char path[kPathCapacity];  // ends with the separator
};

OpenedFolder* Opened(FolderHandle folder) { return reinterpret_cast<OpenedFolder*>(folder); }

bool IdentityOf(HANDLE folder, FolderIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(folder, &info)) return false;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && LeadsElsewhere(folder)) {
        ::SetLastError(kErrorSymbolicLink);
        return false;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::SetLastError(ERROR_DIRECTORY);
        return false;
    }
    identity->volume = info.dwVolumeSerialNumber;
    identity->mount = 0;
    identity->file = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

// Opens the folder at path (a full path that ends with the separator) itself: a link or a
// junction there is opened as what it is (and refused), never followed.
FolderHandle OpenFolderAt(const Char* path, DWORD flags) {
    HANDLE handle = CreateFileW(W(path), FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY | FILE_TRAVERSE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kNoFolder;
    FolderIdentity identity;
    if (!IdentityOf(handle, &identity)) {
        DWORD error = GetLastError();
        CloseHandle(handle);
        ::SetLastError(error);
        return kNoFolder;
    }
    OpenedFolder* folder = new OpenedFolder;
    folder->handle = handle;
    lstrcpynW(W(folder->path), W(path), kPathCapacity);
    return reinterpret_cast<FolderHandle>(folder);
}

// The path of the member name of the open folder, with a closing separator; false when it does
// not fit.
bool MemberPath(FolderHandle parent, const Char* name, Char* path) {
    if (!IsBareName(name)) {
        ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const uint32_t folder = uint32_t(lstrlenW(W(Opened(parent)->path))), length = uint32_t(lstrlenW(W(name)));
    if (folder + length + 2 > kPathCapacity) {
        ::SetLastError(kErrorNameTooLong);
        return false;
    }
    lstrcpyW(W(path), W(Opened(parent)->path));
    lstrcpyW(W(path + folder), W(name));
    path[folder + length] = u'\\';
    path[folder + length + 1] = 0;
    return true;
}

}  // namespace

FolderHandle OpenFolder(const Char* path) {
    Char folder[kPathCapacity];
    const uint32_t length = uint32_t(lstrlenW(W(path)));
    if (length == 0 || length + 2 > kPathCapacity) {
        ::SetLastError(length ? kErrorNameTooLong : ERROR_PATH_NOT_FOUND);
        return kNoFolder;
    }
    lstrcpyW(W(folder), W(path));
    if (folder[length - 1] != u'\\') {
        folder[length] = u'\\';
        folder[length + 1] = 0;
    }
    // The folder a user named: a junction on the way, or the folder's own, leads where it leads.
    return OpenFolderAt(folder, 0);
}

FolderHandle OpenSubfolder(FolderHandle parent, const Char* name, FolderIdentity* identity) {
    // The parent is held open without sharing deletion, so its path names it still.
    Char path[kPathCapacity];
    if (!MemberPath(parent, name, path)) return kNoFolder;
    FolderHandle folder = OpenFolderAt(path, FILE_FLAG_OPEN_REPARSE_POINT);
    if (folder != kNoFolder && !IdentityOf(Opened(folder)->handle, identity)) {
        DWORD error = GetLastError();
        CloseFolder(folder);
        ::SetLastError(error);
        return kNoFolder;
    }
    return folder;
}

bool ReadFolderIdentity(FolderHandle folder, FolderIdentity* identity) { return IdentityOf(Opened(folder)->handle, identity); }

bool ReadSubfolderIdentity(FolderHandle parent, const Char* name, FolderIdentity* identity) {
    Char path[kPathCapacity];
    return MemberPath(parent, name, path) && ReadFolderIdentity(path, identity);
}

void CloseFolder(FolderHandle folder) {
    if (folder == kNoFolder) return;
    CloseHandle(Opened(folder)->handle);
    delete Opened(folder);
}

bool EnterFolder(FolderHandle folder) {
    if (!SetCurrentDirectoryW(W(Opened(folder)->path))) return false;
    // The folder open is the one entered: its path cannot have been given to another meanwhile.
    FolderIdentity open, entered;
    FolderHandle here = OpenFolderAt(u".\\", 0);
    const bool same = here != kNoFolder && ReadFolderIdentity(here, &entered) && ReadFolderIdentity(folder, &open) &&
                      open.volume == entered.volume && open.file == entered.file;
    CloseFolder(here);
    if (!same) ::SetLastError(ERROR_PATH_NOT_FOUND);
    return same;
}

DirSearch* FindFirstIn(FolderHandle folder, DirEntry* entry) {
    Char mask[kPathCapacity + 3];
    lstrcpyW(W(mask), W(Opened(folder)->path));
    lstrcatW(W(mask), L"*.*");
    return FindFirst(mask, entry);
}

bool IsReadOnlyFolder(FolderHandle folder) {
    DWORD flags = 0;
    return GetVolumeInformationByHandleW(Opened(folder)->handle, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_READ_ONLY_VOLUME);
}

bool KeepsEntryOrder(FolderHandle folder) {
    // Asked of the folder's own handle: a look at its volume by the root's path makes Wine wait
    // for ever on some drives.
    WCHAR name[MAX_PATH];
    if (!GetVolumeInformationByHandleW(Opened(folder)->handle, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH))
        return false;
    return lstrcmpiW(name, L"FAT") == 0 || lstrcmpiW(name, L"FAT32") == 0 || lstrcmpiW(name, L"exFAT") == 0;
}

bool ReadFolderIdentity(const Char* path, FolderIdentity* identity) {
    // The folder itself, not where a junction or a link leads; closed again at once (a handle of a
    // folder held open makes Wine wait for ever on a look at its volume).
    HANDLE folder = CreateFileW(W(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL known = GetFileInformationByHandle(folder, &info);
    DWORD error = GetLastError();
    const bool elsewhere = known && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && LeadsElsewhere(folder);
    CloseHandle(folder);
    if (!known || elsewhere || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::SetLastError(!known ? error : elsewhere ? kErrorSymbolicLink : DWORD(ERROR_DIRECTORY));
        return false;
    }
    identity->volume = info.dwVolumeSerialNumber;
    identity->mount = 0;
    identity->file = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

// The system's own FAT and exFAT drivers move a folder as one entry, with its files.
FolderMoves HowFoldersMove(FolderHandle) { return FolderMoves::IntoSubfolder; }
bool FileFlushTearsFolder(FolderHandle) { return false; }
EntrySetLayout EntrySets(FolderHandle) { return EntrySetLayout{}; }
uint32_t FixedFolderEntries(FolderHandle) { return 0; }

bool IsEmptyFile(const Char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(W(path), GetFileExInfoStandard, &data)) return false;
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return !(data.dwFileAttributes & notPlain) && data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
}

bool FileSize(const Char* path, uint64_t* size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(W(path), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    *size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return true;
}

bool FolderSize(const Char*, uint64_t*) { return false; }

bool IsFolder(const Char* path) {
    DWORD attributes = GetFileAttributesW(W(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint32_t FullPath(const Char* name, Char* buffer, uint32_t capacity) {
    return GetFullPathNameW(W(name), capacity, W(buffer), nullptr);
}

uint32_t ShortPath(const Char* path, Char* buffer, uint32_t capacity) {
    return GetShortPathNameW(W(path), W(buffer), capacity);
}

// A Windows name is UTF-16: a lone surrogate in it has no UTF-8 form and becomes U+FFFD.
uint32_t NameToUtf8(const Char* name, uint8_t* out, uint32_t capacity) {
    return Utf16ToUtf8(name, kWholeText, out, capacity, InvalidUtf8::Replace);
}

const bool kNamesAreBytes = false;
const bool kNamesIgnoreCase = true;

uint32_t NameUnitsOf(const Char* at) { return CharacterUnits(at); }

int CompareNoCase(const Char* a, const Char* b) { return lstrcmpiW(W(a), W(b)); }

uint32_t LastError() { return GetLastError(); }
const uint32_t kErrorNameTooLong = ERROR_FILENAME_EXCED_RANGE;
const uint32_t kErrorInvalidName = ERROR_INVALID_NAME;
const uint32_t kErrorNameTaken = ERROR_FILE_EXISTS;
const uint32_t kErrorNotFound = ERROR_FILE_NOT_FOUND;
const uint32_t kErrorIsFolder = ERROR_ACCESS_DENIED;
const uint32_t kErrorDiskFull = ERROR_DISK_FULL;
// Windows lists no FIFOs or devices among a folder's files.
const uint32_t kErrorNotRegularFile = ERROR_BAD_FILE_TYPE;
// ERROR_STOPPED_ON_SYMLINK, which the toolchain's headers do not name.
const uint32_t kErrorSymbolicLink = 681;
const uint32_t kErrorFolderBusy = ERROR_LOCK_VIOLATION;
// The program's own codes carry the customer bit, which no system code has.
const uint32_t kErrorNotOwnFile = 0x20004B01;
const uint32_t kErrorOutsideFolder = 0x20004B02;
const uint32_t kErrorNotMusicFile = 0x20004B03;
const uint32_t kErrorCopyInTheWay = 0x20004B04;
const uint32_t kErrorContentLost = 0x20004B10;
void SetLastError(uint32_t code) { ::SetLastError(code); }

namespace {
// The texts of the program's own codes, and of the one system code it says in its own words.
const wchar_t* OwnErrorText(uint32_t code) {
    if (code == kErrorFolderBusy) return L"Another korvane run is working in this folder.\r\n";
    if (code == kErrorNotOwnFile) return L"Not a regular file of the folder with a single link.\r\n";
    if (code == kErrorOutsideFolder) return L"The journal's record names something outside the folder.\r\n";
    if (code == kErrorNotMusicFile) return L"The journal's record names no music file of the folder.\r\n";
    if (code == kErrorCopyInTheWay) return L"Another file has the name of the journal's copy (.korvane-journal.new).\r\n";
    if (code == kErrorContentLost) return L"The file is empty now; it had content when its rename was recorded.\r\n";
    return nullptr;
}
}  // namespace

uint32_t ErrorText(uint32_t code, Char* buffer, uint32_t capacity) {
    if (capacity < 3) return 0;
    // The whole text first: the system refuses to write one that does not fit the buffer.
    wchar_t text[1024];
    if (const wchar_t* own = OwnErrorText(code)) {
        lstrcpynW(text, own, int(sizeof text / sizeof text[0]));
    } else if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                              LANG_USER_DEFAULT, text, sizeof text / sizeof text[0], nullptr) == 0) {
        return 0;
    }
    lstrcpynW(W(buffer), text, int(capacity));
    uint32_t length = uint32_t(lstrlenW(W(buffer)));
    // Cut to the buffer, keeping the line end.
    if (length < uint32_t(lstrlenW(text)) && length >= 2) {
        buffer[length - 2] = u'\r';
        buffer[length - 1] = u'\n';
    }
    return length;
}

namespace {
// The folder itself, opened as a folder and shared for every use.
HANDLE OpenFolder(const Char* folderPath, DWORD access) {
    return CreateFileW(W(folderPath), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}
}  // namespace

bool HoldFolder(FolderHandle folder, FolderHold* hold) {
    // The lock is named by the folder's volume and file id, which every path to it shares; its
    // path, which the folder held open keeps, serves the syncs.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(Opened(folder)->handle, &info)) return false;
    DWORD error = 0;
    WCHAR name[64];
    wsprintfW(name, L"Local\\korvane-folder-%08lX-%08lX%08lX", info.dwVolumeSerialNumber, info.nFileIndexHigh,
              info.nFileIndexLow);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    // A mutex whose owner ended without letting go is taken over (WAIT_ABANDONED).
    DWORD waited = mutex ? WaitForSingleObject(mutex, 0) : WAIT_FAILED;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        error = waited == WAIT_TIMEOUT ? kErrorFolderBusy : GetLastError();
        if (mutex) CloseHandle(mutex);
        ::SetLastError(error);
        return false;
    }
    hold->lock = reinterpret_cast<intptr_t>(mutex);
    lstrcpynW(W(hold->path), W(Opened(folder)->path), kPathCapacity);
    return true;
}

const bool kSyncCoversFileSystem = false;

bool SyncFolder(const FolderHold& hold, FileHandle open) {
    // The open file's flush, then the folder's, which writes its entries (and on FAT the
    // allocation table); where the system does not flush a folder, the files' own flushes have
    // to do.
    if (hold.lock == -1) return true;
    if (open != kInvalidFile && !FlushFileBuffers(ToHandle(open))) return false;
    HANDLE folder = OpenFolder(hold.path, GENERIC_READ | GENERIC_WRITE);
    if (folder == INVALID_HANDLE_VALUE) return true;
    bool flushed = FlushFileBuffers(folder) != 0;
    DWORD error = GetLastError();
    CloseHandle(folder);
    if (flushed) return true;
    ::SetLastError(error);
    return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_HANDLE;
}

// Windows' FAT makes a rename's new entry as a copy of the old one, its first cluster with it.
bool RenameLeavesEntryEmpty(FolderHandle) { return false; }
bool WriteOutFolder(const FolderHold&) { return true; }

void ReleaseFolder(FolderHold* hold) {
    if (hold->lock != -1) {
        ReleaseMutex(reinterpret_cast<HANDLE>(hold->lock));
        CloseHandle(reinterpret_cast<HANDLE>(hold->lock));
    }
    hold->lock = hold->folder = -1;
}

FileHandle OpenOwnFile(const Char* name, OwnFileAccess access) {
    if (!IsBareName(name)) {
        ::SetLastError(kErrorNotOwnFile);
        return kInvalidFile;
    }
    DWORD rights = access == OwnFileAccess::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = access == OwnFileAccess::Create ? CREATE_NEW : OPEN_EXISTING;
    // A new file of the program's own is hidden, as the folder's dot-files are elsewhere.
    const DWORD attributes = access == OwnFileAccess::Create ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL;
    HANDLE file = CreateFileW(W(name), rights, FILE_SHARE_READ, nullptr, disposition,
                              attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A folder under the name cannot be opened as a file.
        if (GetLastError() == ERROR_ACCESS_DENIED && IsFolder(name)) ::SetLastError(kErrorNotOwnFile);
        return kInvalidFile;
    }
    BY_HANDLE_FILE_INFORMATION info;
    bool own = GetFileInformationByHandle(file, &info) && info.nNumberOfLinks == 1 &&
               !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
               GetFileType(file) == FILE_TYPE_DISK;
    if (!own) {
        CloseHandle(file);
        ::SetLastError(kErrorNotOwnFile);
        return kInvalidFile;
    }
    return FromHandle(file);
}

FileHandle ReopenForReading(FileHandle file) {
    return FromHandle(ReOpenFile(ToHandle(file), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
}

bool FileLength(FileHandle file, uint64_t* length) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(ToHandle(file), &size)) return false;
    *length = uint64_t(size.QuadPart);
    return true;
}

bool TruncateFile(FileHandle file, uint64_t length) {
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(length);
    return SetFilePointerEx(ToHandle(file), at, nullptr, FILE_BEGIN) && SetEndOfFile(ToHandle(file));
}

namespace {
// A name Windows takes for a device, as RtlIsDosDeviceName_U tells them: CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM and LPT with a digit from 0 to 9 or a superscript one, two or three, in
// any case, with the blanks after it and anything from its first dot (or colon) on left out:
// "nul .mp3", "CONIN$.ogg" and COM with a superscript 1 before ".flac" open devices too.
bool IsDeviceName(const Char* name) {
    uint32_t end = 0;
    while (name[end] && name[end] != u'.' && name[end] != u':') ++end;
    while (end > 0 && name[end - 1] == u' ') --end;
    if (end < 3 || end > 7) return false;
    Char stem[8] = {};
    for (uint32_t k = 0; k < end; ++k) stem[k] = name[k] >= u'a' && name[k] <= u'z' ? Char(name[k] - 32) : name[k];
    auto is = [&](const char* device) {
        for (uint32_t k = 0; k <= end; ++k)
            if (stem[k] != Char(uint8_t(device[k]))) return false;
        return true;
    };
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (is(device)) return true;
    if (end != 4 || !((stem[3] >= u'0' && stem[3] <= u'9') || stem[3] == 0xB9 || stem[3] == 0xB2 || stem[3] == 0xB3))
        return false;
    return (stem[0] == u'C' && stem[1] == u'O' && stem[2] == u'M') || (stem[0] == u'L' && stem[1] == u'P' && stem[2] == u'T');
}
}  // namespace

bool IsBareName(const Char* name) {
    if (name[0] == 0) return false;
    if (name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0))) return false;
    const Char* at = name;
    for (; *at; ++at)
        if (*at == u'\\' || *at == u'/' || *at == u':') return false;
    // Windows drops a name's trailing dots and blanks, so such a name stands for another one.
    if (at[-1] == u'.' || at[-1] == u' ') return false;
    return !IsDeviceName(name);
}

Member MemberKind(const Char* name) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(W(name), GetFileExInfoStandard, &data)) return Member::None;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A symbolic link or a junction leads elsewhere; other reparse points (a cloud
        // placeholder) are the file itself.
        HANDLE item = CreateFileW(W(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        bool elsewhere = item == INVALID_HANDLE_VALUE || LeadsElsewhere(item);
        if (item != INVALID_HANDLE_VALUE) CloseHandle(item);
        if (elsewhere) return Member::Link;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Member::Folder;
    return data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE ? Member::Other : Member::File;
}

// MoveFileW never replaces a file: no rename waits on a reservation.
void UseReservationMark(const char*) {}
PreciseTime ReservationTime(const char*) { return PreciseTime{0, 0}; }
bool IsReservation(const Char*, const char*) { return false; }

uint64_t MonotonicMicroseconds() {
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return uint64_t(now.QuadPart / frequency.QuadPart) * 1000000u +
           uint64_t(now.QuadPart % frequency.QuadPart) * 1000000u / uint64_t(frequency.QuadPart);
}

void ComInitialize() { CoInitialize(nullptr); }
void ComUninitialize() { CoUninitialize(); }

uint64_t TimeStampCounter() { return __rdtsc(); }

}  // namespace platform
