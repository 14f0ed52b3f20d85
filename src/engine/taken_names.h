// The names a folder holds as far as the run knows them: its listing, then the run's own
// renames. Letter case is folded, so a name is "maybe taken" wherever a case-insensitive file
// system could hold it; only such names need a look at the folder before a rename. On FAT and
// exFAT every look-up of a free name reads the whole folder (the driver keeps no free name in
// its cache across a change of the folder), so a look before each rename doubled the folder
// reads of a run.
//
// Each name is kept as a 64-bit fingerprint of its folded spelling, with a count, in a table
// of its own (12 bytes a slot, at most three quarters full): 100,000 names in 3 MB. Two names
// that share a fingerprint only make the run look at the folder once more, never less.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

class TakenNames {
public:
    // Room for this many names at once without growing (a folder's listing).
    void Reserve(uint32_t names);
    void Add(const Char* name);
    void Remove(const Char* name);
    // Forgets every name; the room stays.
    void Clear();
    // False when neither the listing nor the run's renames put a name of this spelling, in any
    // letter case, in the folder.
    bool MayHold(const Char* name) const;

private:
    // The slot that holds the fingerprint, or the empty one where it would go.
    uint32_t SlotOf(uint64_t print) const;
    void Grow();

    std::unique_ptr<uint64_t[]> prints_;  // 0: an empty slot
    std::unique_ptr<uint32_t[]> counts_;  // how many names of the run have that fingerprint
    uint32_t slots_ = 0;                  // a power of two, or none yet
    uint32_t used_ = 0;
};
