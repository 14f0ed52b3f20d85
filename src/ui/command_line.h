// The process command line cut into argument texts.
#pragma once

#include <windows.h>

#include <cstdint>

struct ArgumentList {
    uint32_t count;      // arguments, the program's own name and empty ones included
    wchar_t** items;     // the texts up to the first empty one; the other entries are null
    wchar_t* storage;    // the texts one after another, each ended by a zero, then one more zero
};

// Splits GetCommandLineW() into list; keepQuotes 1 keeps the quote characters in the texts.
void SplitCommandLine(ArgumentList& list, int keepQuotes);
// The same rules over any command-line text.
void SplitCommandLineText(ArgumentList& list, const wchar_t* commandLine, int keepQuotes);
