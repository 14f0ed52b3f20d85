// The four-digit prefixes of a console run: each of the 10,000 once, in a uniformly random
// order, before any comes again. With one independent draw a file, two files of a folder of a few
// hundred share a prefix in almost every run, and tied files keep their old order; the deck
// gives a folder of up to 10,000 files distinct prefixes, and beyond that as few ties as four
// digits allow. The window keeps one draw a file.
#pragma once

#include <cstdint>
#include <vector>

class PrefixDeck {
public:
    static constexpr uint32_t kPrefixes = 10000;
    // The next prefix, 0 to 9999: a step of a Fisher-Yates shuffle over the prefixes not yet
    // drawn, so that every order of them is equally likely; once all are drawn, they come again
    // in a new order.
    uint32_t Draw();

private:
    std::vector<uint16_t> prefixes_;  // filled at the first draw
    uint32_t drawn_ = 0;              // how many of this round are drawn
};
