// Turns a path from outside (the command line, a dropped item) into a folder path.
#pragma once

#include <windows.h>

// Accepted (true): result holds the absolute folder path, ending with a backslash, of the
// folder named by input or of the file's folder when input names a file. result has 260 units.
bool NormalizeDroppedPath(const wchar_t* input, wchar_t* result);
