// Not built yet: names pass unchanged.
#include "engine/translit.h"

void TransliterateName(Char*) {}
