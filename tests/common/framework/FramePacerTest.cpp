// The pacing arithmetic of the loops, pass by pass on virtual millisecond readings.
#include "common/framework/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Feeds a pacer made-up clock readings and checks its answers, so nothing here sleeps or reads a
// real clock. For a pass, SleepTime gives the wait, Step decides whether a call is due and with
// how many frames, and Passed hands that count back before the next pass. Time short of a whole
// frame is carried over, and both the table and the long steady run check that it is not lost. A
// due pass may carry 0 frames, so "not due" needs a value of its own.
constexpr int32_t kNotDue = -1;

struct Pass {
    uint32_t now;   // the clock reading of the pass
    int32_t rate;   // the target rate read in the pass (ignored by the single loop)
    // Expected to be 3 ms short of what is left of the period, and never below 0: at 60 the period
    // is 16 ms, so a pass at 0 sleeps 13 and a pass at 13 sleeps 0.
    uint32_t sleep; // expected sleep before the pass goes on
    int32_t frames; // expected frames passed on, or kNotDue
};

struct Row {
    const char* name;
    bool single; // the single loop's fixed 16 ms tick
    // Two rows start just below the 32-bit limit, where elapsed time must be taken modulo 2^32:
    // from 0xFFFFFFF8 to 0x00000008 is 16 ms.
    uint32_t start;
    std::vector<Pass> passes;
    // Counted in frames, not milliseconds. Three 16 ms passes at 60 add 0.96 each, 2.88 in all;
    // they pass on 0, 1 and 1 frames and leave 0.88.
    double carry;     // after the last pass
    int32_t measured; // the published rate after the last pass (0: not yet)
};

TEST(FramePacer, PacingTable) {
    const Row rows[] = {
        {"at 60 a pass 16 ms after the start passes 0 frames",
         false,
         0,
         {{0, 60, 13, kNotDue}, {13, 60, 0, kNotDue}, {15, 60, 0, kNotDue}, {16, 60, 0, 0}},
         0.96,
         0},
        {"then 1 frame a pass; the rate is published from the second frame",
         false,
         0,
         {{16, 60, 0, 0}, {32, 60, 0, 1}, {48, 60, 0, 1}},
         0.88,
         60},
        {"a 510 ms stall with no carry gives 30 frames in one call and carries 0.6",
         false,
         0,
         {{510, 60, 0, 30}},
         0.6,
         0},
        {"the next pass after the stall sleeps again",
         false,
         0,
         {{510, 60, 0, 30}, {511, 60, 12, kNotDue}},
         0.6,
         0},
        {"rate 120 gives an 8 ms period",
         false,
         0,
         {{0, 120, 5, kNotDue}, {7, 120, 0, kNotDue}, {8, 120, 0, 0}, {16, 120, 0, 1}},
         0.92,
         121},
        {"raising 60 to 120 counts 8.33 ms frames from the next pass",
         false,
         0,
         {{16, 60, 0, 0}, {23, 120, 0, kNotDue}, {24, 120, 0, 1}, {32, 120, 0, 1}},
         0.88,
         62},
        {"the single loop ticks every 16 ms whatever the rate",
         true,
         0,
         {{0, 120, 13, kNotDue}, {15, 120, 0, kNotDue}, {16, 120, 0, 0}, {32, 5, 0, 1}},
         0.92,
         60},
        {"a frame falls due across the clock's wrap",
         false,
         0xFFFFFFF8u,
         {{0xFFFFFFF8u, 60, 13, kNotDue}, {0x00000005u, 60, 0, kNotDue}, {0x00000008u, 60, 0, 0}},
         0.96,
         0},
        {"a late pass just before the wrap does not sleep for 49 days",
         false,
         0xFFFFFFE0u,
         {{0xFFFFFFFDu, 60, 0, 1}},
         0.74,
         0},
        {"a rate of 0 or below counts as 1",
         false,
         0,
         {{0, 0, 997, kNotDue}, {1000, 0, 0, 1}, {2000, -5, 0, 1}},
         0.0,
         1},
        {"above 1000 per second the period is 0 and every pass calls",
         false,
         0,
         {{0, 2000, 0, 0}, {1, 2000, 0, 2}, {1, 2000, 0, 0}},
         0.0,
         2063},
        {"an average of 0 publishes no rate instead of dividing by zero",
         false,
         0,
         {{0, 100000, 0, 0}, {0, 100000, 0, 0}},
         0.0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t startRate = row.passes.front().rate;
        // 533 equals StartAverage(60), which suits the fixed tick of the single loop. The average
        // starts from the first pass's rate only, so the row that goes from 60 to 120 still
        // publishes 62 at its end.
        FramePacer pacer(row.start, row.single ? 533 : FramePacer::StartAverage(startRate));
        int32_t measured = 0;
        for (const Pass& pass : row.passes) {
            const uint32_t period = row.single ? 16 : FramePacer::Period(pass.rate);
            const double length = row.single ? 1000.0 / 60 : FramePacer::FrameLength(pass.rate);
            // Asked with the same reading that Step gets; the sleep is only compared and does not
            // move the virtual clock.
            EXPECT_EQ(pacer.SleepTime(pass.now, period), pass.sleep) << "pass at " << pass.now;
            int32_t frames = kNotDue;
            if (pacer.Step(pass.now, period, length, frames, measured)) {
                pacer.Passed(frames);
            } else {
                // Restores the marker, so the check below does not depend on what Step left in
                // frames.
                frames = kNotDue;
            }
            EXPECT_EQ(frames, pass.frames) << "pass at " << pass.now;
        }
        // Carries are sums of inexact fractions, so they are compared with a tolerance.
        EXPECT_NEAR(pacer.Carry(), row.carry, 1e-9);
        EXPECT_EQ(measured, row.measured);
    }
}

TEST(FramePacer, StartValuesAndPeriods) {
    // 32000 divided by the rate and cut to a whole number: 32000 / 60 gives 533. Rates below 1
    // count as 1, hence 32000.
    EXPECT_EQ(FramePacer::StartAverage(60), 533);
    EXPECT_EQ(FramePacer::StartAverage(0), 32000);
    EXPECT_EQ(FramePacer::StartAverage(-60), 32000);
    EXPECT_EQ(FramePacer::Period(60), 16u);
    EXPECT_EQ(FramePacer::Period(1000), 1u);
    // 1000 / 1001 is cut to 0, so from this rate on there is no wait between calls.
    EXPECT_EQ(FramePacer::Period(1001), 0u);
    EXPECT_EQ(FramePacer::Period(INT32_MIN), 1000u);
    EXPECT_DOUBLE_EQ(FramePacer::FrameLength(60), 1000.0 / 60);
}

TEST(FramePacer, SteadySixtiethsSettleAt60AndTheFramesAddUp) {
    // Passes 17, 17 and 16 ms apart: 16.67 ms on average.
    FramePacer pacer(0, FramePacer::StartAverage(60));
    int32_t measured = 0;
    uint32_t now = 0;
    int64_t total = 0;
    const uint32_t steps[] = {17, 17, 16};
    for (int i = 0; i < 600; ++i) {
        now += steps[i % 3];
        int32_t frames = 0;
        // Even the shortest step, 16 ms, fills the 16 ms period, so each pass must be due.
        ASSERT_TRUE(pacer.Step(now, 16, 1000.0 / 60, frames, measured));
        pacer.Passed(frames);
        total += frames;
    }
    EXPECT_EQ(measured, 60);
    // Less than one frame behind the elapsed time, never ahead of it.
    EXPECT_EQ(total, static_cast<int64_t>(std::floor(now / (1000.0 / 60) + 1e-9)));
}

} // namespace
