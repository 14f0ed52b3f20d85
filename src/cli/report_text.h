// The report as the console prints it: UTF-8 with LF line ends, and nothing in it that a
// terminal would act on.
#pragma once

#include <string>

#include "text/text.h"

// CR LF becomes LF. A control character (a lone CR or LF, a tab, ESC, DEL, the C1 controls)
// is written as \xHH or \uHHHH, a byte of a name that is not UTF-8 as \xHH, a lone surrogate
// as \uHHHH; everything else as its UTF-8 bytes. Written over what out held, so that one string
// serves every line.
void PrintableReport(const Char* text, std::string* out);

// A message in UTF-8 (a byte that is not UTF-8 taken as itself) with the same escapes, so
// that a folder's name in a message is shown as the report shows it.
std::string PrintableMessage(const std::string& utf8);
