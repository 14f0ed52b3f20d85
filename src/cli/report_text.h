// The report as the console prints it: UTF-8 with LF line ends, and nothing in it that a
// terminal would act on.
#pragma once

#include <string>

#include "text/text.h"

// CR LF becomes LF. A control character (a lone CR or LF, a tab, ESC, DEL, the C1 controls)
// is written as \xHH or \uHHHH, a byte of a name that is not UTF-8 as \xHH, a lone surrogate
// as \uHHHH, and a backslash as \\ (on Windows, where it can only be a path's separator, only
// where it would read as the start of an escape: a run of them before an escape or before text
// such as "uD800"), so that two different names never print alike; everything else as its UTF-8 bytes. Written over what out held, so that one string
// serves every line.
void PrintableReport(const Char* text, std::string* out);

// True when the text (UTF-8) prints as it is, with no escape: valid UTF-8 without a control
// character or a line end. A backslash prints as itself here.
bool PrintsAsItIs(const std::string& utf8);

// A message in UTF-8 (a byte that is not UTF-8 taken as itself) with the same escapes, so
// that a folder's name in a message is shown as the report shows it.
std::string PrintableMessage(const std::string& utf8);
