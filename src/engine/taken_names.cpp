#include "engine/taken_names.h"

#include "text/fold_case.h"

void TakenNames::Add(const Char* name) { ++counts_[FoldedName(name)]; }

void TakenNames::Remove(const Char* name) {
    auto found = counts_.find(FoldedName(name));
    if (found != counts_.end() && --found->second == 0) counts_.erase(found);
}

bool TakenNames::MayHold(const Char* name) const { return counts_.count(FoldedName(name)) != 0; }
