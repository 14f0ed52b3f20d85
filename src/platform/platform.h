// The kernel services that the engine and the tag readers rely on, by effect.
// One implementation per system: win32.cpp calls the Windows functions themselves,
// posix.cpp gives the same effects with POSIX calls. Text is UTF-16 throughout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/text.h"

namespace platform {

// Paths and names live in buffers of 260 units: 259 characters and a terminator.
constexpr uint32_t kPathCapacity = 260;

// The separator that ends a folder path: a backslash on Windows, a slash on POSIX.
extern const Char kPathSeparator;

// ---- folder listing (FindFirstFileW / FindNextFileW / FindClose) ----
struct DirEntry {
    Char name[kPathCapacity];  // the long name, NUL-terminated
    bool isDirectory;          // FILE_ATTRIBUTE_DIRECTORY
};
struct DirSearch;  // opaque search state
// Starts a search over a mask such as "<folder><sep>*.*" (every member of the folder);
// returns null when the search cannot start, else fills the first entry.
DirSearch* FindFirst(const Char* mask, DirEntry* entry);
// Fills the next entry; false when there is none.
bool FindNext(DirSearch* search, DirEntry* entry);
void FindClose(DirSearch* search);

// A directory search owned for its length: started with its first entry, closed when it goes.
class FolderSearch {
public:
    FolderSearch(const Char* mask, DirEntry* first) : search_(FindFirst(mask, first)) {}
    ~FolderSearch() { FindClose(search_); }
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;
    bool found() const { return search_ != nullptr; }
    bool Next(DirEntry* entry) { return FindNext(search_, entry); }

private:
    DirSearch* search_;
};

// ---- current directory ----
// Writes the current directory into buffer (capacity units with the terminator);
// returns its length, or 0 on failure or when it does not fit.
uint32_t GetCurrentDir(Char* buffer, uint32_t capacity);
bool SetCurrentDir(const Char* path);

// ---- files, with the _lread/_llseek contract ----
using FileHandle = intptr_t;
constexpr FileHandle kInvalidFile = -1;
enum class SeekOrigin { Start = 0, Current = 1, End = 2 };

FileHandle OpenForReading(const Char* path);   // read access, shared for reading, existing file
FileHandle OpenForWriting(const Char* path);   // write access, no sharing, existing file
FileHandle CreateForWriting(const Char* path); // write access, no sharing, created or emptied
// Count of bytes read, 0 at the end of the file, -1 on failure.
int32_t Read(FileHandle file, void* buffer, uint32_t count);
// Count of bytes written, -1 on failure.
int32_t Write(FileHandle file, const void* buffer, uint32_t count);
// The new position, or -1; a position past the end is accepted.
int64_t Seek(FileHandle file, int64_t offset, SeekOrigin origin);
void Close(FileHandle file);

// An open file owned for its length: closed when it goes, unless handed on with Release.
class OwnedFile {
public:
    explicit OwnedFile(FileHandle file = kInvalidFile) : file_(file) {}
    ~OwnedFile() { Close(file_); }
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;
    bool IsOpen() const { return file_ != kInvalidFile; }
    FileHandle get() const { return file_; }
    FileHandle Release() {
        FileHandle file = file_;
        file_ = kInvalidFile;
        return file;
    }

private:
    FileHandle file_;
};

// ---- attributes and times ----
// Clears the read-only, hidden and system marks (SetFileAttributesW with 0).
bool ClearAttributes(const Char* path);
// A time in 100-nanosecond units since 1601-01-01 UTC, split as FILETIME is.
struct FileTime {
    uint32_t low;
    uint32_t high;
};
// Sets creation, last-access and last-write time to the same value (POSIX: access and write only).
bool SetFileTimes(FileHandle file, const FileTime& time);
FileTime CurrentUtcTime();

// ---- names ----
// Renames within the folder; never replaces an existing file. A rename to the file's own
// name, or to a name that differs only in case on a case-insensitive file system, succeeds.
bool RenameNoReplace(const Char* oldName, const Char* newName);
// Full path of name; returns its length, 0 on failure, or the needed size when it does not fit.
uint32_t FullPath(const Char* name, Char* buffer, uint32_t capacity);
// The 8.3 alias of a path (GetShortPathNameW): the same contract as FullPath.
// POSIX has no 8.3 names and always fails.
uint32_t ShortPath(const Char* path, Char* buffer, uint32_t capacity);
// Comparison that ignores letter case (lstrcmpiW): <0, 0, >0.
int CompareNoCase(const Char* a, const Char* b);

// ---- errors ----
// The calling thread's last error code (GetLastError, errno).
uint32_t LastError();
void SetLastError(uint32_t code);
// The system's code for a name or path that is too long (ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG).
extern const uint32_t kErrorNameTooLong;
// Writes the system's text for code, ending with CR LF, cut to capacity-1 units; returns its
// length, 0 when the system has no text for the code.
uint32_t ErrorText(uint32_t code, Char* buffer, uint32_t capacity);

// ---- threads, COM, clock ----
void ComInitialize();
void ComUninitialize();
// The processor's 64-bit time-stamp counter (or a value that differs from start to start).
uint64_t TimeStampCounter();

}  // namespace platform
