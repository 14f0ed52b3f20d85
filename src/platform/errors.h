// The errors of the kernel services (platform.h, which includes this): the thread's last error,
// the system's codes the program names, its own codes, and their texts.
#pragma once

#include <cstdint>

#include "text/text.h"

namespace platform {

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
// A journal record that names something outside the folder, or no music file of it (the
// program's own codes): it is never carried out.
extern const uint32_t kErrorOutsideFolder;
extern const uint32_t kErrorNotMusicFile;
// A journal's record of a renamed subfolder that names no folder a walk goes into.
extern const uint32_t kErrorNotSubfolder;
// A file that the journal recorded with content and that has none now (the program's own code):
// a pull of the stick emptied it.
extern const uint32_t kErrorContentLost;
// The name of the journal's copy is taken by something that is not the program's copy (the
// program's own code).
extern const uint32_t kErrorCopyInTheWay;
// Writes the system's text for code, ending with CR LF, cut to capacity-1 units; returns its
// length, 0 when the system has no text for the code.
uint32_t ErrorText(uint32_t code, Char* buffer, uint32_t capacity);

}  // namespace platform
