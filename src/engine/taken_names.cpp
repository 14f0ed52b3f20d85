#include "engine/taken_names.h"

#include <string>

#include "text/fold_case.h"

namespace {

// FNV-1a over the folded spelling's units, never 0 (the empty slot).
uint64_t Fingerprint(const Char* name) {
    const std::u16string folded = FoldedName(name);
    uint64_t print = 14695981039346656037ull;
    for (Char unit : folded) {
        print = (print ^ (unit & 0xFF)) * 1099511628211ull;
        print = (print ^ (unit >> 8)) * 1099511628211ull;
    }
    return print ? print : 1;
}

}  // namespace

uint32_t TakenNames::SlotOf(uint64_t print) const {
    uint32_t slot = uint32_t(print ^ print >> 32) & (slots_ - 1);
    while (prints_[slot] != 0 && prints_[slot] != print) slot = (slot + 1) & (slots_ - 1);
    return slot;
}

void TakenNames::Grow() {
    const uint32_t oldSlots = slots_;
    std::unique_ptr<uint64_t[]> oldPrints = std::move(prints_);
    std::unique_ptr<uint32_t[]> oldCounts = std::move(counts_);
    slots_ = oldSlots ? 2 * oldSlots : 1024;
    prints_.reset(new uint64_t[slots_]());
    counts_.reset(new uint32_t[slots_]());
    for (uint32_t k = 0; k < oldSlots; ++k) {
        if (oldPrints[k] == 0) continue;
        const uint32_t slot = SlotOf(oldPrints[k]);
        prints_[slot] = oldPrints[k];
        counts_[slot] = oldCounts[k];
    }
}

void TakenNames::Reserve(uint32_t names) {
    while (4 * uint64_t(names) > 3 * uint64_t(slots_)) Grow();
}

void TakenNames::Add(const Char* name) {
    if (4 * uint64_t(used_ + 1) > 3 * uint64_t(slots_)) Grow();
    const uint64_t print = Fingerprint(name);
    uint32_t slot = SlotOf(print);
    if (prints_[slot] == 0) {
        // A slot whose names are all gone, on the way to this one, takes the new fingerprint:
        // a run's renames then fill no more slots than the names the folder holds at once.
        for (uint32_t at = uint32_t(print ^ print >> 32) & (slots_ - 1); at != slot; at = (at + 1) & (slots_ - 1))
            if (counts_[at] == 0) {
                slot = at;
                break;
            }
        if (prints_[slot] == 0) ++used_;
        prints_[slot] = print;
    }
    ++counts_[slot];
}

// A fingerprint whose count falls to 0 keeps its slot until another name takes it (a look-up
// goes on past it).
void TakenNames::Remove(const Char* name) {
    if (slots_ == 0) return;
    const uint32_t slot = SlotOf(Fingerprint(name));
    if (prints_[slot] != 0 && counts_[slot] != 0) --counts_[slot];
}

void TakenNames::Clear() {
    for (uint32_t k = 0; k < slots_; ++k) prints_[k] = counts_[k] = 0;
    used_ = 0;
}

bool TakenNames::MayHold(const Char* name) const {
    if (slots_ == 0) return false;
    const uint32_t slot = SlotOf(Fingerprint(name));
    return prints_[slot] != 0 && counts_[slot] != 0;
}
