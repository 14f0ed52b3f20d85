// The program's one pseudo-random generator: Park and Miller's minimal standard generator
// (16807 mod 2^31-1) stepped with Schrage's decomposition, seeded lazily from the clock.
#pragma once

#include <cstdint>

// 0 to 99999; advances the state by one step (seeding it first when it is 0).
uint32_t NextRandom();
// lo to hi inclusive (lo <= hi), taking one step.
uint32_t RandomInRange(uint32_t lo, uint32_t hi);
// 0 to n - 1 (1 <= n <= 100000), each equally likely: draws that would favour the small values
// (the last 100000 mod n of NextRandom's range) are drawn again.
uint32_t RandomBelow(uint32_t n);
// The same for any n >= 1: past 100,000 two draws make the number (the rest of 10^10 divided by
// n favours no value by more than n / 10^10).
uint32_t RandomBelowAny(uint32_t n);

// The generator's state: the one piece of the engine's state that outlives a run, since the
// sequence carries over from run to run within the process. 0 means not seeded yet. Only the
// run's worker calls the generator, one run at a time; tests set the state directly.
extern uint32_t RandomState;
