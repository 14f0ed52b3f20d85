#include "engine/random_source.h"

#include "platform/platform.h"

uint32_t RandomState = 0;

uint32_t NextRandom() {
    if (RandomState == 0) {
        uint64_t counter = platform::TimeStampCounter();
        RandomState = uint32_t(counter) ^ uint32_t(counter >> 32);
    }
    // Schrage's decomposition: 16807 * state mod (2^31 - 1) with every intermediate in 32 bits.
    uint32_t hi = RandomState / 127773u;
    uint32_t lo = RandomState % 127773u;
    int32_t t = int32_t(16807u * lo) - int32_t(2836u * hi);
    if (t < 0) t += 2147483647;
    RandomState = uint32_t(t);
    return RandomState % 100000u;
}

uint32_t RandomInRange(uint32_t lo, uint32_t hi) {
    uint32_t n = hi - lo + 1;
    return lo + NextRandom() % n;
}

uint32_t RandomBelow(uint32_t n) {
    const uint32_t limit = 100000u - 100000u % n;
    uint32_t value;
    do value = NextRandom();
    while (value >= limit);
    return value % n;
}

uint32_t RandomBelowAny(uint32_t n) {
    if (n <= 100000) return RandomBelow(n);
    const uint64_t wide = uint64_t(RandomBelow(100000)) * 100000 + RandomBelow(100000);
    return uint32_t(wide % n);
}
