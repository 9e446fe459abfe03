// The millisecond clocks: system time, virtual time with wrapping, held sleepers.
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

TEST(SystemClock, MovesForwardWithSleep) {
    const auto realStart = std::chrono::steady_clock::now();
    const uint32_t start = platform::NowMs();
    platform::SleepMs(20);
    // Unsigned subtraction gives the right span even if the 32-bit counter wraps between the two
    // readings.
    const uint32_t elapsed = platform::NowMs() - start;
    const auto real =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart);
    // One millisecond of slack, since both readings are in whole milliseconds. The upper bound has
    // it too: 20.9 ms of real time count as 20, but may cross 21 ticks of the clock.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LE(elapsed, static_cast<uint32_t>(real.count()) + 1) << "the clock follows real time";
    platform::SleepMs(0); // yields only
}

TEST(VirtualClock, ReadStepSleepAndAdvanceWrapAt32Bits) {
    platform::VirtualClock clock(0xFFFFFFF0u);
    EXPECT_EQ(clock.Now(), 0xFFFFFFF0u);
    EXPECT_EQ(clock.Now(), 0xFFFFFFF0u) << "no read step: reading does not move the time";
    // From now on Now returns the time and then moves it by 1, while Peek leaves it alone.
    clock.SetReadStep(1);
    EXPECT_EQ(clock.Now(), 0xFFFFFFF0u);
    EXPECT_EQ(clock.Peek(), 0xFFFFFFF1u);
    clock.Sleep(20); // not held: the time jumps
    EXPECT_EQ(clock.Peek(), 0x5u) << "wraps past 2^32";
    clock.Advance(10);
    // 0xFFFFFFF1 plus 20 wrapped to 5, and 10 more make 15. Advance counts neither as a sleep call
    // nor as slept time, as the next two checks show.
    EXPECT_EQ(clock.Now(), 15u);
    EXPECT_EQ(clock.SleepCalls(), 1);
    EXPECT_EQ(clock.SleptMs(), 20u);
}

TEST(VirtualClock, HeldSleeperWakesOnlyWhenTimeReachesItsWakeUp) {
    platform::VirtualClock clock(0xFFFFFFFAu); // the wake-up time lies past the wrap
    // Set before the thread starts; otherwise Sleep would move the time itself and return at once.
    clock.HoldSleepers(true);
    std::atomic<bool> woke{false};
    platform::Thread sleeper;
    ASSERT_TRUE(sleeper.Start([&] {
        clock.Sleep(10);
        woke = true;
    }));
    // The sleeper must be waiting before the time moves, or its 10 ms would be counted from a
    // later start.
    ASSERT_TRUE(clock.WaitForSleepers(1, 10000));
    // 0xFFFFFFFA plus 10 wraps to 4. After 9 the clock shows 3, so a plain comparison of the two
    // numbers would wake the sleeper too early.
    clock.Advance(9);
    EXPECT_EQ(sleeper.Wait(30), platform::kWaitTimeout);
    EXPECT_FALSE(woke);
    clock.Advance(1);
    EXPECT_EQ(sleeper.Wait(10000), platform::kWaitObject0);
    EXPECT_TRUE(woke);
    EXPECT_EQ(clock.Peek(), 4u);
}

TEST(VirtualClock, ReleasingTheHoldWakesEverySleeper) {
    platform::VirtualClock clock;
    clock.HoldSleepers(true);
    platform::Thread first, second;
    // The two wake-up times differ and the clock is never advanced, so only the release can end
    // both sleeps.
    ASSERT_TRUE(first.Start([&] { clock.Sleep(1000); }));
    ASSERT_TRUE(second.Start([&] { clock.Sleep(5); }));
    ASSERT_TRUE(clock.WaitForSleepers(2, 10000));
    clock.HoldSleepers(false);
    EXPECT_EQ(first.Wait(10000), platform::kWaitObject0);
    EXPECT_EQ(second.Wait(10000), platform::kWaitObject0);
}

} // namespace
