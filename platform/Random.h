// The classic C run-time generator (rand/srand of the original platform), one state per thread.
#pragma once

#include <cstddef>

namespace platform {

// state = state * 214013 + 2531011; result (state >> 16) & 0x7FFF. Each thread starts at 1, so
// a sequence drawn after the same seed is the same on every machine.
void SeedRandom(unsigned int seed);
int NextRandom();

constexpr int kRandomMax = 0x7FFF;

// An index from 0 to count - 1 (count from 1 to 2^60, far beyond any list of words) drawn with
// NextRandom on the calling thread.
// - Up to kRandomMax + 1 (32,768): NextRandom() % count, one draw, exactly as rand() % count has
//   always drawn, so every seed gives the indexes it gave before (small counts keep the slight
//   lean of the modulo towards low indexes that this has always had).
// - Larger counts: as many draws as give at least that many values, 15 bits each, joined with
//   the first draw highest (two draws up to 2^30, three up to 2^45, four up to 2^60). A joined
//   value from the top remainder (the values past the largest multiple of count) is thrown away
//   and all the draws made again; any other value v gives v % count. Every index then has the
//   same chance, and each round is kept with a chance above one half.
std::size_t NextRandomIndex(std::size_t count);

} // namespace platform
