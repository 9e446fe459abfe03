// The classic C run-time generator (rand/srand of the original platform), one state per thread.
#pragma once

namespace platform {

// state = state * 214013 + 2531011; result (state >> 16) & 0x7FFF. Each thread starts at 1, so
// a sequence drawn after the same seed is the same on every machine.
void SeedRandom(unsigned int seed);
int NextRandom();

constexpr int kRandomMax = 0x7FFF;

} // namespace platform
