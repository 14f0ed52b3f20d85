// Cyrillic letters of a new name in Latin letters.
#pragma once

#include "platform/platform.h"

// Rewrites name (a terminated UTF-16 string in its 260-unit buffer) in place.
void TransliterateName(Char* name);
