// Renaming on Windows, where MoveFileW never replaces a file; the program's own files replacing
// theirs, what it made removed, and what a path is (an empty file, a folder).
#include <windows.h>

#include "platform/platform.h"
#include "platform/wide_text_win32.h"

namespace platform {

// MoveFileW never replaces a file: no rename waits on a reservation, and the mark goes unused.
bool RenameNoReplace(const Char* oldName, const Char* newName, const char*) {
    return MoveFileW(W(oldName), W(newName)) != 0;
}

bool ReplaceWith(const Char* from, const Char* to) {
    return MoveFileExW(W(from), W(to), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool RemoveFile(const Char* path) { return DeleteFileW(W(path)) != 0; }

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

PreciseTime ReservationTime(const char*) { return PreciseTime{0, 0}; }
bool IsReservation(const Char*, const char*) { return false; }

}  // namespace platform
