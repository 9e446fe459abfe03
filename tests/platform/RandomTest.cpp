// The per-thread generator reproduces the classic sequence, and indexes drawn with it keep that
// sequence for small counts and reach every index with the same chance for large ones.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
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

TEST(RandomIndex, UpTo32768ItIsTheClassicDrawModuloTheCount) {
    // After seed 12345 the classic generator gives 7584, 19164, 25795, 22125, 5828, 23405,
    // 27477, 5413, 29072, 23404, 14959, 14800: one draw per index, the index its remainder.
    struct Case {
        std::size_t count;
        std::vector<std::size_t> indexes;
    };
    const Case cases[] = {
        {1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {7, {3, 5, 0, 5, 4, 4, 2, 2, 1, 3, 0, 2}},
        {20000, {7584, 19164, 5795, 2125, 5828, 3405, 7477, 5413, 9072, 3404, 14959, 14800}},
        {32768, {7584, 19164, 25795, 22125, 5828, 23405, 27477, 5413, 29072, 23404, 14959, 14800}},
    };
    for (const Case& c : cases) {
        platform::SeedRandom(12345);
        std::vector<std::size_t> drawn;
        for (std::size_t i = 0; i < c.indexes.size(); ++i) {
            drawn.push_back(platform::NextRandomIndex(c.count));
        }
        EXPECT_EQ(drawn, c.indexes) << c.count;
    }
}

TEST(RandomIndex, EveryIndexOfALargeCountIsReached) {
    constexpr std::size_t kCount = 40000;
    platform::SeedRandom(1);
    std::vector<int> hits(kCount);
    constexpr int kDraws = 1000000;
    int high = 0;
    for (int i = 0; i < kDraws; ++i) {
        const std::size_t index = platform::NextRandomIndex(kCount);
        ASSERT_LT(index, kCount);
        ++hits[index];
        high += index > std::size_t(platform::kRandomMax) ? 1 : 0;
    }
    for (std::size_t index = 0; index < kCount; ++index) {
        ASSERT_GT(hits[index], 0) << "index " << index << " never drawn";
    }
    // The indexes beyond the generator's own range have their share: 7,232 of 40,000.
    EXPECT_NEAR(high / double(kDraws), 7232.0 / 40000.0, 0.005);
}

TEST(RandomIndex, JoinedDrawsGiveEveryIndexTheSameChance) {
    // Three quarters of the joined range: folding the top quarter back onto the lowest indexes
    // would give those twice the chance (half the draws instead of a third). Two, three and four
    // draws joined.
    for (const int bits : {28, 43, 58}) {
        const std::size_t third = std::size_t(1) << bits;
        const std::size_t count = 3 * third;
        platform::SeedRandom(777);
        constexpr int kDraws = 30000;
        int low = 0;
        bool beyondTwoThirds = false;
        for (int i = 0; i < kDraws; ++i) {
            const std::size_t index = platform::NextRandomIndex(count);
            ASSERT_LT(index, count);
            low += index < third ? 1 : 0;
            beyondTwoThirds = beyondTwoThirds || index >= 2 * third;
        }
        EXPECT_NEAR(low / double(kDraws), 1.0 / 3.0, 0.015) << "count 3 << " << bits;
        EXPECT_TRUE(beyondTwoThirds) << "count 3 << " << bits;
    }
}

} // namespace
