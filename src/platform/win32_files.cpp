// Files on Windows: a folder's listing, files opened (a link seen and never followed where a file
// is changed), read and written, their times and attributes, and the marks a file that replaces
// another takes over from it.
#include <windows.h>

#include <utility>

#include "platform/file_time.h"
#include "platform/platform.h"
#include "platform/wide_text_win32.h"
#include "platform/win32_folders.h"
#include "platform/win32_handles.h"

namespace platform {

// A folder listing runs on this state: FindFirst or FindFirstIn allocates it with the first match
// already copied out, FindNext refills its data on each step, and FindClose deletes it. The search
// handle lives as long as the object, so whoever gets a non-null search must pass it to FindClose
// once.
struct DirSearch {
    OwnedSearch handle;
    WIN32_FIND_DATAW data;
};

// Nothing is filtered here, so "." and ".." reach the caller where Windows lists them. A junction
// or a link to a folder carries the directory attribute too and counts as a directory.
static void CopyEntry(const WIN32_FIND_DATAW& data, DirEntry* entry) {
    lstrcpynW(W(entry->name), data.cFileName, kPathCapacity);
    entry->isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

DirSearch* FindFirst(const Char* mask, DirEntry* entry) {
    WIN32_FIND_DATAW data;
    OwnedSearch handle(FindFirstFileW(W(mask), &data));
    if (!handle.IsOpen()) return nullptr;
    CopyEntry(data, entry);
    return new DirSearch{std::move(handle), data};
}

// False means the end of the listing as well as a failure; only the last error
// (ERROR_NO_MORE_FILES at the end) tells them apart.
bool FindNext(DirSearch* search, DirEntry* entry) {
    if (!FindNextFileW(search->handle.get(), &search->data)) return false;
    CopyEntry(search->data, entry);
    return true;
}

void FindClose(DirSearch* search) { delete search; }

DirSearch* FindFirstIn(FolderHandle folder, DirEntry* entry) {
    // An open folder's path ends with its separator, so the three mask characters follow directly:
    // "C:\Music\" becomes "C:\Music\*.*", which also matches names without a dot.
    Char mask[kPathCapacity + 3];
    lstrcpyW(W(mask), W(Opened(folder)->path));
    lstrcatW(W(mask), L"*.*");
    return FindFirst(mask, entry);
}

// Sharing only reads makes this fail while another handle has the file open for writing, and keeps
// new writers out until Close. Links are followed here. A null size skips the length query.
FileHandle OpenForReading(const Char* path, uint64_t* size) {
    OwnedHandle file(CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen()) return kInvalidFile;
    LARGE_INTEGER length;
    if (size) {
        if (!GetFileSizeEx(file.get(), &length)) return kInvalidFile;
        *size = uint64_t(length.QuadPart);
    }
    return FromHandle(file.Release());
}

FileHandle OpenForWriting(const Char* path) {
    // The name itself is opened, so that a link is seen and never followed; any other file
    // (reparse points of other kinds too, such as cloud placeholders) is opened as before.
    OwnedHandle file(
        CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsOpen()) return kInvalidFile;
    if (LeadsElsewhere(file.get())) {
        ::SetLastError(kErrorSymbolicLink);
        return kInvalidFile;
    }
    // A handle opened with FILE_FLAG_OPEN_REPARSE_POINT bypasses the driver that supplies a
    // placeholder's content, so such a file needs a second, plain open. If this query fails, the
    // first handle is used.
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &info, sizeof info) &&
        (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // Opened without sharing: closed before the file is opened again.
        file.Close();
        return FromHandle(CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    return FromHandle(file.Release());
}

// SetFileTime needs the right to write attributes, which GENERIC_WRITE includes. A read-only file
// refuses that access until its attributes are cleared.
FileHandle OpenForSettingTimes(const Char* path) { return OpenForWriting(path); }

// An existing file is cut to nothing. Windows refuses CREATE_ALWAYS with access denied when that
// file is hidden or system, as the attributes given here lack those marks.
FileHandle CreateForWriting(const Char* path) {
    return FromHandle(
        CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// With FILE_APPEND_DATA alone, each write lands at the end of the file wherever the file pointer
// stands. A missing file is created, and others may read it meanwhile.
FileHandle OpenForAppending(const Char* path) {
    OwnedHandle file(CreateFileW(W(path), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsOpen()) return kInvalidFile;
    if (LeadsElsewhere(file.get())) {
        ::SetLastError(kErrorSymbolicLink);
        return kInvalidFile;
    }
    return FromHandle(file.Release());
}

// CREATE_NEW fails with ERROR_FILE_EXISTS, the value of kErrorNameTaken, when the name is in use,
// so no existing file is touched.
FileHandle CreateNewForWriting(const Char* path) {
    return FromHandle(CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The handle can only read, so nothing can be written through it, and without sharing nobody else
// can open the file while it is held.
FileHandle CreateNewEmpty(const Char* path) {
    return FromHandle(CreateFileW(W(path), GENERIC_READ, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int32_t Read(FileHandle file, void* buffer, uint32_t count) {
    DWORD done = 0;
    // The count comes back as a signed number with -1 for failure; a full read of 0x80000000 bytes
    // would turn negative. A larger request therefore gives a short read, and 0 means the end of
    // the file.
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
    // The offset travels in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD done = 0;
    if (ReadFile(ToHandle(file), buffer, count, &done, &at)) return int32_t(done);
    // With an OVERLAPPED, a read at or past the end fails with ERROR_HANDLE_EOF instead of
    // succeeding with no bytes; returning 0 makes the end look the same as in Read.
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

// The result can be less than count, at the latest when count exceeds 0x7FFFFFFF, so compare it
// before taking the data as written.
int32_t Write(FileHandle file, const void* buffer, uint32_t count) {
    DWORD done = 0;
    if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
    if (!WriteFile(ToHandle(file), buffer, count, &done, nullptr)) return -1;
    return int32_t(done);
}

// Returns the new position from the start of the file. A move before the start fails with -1; one
// past the end succeeds, and the file grows only when something is written there.
int64_t Seek(FileHandle file, int64_t offset, SeekOrigin origin) {
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    DWORD method = origin == SeekOrigin::Start ? FILE_BEGIN : origin == SeekOrigin::Current ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(ToHandle(file), distance, &position, method)) return -1;
    return position.QuadPart;
}

void Close(FileHandle file) { OwnedHandle closed(ToHandle(file)); }

bool FlushFile(FileHandle file) { return FlushFileBuffers(ToHandle(file)) != 0; }

bool ClearAttributes(const Char* path) { return SetFileAttributesW(W(path), 0) != 0; }

// Creation, access and write time all receive the same moment.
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

// The attributes are read through the name without opening the file for data, and for a link they
// are the link's own. The state is left untouched on failure.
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
    // Read-only has to go first, or OpenForWriting would be refused.
    if (!SetFileAttributesW(W(path), 0)) return false;
    OwnedHandle file(ToHandle(OpenForWriting(path)));
    if (!file.IsOpen()) return false;
    FILETIME creation = AsFiletime(state.creation), access = AsFiletime(state.access), write = AsFiletime(state.write);
    // A null creation time leaves the file's present one alone, for a state recorded without it.
    if (!SetFileTime(file.get(), state.hasCreation ? &creation : nullptr, &access, &write)) return false;
    // Opened without sharing: closed before the attributes are set through the name.
    file.Close();
    // The read-only state and nothing else: a journal record may come with a stranger's folder.
    return SetFileAttributesW(W(path), state.attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// SYSTEMTIME counts whole milliseconds, so the result is a multiple of 10000 of FILETIME's
// 100-nanosecond units.
FileTime CurrentUtcTime() {
    SYSTEMTIME now;
    FILETIME value;
    GetSystemTime(&now);
    SystemTimeToFileTime(&now, &value);
    return FileTime{value.dwLowDateTime, value.dwHighDateTime};
}

// Gives the open file the hidden and system marks of the file named from; read-only is not
// carried. Nothing is reported: a missing, linked or unmarked source, or a failed call, leaves the
// target as it is.
void CarryMarks(const Char* from, FileHandle to) {
    const DWORD old = GetFileAttributesW(W(from));
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (old == INVALID_FILE_ATTRIBUTES || (old & notPlain)) return;
    const DWORD marks = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    FILE_BASIC_INFO info{};
    if (marks == 0 || !GetFileInformationByHandleEx(ToHandle(to), FileBasicInfo, &info, sizeof info)) return;
    // Times of 0 stay as they are; FILE_ATTRIBUTE_NORMAL stands only alone.
    FILE_BASIC_INFO change{};
    // The marks join what the target has: archive (0x20) with hidden and system (0x06) gives 0x26,
    // while a target with only normal (0x80) ends with 0x06.
    change.FileAttributes = (info.FileAttributes & ~DWORD(FILE_ATTRIBUTE_NORMAL)) | marks;
    SetFileInformationByHandle(ToHandle(to), FileBasicInfo, &change, sizeof change);
}

}  // namespace platform
