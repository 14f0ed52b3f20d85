// The kernel services that the engine and the tag readers rely on, by effect.
// One implementation per system, split by effect: the win32*.cpp files call the Windows functions
// themselves, the posix*.cpp files give the same effects with POSIX calls. Text is UTF-16
// throughout.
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

// ---- a folder held open ----
// An open folder, through which a run and the console's walk reach everything in it without
// looking its path up again, so that a folder swapped for a link meanwhile is never entered.
// POSIX: a descriptor of the folder (O_PATH). Windows: its handle, held without
// FILE_SHARE_DELETE (the folder cannot be renamed or replaced while it is open, nor a folder
// above it that is open too), and its path.
using FolderHandle = intptr_t;
constexpr FolderHandle kNoFolder = -1;
struct FolderIdentity;
// The folder at path (a full path, which may end with the separator), as a user named it: a link
// on the way is followed. kNoFolder with the system's error.
FolderHandle OpenFolder(const Char* path);
// The member `name` of the open folder parent when it is a folder itself, never through a link, a
// junction or a mounted folder (kErrorSymbolicLink); identity receives what was opened.
FolderHandle OpenSubfolder(FolderHandle parent, const Char* name, FolderIdentity* identity);
// What the open folder is.
bool ReadFolderIdentity(FolderHandle folder, FolderIdentity* identity);
// What the member `name` of the open folder is, when it is a folder itself (a link is not
// followed: kErrorSymbolicLink), without opening it.
bool ReadSubfolderIdentity(FolderHandle parent, const Char* name, FolderIdentity* identity);
void CloseFolder(FolderHandle folder);
// The open folder becomes the process's current directory: from then on every bare name
// resolves in that very folder. False with the system's error.
bool EnterFolder(FolderHandle folder);
// Starts a search over every member of the open folder, as FindFirst does over a mask.
DirSearch* FindFirstIn(FolderHandle folder, DirEntry* entry);

// An open folder owned for its length.
class OwnedFolder {
public:
    explicit OwnedFolder(FolderHandle folder = kNoFolder) : folder_(folder) {}
    ~OwnedFolder() { CloseFolder(folder_); }
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;
    bool IsOpen() const { return folder_ != kNoFolder; }
    FolderHandle get() const { return folder_; }

private:
    FolderHandle folder_;
};

// A directory search owned for its length: started with its first entry, closed when it goes.
class FolderSearch {
public:
    FolderSearch(const Char* mask, DirEntry* first) : search_(FindFirst(mask, first)) {}
    FolderSearch(FolderHandle folder, DirEntry* first) : search_(FindFirstIn(folder, first)) {}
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

// Read access, shared for reading, an existing regular file (a link to one is followed).
// Anything else (a folder, a FIFO, a device) is refused without waiting on it. When size is
// given, it receives the file's length at the open.
FileHandle OpenForReading(const Char* path, uint64_t* size = nullptr);
// Write access, no sharing, an existing regular file; a symbolic link is never followed.
FileHandle OpenForWriting(const Char* path);
// The same for setting the file's times alone. POSIX sets them through a file open for
// reading: a file closed after writing makes the kernel's FAT driver, mounted with "flush" as
// desktops mount sticks, wait a tenth of a second.
FileHandle OpenForSettingTimes(const Char* path);
// Write access, no sharing, created or emptied.
FileHandle CreateForWriting(const Char* path);
// Write access, no sharing, a new file: fails when the name is taken (by a link too).
FileHandle CreateNewForWriting(const Char* path);
// A new empty file, made and held without write access (the kernel's FAT driver mounted with
// "flush" writes the whole volume out and waits a tenth of a second when a file opened for
// writing closes): fails when the name is taken (by a link too).
FileHandle CreateNewEmpty(const Char* path);
// Count of bytes read, 0 at the end of the file, -1 on failure.
int32_t Read(FileHandle file, void* buffer, uint32_t count);
// The same at offset, without a seek of its own (pread, ReadFile at an offset): 0 at or past the
// end. Where the file's position stands afterwards differs by system; a sequential Read after
// it must seek first.
int32_t ReadAt(FileHandle file, uint64_t offset, void* buffer, uint32_t count);
// Count of bytes written, -1 on failure.
int32_t Write(FileHandle file, const void* buffer, uint32_t count);
// The new position, or -1; a position past the end is accepted.
int64_t Seek(FileHandle file, int64_t offset, SeekOrigin origin);
void Close(FileHandle file);
// What was written to the file reaches the disk before this returns.
bool FlushFile(FileHandle file);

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

// A moment to the nanosecond, in seconds since 1970-01-01 UTC: what every system keeps of a
// file's times fits it exactly.
struct PreciseTime {
    int64_t seconds;
    uint32_t nanoseconds;
};
// What the date mode changes of a file, so that it can be put back exactly.
struct FileState {
    PreciseTime access;
    PreciseTime write;
    PreciseTime creation;  // Windows only
    bool hasCreation;
    uint32_t attributes;   // FILE_ATTRIBUTE_* on Windows, the permission bits on POSIX
};
// The state of the file itself (a link is not followed).
bool ReadFileState(const Char* path, FileState* state);
// Puts the times back, and of the attributes only the read-only state (POSIX: the owner's write
// permission); a link is not followed. False with the last error when that fails.
bool RestoreFileState(const Char* path, const FileState& state);

// ---- names ----
// Renames within the folder; never replaces an existing file. A rename to the file's own
// name, or to a name that differs only in case on a case-insensitive file system, succeeds.
// reservationMark: the run's mark (letters and digits), carried as its write time by a reservation
// of the new name while the rename waits for it (POSIX file systems without RENAME_NOREPLACE and
// links), so that one a stopped run left can be told for the program's own; empty: none.
bool RenameNoReplace(const Char* oldName, const Char* newName, const char* reservationMark = "");
// Renames from over to, replacing what to names (a file, or a link itself, never its target);
// fails when to is a folder. For the program's own files only, never for the user's.
bool ReplaceWith(const Char* from, const Char* to);
// Gives the open file `to`, which is to replace the file at `from`, the marks the user set on
// that one: the hidden and system marks on Windows, the permission bits on POSIX. Nothing
// changes when `from` is missing or no regular file (a link is replaced as a link, with no
// marks of its own), or when the marks cannot be set: the file is whole without them.
void CarryMarks(const Char* from, FileHandle to);
// Removes a file the program made itself.
bool RemoveFile(const Char* path);
// Makes a new folder; fails when the name is taken. Removes an empty folder.
bool MakeFolder(const Char* path);
bool RemoveFolder(const Char* path);
// True when the open folder lies on a file system that keeps its entries in the order they were
// written (FAT, exFAT), the order many car stereos and cheap players play.
bool KeepsEntryOrder(FolderHandle folder);
// Write access at the end of a file of the program's own, created when missing; a link or
// anything but a regular file there is refused.
FileHandle OpenForAppending(const Char* path);
// True when path names a folder itself (not a link to one).
bool IsFolder(const Char* path);
// True when path names a regular file of no bytes (not a link to one).
bool IsEmptyFile(const Char* path);
// The size of the regular file at path itself (not through a link); false for anything else.
bool FileSize(const Char* path, uint64_t* size);
// The size the system gives the folder at path itself (its entries' room); false for anything
// but a folder.
bool FolderSize(const Char* path, uint64_t* size);
// Full path of name; returns its length, 0 on failure, or the needed size when it does not fit.
uint32_t FullPath(const Char* name, Char* buffer, uint32_t capacity);
// The 8.3 alias of a path (GetShortPathNameW): the same contract as FullPath.
// POSIX has no 8.3 names and always fails.
uint32_t ShortPath(const Char* path, Char* buffer, uint32_t capacity);
// The UTF-8 bytes of a name, without a terminator, as many whole characters as fit capacity:
// on POSIX the very bytes the name has on the file system, bytes that are no UTF-8 included.
uint32_t NameToUtf8(const Char* name, uint8_t* out, uint32_t capacity);
// How the system stores names: as UTF-16 units that refuse control characters (Windows), or as
// bytes (POSIX), where a name takes any control character and a name's limit counts UTF-8
// bytes. The renaming keeps tag-built names fit for either.
extern const bool kNamesAreBytes;
// The length of the character at `at` in the units the system counts a name's length in.
uint32_t NameUnitsOf(const Char* at);
// Whether names that differ only in letter case name the same file (Windows), or not (POSIX).
extern const bool kNamesIgnoreCase;
// Comparison that ignores letter case (lstrcmpiW): <0, 0, >0.
int CompareNoCase(const Char* a, const Char* b);

// ---- the folders below a folder (the console's walk over a tree) ----
// What tells a folder from every other, and its file system from every other: on POSIX its
// device and inode, and on Linux the mount it lies in (a folder mounted again elsewhere, or
// bound there, is another mount of the same device); on Windows its volume's serial number and
// its file id.
struct FolderIdentity {
    uint64_t volume;  // the device; the volume's serial number
    uint64_t mount;   // Linux: the mount's id (0 where the system tells none); Windows: 0
    uint64_t file;    // the inode; the file id
};
// The folder at path itself (the path may end with the separator). False with kErrorSymbolicLink
// for a link to a folder (on Windows a junction or a mounted folder too, which lead elsewhere),
// or with the system's error (for anything but a folder too).
bool ReadFolderIdentity(const Char* path, FolderIdentity* identity);
// True when nothing can be changed in the open folder: its file system is mounted read-only (on
// Windows, the volume is read-only), or (POSIX) this process may not write it.
bool IsReadOnlyFolder(FolderHandle folder);
// How a reorder may move the folder's subfolders to write them in a new order.
enum class FolderMoves {
    Never,          // a moved folder loses its files (fusefat through FUSE): they keep their places
    IntoSubfolder,  // into another folder and back, whole (exFAT, Windows), as its files move
    WithinFolder,   // only renamed within the folder: moved into another one, the kernel's vfat
                    // writes the folder's ".." anew apart from its entries, and a stop between
                    // loses the folder with everything in it
};
FolderMoves HowFoldersMove(FolderHandle folder);

// Where the folder's file system keeps a name in a set of entries that a torn write hides every
// later entry of its folder behind (exFAT lists nothing after a set whose parts reached the
// medium apart, and nothing after a never-written entry of a cluster the folder grew by): the
// size of an entry, the unit a set written at once lies within (a page of the kernel's cache),
// and of a cluster; all 0 where names are kept otherwise.
struct EntrySetLayout {
    uint32_t entry = 0;
    uint32_t unit = 0;
    uint32_t cluster = 0;
};
EntrySetLayout EntrySets(FolderHandle folder);
// The number of entries the folder can ever hold where that number is fixed (the root folder of
// a FAT12 or FAT16 volume); 0 where the folder grows as it needs.
uint32_t FixedFolderEntries(FolderHandle folder);

// True when the sync of a run's folder (SyncFolder) makes everything of its file system durable
// (syncfs on Linux), so that a run right after one on the same file system has nothing of
// before it to sync; false where it covers the folder and the journal alone (Windows).
extern const bool kSyncCoversFileSystem;

// ---- the folder of a console run ----
// The folder held for the length of a run: a second run of the program on the same folder is
// refused while it is held (flock of the folder itself on POSIX; a named mutex of the folder's
// volume and file id on Windows), and a run's changes are made durable through it. A run that
// is killed lets go of it with its process.
struct FolderHold {
    intptr_t lock = -1;
    intptr_t folder = -1;  // POSIX: the folder, open
    Char path[kPathCapacity] = {};  // Windows: the folder, opened again for each sync
};
// Holds the open folder. False with kErrorFolderBusy when another run holds it, or the system's
// error.
bool HoldFolder(FolderHandle folder, FolderHold* hold);
// Everything changed on the folder's file system (names, times, files written) reaches the
// medium before this returns (syncfs and the folder's own flush; on Windows the flush of the
// open file given, which may be kInvalidFile, and the folder's, where the system allows it).
bool SyncFolder(const FolderHold& hold, FileHandle open);
// True when the folder's file system writes where a renamed file's content begins (its first
// cluster and its size) into the new entry only with the file's inode, while the removal of its
// old entry waits in the same buffers at once (the Linux kernel's vfat and msdos drivers): a
// write of the folder's blocks before the inode's, by anyone, puts an empty file on the medium.
// Every rename there is followed at once by WriteOutFolder.
bool RenameLeavesEntryEmpty(FolderHandle folder);
// True when the flush of one file writes its folder's blocks but not the inodes of the other
// files and folders that belong in them (the Linux kernel's vfat, msdos and exfat drivers: an
// fsync there writes the block device's pages, so a rename's new entry, or the clusters a folder
// grew by, reach the medium without what completes them): the program makes its own files
// durable with SyncFolder there, which writes the inodes first.
bool FileFlushTearsFolder(FolderHandle folder);
// Writes everything changed on the held folder's file system to the device, the inodes before
// the blocks that hold them (syncfs), without asking the device to empty its cache: a rename's
// new entry then reaches the medium whole, before any other write can take the folder's blocks.
bool WriteOutFolder(const FolderHold& hold);
void ReleaseFolder(FolderHold* hold);

// ---- the program's own files in the run's folder ----
// Opens a file of the program's own by its bare name in the current folder only when it is a
// regular file of one link that is not a symbolic link: anything else (a link, a second name
// of a file elsewhere, a folder, a FIFO) is refused with kErrorNotOwnFile and never followed
// or waited on. create: a new file, failing when the name is taken (on Windows marked hidden,
// as a dot-file is elsewhere).
enum class OwnFileAccess { Read, ReadWrite, Create };
FileHandle OpenOwnFile(const Char* name, OwnFileAccess access);
// A second handle of the same file (not looked up by its name again), for reading: reads
// through the handle a file is written through confuse fusefat, which then allocates a cluster
// too many. kInvalidFile with the system's error when the system cannot give one.
FileHandle ReopenForReading(FileHandle file);
// The file's length now; false with the system's error.
bool FileLength(FileHandle file, uint64_t* length);
// Cuts the file to length bytes.
bool TruncateFile(FileHandle file, uint64_t length);
// True when name can stand for a member of the current folder and for nothing else: not empty,
// no path separator (on Windows no colon, no device name in any form Windows takes for one, such
// as CON, "nul .mp3", CONIN$ or LPT1, no trailing dot or blank, which Windows would drop), not
// "." or "..".
bool IsBareName(const Char* name);
// What a member of the folder is itself (a link is not followed).
enum class Member { None, File, Link, Folder, Other };
Member MemberKind(const Char* name);
// The write time a reservation of that mark has: an even second of 2000 to 2017, which FAT keeps,
// given by a hash of the mark under a key of the machine's own that never goes into a folder, so
// that a stranger who writes a journal and dates a file cannot make it pass for a reservation.
PreciseTime ReservationTime(const char* mark);
// True when name (a bare name, or a path into a subfolder) is a reservation of that mark made on
// this machine: an empty regular file of one link with its time. Never where the machine gives no
// key.
bool IsReservation(const Char* name, const char* mark);
// Microseconds from a fixed moment, never going back: for timing the run's own steps.
uint64_t MonotonicMicroseconds();

// ---- errors ----
// The calling thread's last error code (GetLastError, errno).
uint32_t LastError();
void SetLastError(uint32_t code);
// The system's code for a name or path that is too long (ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG).
extern const uint32_t kErrorNameTooLong;
// A name that cannot stand for a member of a folder (ERROR_INVALID_NAME, EINVAL): on Windows a
// device name, such as "NUL .mp3".
extern const uint32_t kErrorInvalidName;
// The codes of three outcomes the program names itself: a name taken by a file that a new
// file was to have (EEXIST, ERROR_FILE_EXISTS), a folder where a file was to go (EISDIR,
// ERROR_ACCESS_DENIED as CreateFileW gives it), a disk without room (ENOSPC, ERROR_DISK_FULL).
extern const uint32_t kErrorNameTaken;
// No file of that name (ENOENT, ERROR_FILE_NOT_FOUND).
extern const uint32_t kErrorNotFound;
extern const uint32_t kErrorIsFolder;
extern const uint32_t kErrorDiskFull;
// A FIFO, device or socket where a file was expected (POSIX; the program's own code there).
extern const uint32_t kErrorNotRegularFile;
// A symbolic link where a file to change was expected: it is never followed (ERROR_STOPPED_ON_SYMLINK).
extern const uint32_t kErrorSymbolicLink;
// Another run of the program holds the folder (EWOULDBLOCK; ERROR_LOCK_VIOLATION).
extern const uint32_t kErrorFolderBusy;
// One of the program's own names is taken by something that is not its regular file of one
// link (the program's own code).
extern const uint32_t kErrorNotOwnFile;
// A journal record that names something outside the folder, no music file of it, or (a renamed
// subfolder's) no subfolder of it (the program's own codes): it is never carried out.
extern const uint32_t kErrorOutsideFolder, kErrorNotMusicFile, kErrorNotSubfolder;
// A file that the journal recorded with content and that has none now (the program's own code):
// a pull of the stick emptied it.
extern const uint32_t kErrorContentLost;
// The name of the journal's copy is taken by something that is not the program's copy (the
// program's own code).
extern const uint32_t kErrorCopyInTheWay;
// Writes the system's text for code, ending with CR LF, cut to capacity-1 units; returns its
// length, 0 when the system has no text for the code.
uint32_t ErrorText(uint32_t code, Char* buffer, uint32_t capacity);

// ---- threads, COM, clock ----
void ComInitialize();
void ComUninitialize();
// The processor's 64-bit time-stamp counter (or a value that differs from start to start).
uint64_t TimeStampCounter();

}  // namespace platform
