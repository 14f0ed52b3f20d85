// Cyrillic letters of a new name in Latin letters.
#pragma once

#include "platform/platform.h"

// Rewrites name (a terminated UTF-16 string in its 260-unit buffer) in place: its decomposed
// Cyrillic letters composed, then every Cyrillic letter of Windows-1251 spelled in Latin
// letters by the alphabet the name is written in (translit_tables.h). A name that would grow
// past 255 units (or its own length, when longer) loses whole letters at the end of its base
// name; one whose extension cannot be kept whole stays as it was.
void TransliterateName(Char* name);
