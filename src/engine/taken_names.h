// The names a folder holds as far as the run knows them: its listing, then the run's own
// renames. Letter case is folded, so a name is "maybe taken" wherever a case-insensitive file
// system could hold it; only such names need a look at the folder before a rename. On FAT and
// exFAT every look-up of a free name reads the whole folder (the driver keeps no free name in
// its cache across a change of the folder), so a look before each rename doubled the folder
// reads of a run.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/platform.h"

class TakenNames {
public:
    void Add(const Char* name);
    void Remove(const Char* name);
    // False when neither the listing nor the run's renames put a name of this spelling, in any
    // letter case, in the folder.
    bool MayHold(const Char* name) const;

private:
    std::unordered_map<std::u16string, uint32_t> counts_;  // folded name: how many names fold to it
};
