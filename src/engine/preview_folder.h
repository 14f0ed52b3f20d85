// The folder as a preview's renames would leave it, so that a name that a real run would find
// taken is shown as a failure too.
#pragma once

#include <string>
#include <unordered_set>

#include "platform/platform.h"

struct PreviewFolder {
    bool listed = false;
    std::unordered_set<std::u16string> names;  // every entry's name, folded where case is ignored
};

// Renames in the picture of the folder (listed through searchMask at the first call); false,
// with the last error set to the name taken, when newName is another entry's name.
bool PreviewRename(PreviewFolder& folder, const Char* searchMask, const Char* oldName, const Char* newName);
