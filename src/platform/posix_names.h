// The POSIX edge's conversions between the program's UTF-16 and the system's bytes (UTF-8).
// A byte that is not part of valid UTF-8 crosses as the lone surrogate U+DC00 + byte and back.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// A name or path as the system takes it, held on the stack so that no call allocates. The
// longest text the program hands the system (a 518-character playlist path) fits.
struct SystemName {
    char bytes[2048];
};

// False (errno ENAMETOOLONG) when the text's bytes do not fit.
bool ToSystemName(const Char* text, SystemName* out);

// The same as a string, for the console front end and the tests.
std::string ToUtf8(const Char* text);

// Bytes from the system to UTF-16; false when the text and its terminator do not fit
// capacity units.
bool FromUtf8(const char* text, Char* buffer, uint32_t capacity, uint32_t* length = nullptr);

// A full path of a file right inside the current directory, as FullPath makes them, given as
// the bare name that follows the directory, which the system finds without walking the whole
// path again; any other path as it stands.
const Char* InsideCurrentDirectory(const Char* path);

// A descriptor for reading of the open folder (one of O_PATH), or -1 with errno.
int ReadableFolder(FolderHandle folder);

}  // namespace platform
