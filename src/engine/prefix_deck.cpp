/*
 * Deals from one array whose slots before drawn_ hold this round's prefixes.
 */
#include "engine/prefix_deck.h"

#include <utility>

#include "engine/random_source.h"

uint32_t PrefixDeck::Draw() {
    if (prefixes_.empty()) {
        prefixes_.resize(kPrefixes);
        for (uint32_t k = 0; k < kPrefixes; ++k) prefixes_[k] = uint16_t(k);
    }
    const uint32_t pick = drawn_ + RandomBelow(kPrefixes - drawn_);
    std::swap(prefixes_[drawn_], prefixes_[pick]);
    const uint32_t prefix = prefixes_[drawn_];
    // A new round reshuffles the array as left; any permutation serves.
    drawn_ = drawn_ + 1 == kPrefixes ? 0 : drawn_ + 1;
    return prefix;
}
