/*
 * Reads the times of a file, and holds a file open so that other opens of it fail. The open handle
 * travels as an integer token: BlockFile gives it out, and UnblockFile must get it back to close
 * it.
 */
#include <windows.h>

#include "file_state.h"

namespace file_state {

namespace {
LPCWSTR W(const Text& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }
// The cast comes before the shift, because shifting a 32-bit DWORD by 32 is undefined.
uint64_t Units(const FILETIME& t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; }
}  // namespace

bool ReadTimes(const Text& path, Times* times) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(W(path), GetFileExInfoStandard, &data)) return false;
    times->hasCreation = true;
    times->creation = Units(data.ftCreationTime);
    times->access = Units(data.ftLastAccessTime);
    times->write = Units(data.ftLastWriteTime);
    return true;
}

intptr_t BlockFile(const Text& path) {
    // Share mode 0 makes later opens for reading or writing fail until this handle is closed.
    HANDLE file = CreateFileW(W(path), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // INVALID_HANDLE_VALUE is -1, so it is turned into 0, the one value UnblockFile ignores.
    return file == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<intptr_t>(file);
}

void UnblockFile(intptr_t token) {
    if (token) CloseHandle(reinterpret_cast<HANDLE>(token));
}

}  // namespace file_state
