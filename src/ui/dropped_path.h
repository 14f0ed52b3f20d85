// Turns a path from outside (the command line, a dropped item) into a folder path.
#pragma once

#include <windows.h>

// Accepted (true): result holds the absolute folder path, ending with a backslash, of the
// folder named by input or of the file's folder when input names a file. result has 260 units.
bool NormalizeDroppedPath(const wchar_t* input, wchar_t* result);

// Ends the path in a 260-unit buffer with a backslash; false when there is no room for it
// (a 259-character path), and the path is then unchanged. Every user of a folder path relies
// on the final backslash, so such a folder is refused.
bool AddFinalBackslash(wchar_t* path);
