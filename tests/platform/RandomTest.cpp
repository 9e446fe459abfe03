// The per-thread generator reproduces the classic sequence.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Random, ClassicSequence) {
    // The first values after the default seed of 1, and after seed 12345.
    platform::SeedRandom(1);
    EXPECT_EQ((std::vector<int>{platform::NextRandom(), platform::NextRandom(), platform::NextRandom()}),
              (std::vector<int>{41, 18467, 6334}));
    platform::SeedRandom(12345);
    const int a = platform::NextRandom();
    platform::SeedRandom(12345);
    EXPECT_EQ(platform::NextRandom(), a);
}

TEST(Random, EachThreadStartsAtOne) {
    platform::SeedRandom(999);
    platform::NextRandom();
    int first = -1;
    std::thread([&] { first = platform::NextRandom(); }).join();
    EXPECT_EQ(first, 41);
}

} // namespace
