#include "ui/dropped_path.h"

#include <shlwapi.h>

bool AddFinalBackslash(wchar_t* path) {
    int length = lstrlenW(path);
    if (length > 0 && path[length - 1] == L'\\') return true;
    // Checked here: PathAddBackslashW does not refuse a 259-character path everywhere.
    if (length + 1 >= MAX_PATH) return false;
    return PathAddBackslashW(path) != nullptr;
}

bool NormalizeDroppedPath(const wchar_t* input, wchar_t* result) {
    // The canonical form goes into a 260-unit buffer: a longer input cannot be used anyway.
    if (lstrlenW(input) >= MAX_PATH) return false;
    wchar_t canonical[MAX_PATH];
    if (!PathCanonicalizeW(canonical, input)) return false;
    DWORD length = GetFullPathNameW(canonical, MAX_PATH, result, nullptr);
    if (length == 0 || length >= MAX_PATH) return false;

    // A file stands for its folder. It is told from a folder by its attributes, not by opening
    // it, so that a file another program holds open (a player playing it) counts as well.
    DWORD attributes = GetFileAttributesW(result);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) PathRemoveFileSpecW(result);
    if (!AddFinalBackslash(result)) return false;
    return PathFileExistsW(result) != FALSE;
}
