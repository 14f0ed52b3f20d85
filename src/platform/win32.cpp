// The kernel services on Windows that belong to no single effect: the last error and the texts of
// the program's own codes, the clock, COM and the processor's time-stamp counter.
#include <windows.h>
#include <intrin.h>
#include <objbase.h>

#include "platform/platform.h"
#include "platform/wide_text_win32.h"

namespace platform {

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
const uint32_t kErrorNotSubfolder = 0x20004B05;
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
    if (code == kErrorNotSubfolder) return L"The journal's record names no subfolder of the folder.\r\n";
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
