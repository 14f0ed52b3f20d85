// The program's one pseudo-random generator: Park and Miller's minimal standard generator
// (16807 mod 2^31-1) stepped with Schrage's decomposition, seeded lazily from the clock.
#pragma once

#include <cstdint>

// 0 to 99999; advances the state by one step (seeding it first when it is 0).
uint32_t NextRandom();
// lo to hi inclusive (lo <= hi), taking one step.
uint32_t RandomInRange(uint32_t lo, uint32_t hi);

// The generator's state, process-wide; 0 means not seeded yet. Tests set it directly.
extern uint32_t RandomState;
