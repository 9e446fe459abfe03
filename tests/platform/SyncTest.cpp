// Events, threads with timed waits, and the balanced timer-resolution requests.
#include "platform/Event.h"
#include "platform/Thread.h"
#include "platform/TimerResolution.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using platform::Event;

// Checks the waiting primitives: events in both reset kinds, threads that can be waited on with a
// limit, and counted timer-resolution requests. Event and Thread answer a wait with the same
// codes, kWaitObject0 when it is satisfied and kWaitTimeout when time runs out. Tests with threads
// hold a body back on an event or let either side go first, so the results do not hang on
// scheduling order.
TEST(Event, AutoResetReleasesOneWaitPerSet) {
    Event event(Event::Kind::AutoReset);
    EXPECT_FALSE(event.Poll());
    event.Set();
    event.Set(); // a second Set before a wait does not count twice
    EXPECT_TRUE(event.Poll());
    EXPECT_FALSE(event.Poll());
    // The Poll that succeeded took the only signal, so this wait has to run its full 20 ms.
    EXPECT_EQ(event.Wait(20), platform::kWaitTimeout);

    Event initially(Event::Kind::AutoReset, true);
    // Returns only because the event was created signalled; nothing else sets it, so a lost
    // initial state would hang here.
    EXPECT_EQ(initially.Wait(platform::kInfinite), platform::kWaitObject0);
    EXPECT_FALSE(initially.Poll());
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
    Event event(Event::Kind::ManualReset);
    event.Set();
    EXPECT_TRUE(event.Poll());
    EXPECT_TRUE(event.Poll());
    EXPECT_EQ(event.Wait(0), platform::kWaitObject0);
    event.Reset();
    EXPECT_FALSE(event.Poll());
}

TEST(Event, PollIntoNotesTheSignalInTheFlagAndTakesItAsPollDoes) {
    struct Case {
        const char* label;
        Event::Kind kind;
        bool set;
        bool found;      // PollInto's answer, and the flag after it
        bool stillThere; // a Poll afterwards
    };
    const Case cases[] = {
        {"auto-reset, not set", Event::Kind::AutoReset, false, false, false},
        {"auto-reset, set", Event::Kind::AutoReset, true, true, false},
        {"manual-reset, not set", Event::Kind::ManualReset, false, false, false},
        {"manual-reset, set", Event::Kind::ManualReset, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Event event(c.kind);
        if (c.set) {
            event.Set();
        }
        std::atomic<bool> seen{false};
        EXPECT_EQ(event.PollInto(seen), c.found);
        EXPECT_EQ(seen.load(), c.found);
        // Must come after PollInto, since it shows what that call left: an auto-reset signal is
        // used up, a manual-reset one remains.
        EXPECT_EQ(event.Poll(), c.stillThere);
    }
    // A flag already set stays set whatever the event says.
    Event idle(Event::Kind::AutoReset);
    // Starts as true with the event unset, which tells "write only on a signal" apart from "store
    // the answer": the latter would clear the flag.
    std::atomic<bool> seen{true};
    EXPECT_FALSE(idle.PollInto(seen));
    EXPECT_TRUE(seen.load());
}

TEST(Event, SetOnAnotherThreadWakesAWaiter) {
    for (Event::Kind kind : {Event::Kind::AutoReset, Event::Kind::ManualReset}) {
        Event event(kind);
        platform::Thread setter;
        // The Set may run before or after the wait below begins. Both orders pass, because the
        // signal stays until a wait takes it.
        ASSERT_TRUE(setter.Start([&] { event.Set(); }));
        // A limit of ten seconds turns a missed wake into a failed check instead of a hang.
        EXPECT_EQ(event.Wait(10000), platform::kWaitObject0);
        EXPECT_EQ(setter.Wait(platform::kInfinite), platform::kWaitObject0);
    }
}

TEST(Event, AutoResetWakesExactlyOneOfSeveralWaiters) {
    Event event(Event::Kind::AutoReset);
    std::atomic<int> woken{0};
    std::vector<std::unique_ptr<platform::Thread>> waiters;
    for (int i = 0; i < 3; ++i) {
        // Held by pointer so that each Thread keeps its address when the vector grows.
        waiters.push_back(std::make_unique<platform::Thread>());
        ASSERT_TRUE(waiters.back()->Start([&] {
            // The wait is limited so that the two threads that get no signal end by themselves and
            // can be joined.
            if (event.Wait(300) == platform::kWaitObject0) {
                ++woken;
            }
        }));
    }
    event.Set();
    for (auto& waiter : waiters) {
        EXPECT_EQ(waiter->Wait(10000), platform::kWaitObject0);
    }
    // Read after the threads have been waited for, so the count is final: one Set, one waiter
    // woken, two timed out.
    EXPECT_EQ(woken.load(), 1);
}

TEST(Thread, TimedWaitGivesUpAndLeavesTheThreadRunning) {
    Event release(Event::Kind::ManualReset);
    std::atomic<bool> ended{false};
    platform::Thread thread;
    ASSERT_TRUE(thread.Start([&] {
        // Holds the body until the test sets the event, so the thread is certain to be running
        // during the timed wait and the checks after it.
        release.Wait(platform::kInfinite);
        ended = true;
    }));
    EXPECT_FALSE(thread.Start([] {})) << "one thread per object";
    EXPECT_EQ(thread.Wait(30), platform::kWaitTimeout);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(ended);

    release.Set();
    EXPECT_EQ(thread.Wait(10000), platform::kWaitObject0);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.Wait(0), platform::kWaitObject0) << "an ended thread answers at once";
}

TEST(Thread, NeverStartedAnswersAtOnceAndDestructorJoins) {
    platform::Thread idle;
    // A thread that was never started answers like one that has ended, so a caller can wait
    // without knowing whether Start was called.
    EXPECT_EQ(idle.Wait(0), platform::kWaitObject0);
    EXPECT_FALSE(idle.IsRunning());

    // Declared outside the inner block so that both outlive the thread whose body refers to them.
    Event release(Event::Kind::ManualReset);
    std::atomic<bool> ended{false};
    {
        platform::Thread thread;
        ASSERT_TRUE(thread.Start([&] {
            release.Wait(platform::kInfinite);
            ended = true;
        }));
        EXPECT_EQ(thread.Wait(10), platform::kWaitTimeout);
        release.Set();
    } // the destructor waits for the body, which still uses `release` and `ended`
    // No wait in the block saw the thread end, so true here comes from the join in the destructor.
    EXPECT_TRUE(ended);
}

TEST(TimerResolution, RequestsAreCountedPerPeriodAndMustBalance) {
    // The test needs to begin with no request open for period 1, or the first End would succeed.
    EXPECT_EQ(platform::OutstandingTimerPeriods(1), 0);
    EXPECT_EQ(platform::EndTimerPeriod(1), platform::kTimerNoCanDo) << "an End without a Begin";
    EXPECT_EQ(platform::BeginTimerPeriod(0), platform::kTimerNoCanDo);

    EXPECT_EQ(platform::BeginTimerPeriod(1), platform::kTimerOk);
    EXPECT_EQ(platform::BeginTimerPeriod(1), platform::kTimerOk);
    EXPECT_EQ(platform::BeginTimerPeriod(5), platform::kTimerOk);
    // Each period has its own count: two Begins of 1 give 2, and the Begin of 5 does not add to
    // them.
    EXPECT_EQ(platform::OutstandingTimerPeriods(1), 2);
    EXPECT_EQ(platform::EndTimerPeriod(5), platform::kTimerOk);
    EXPECT_EQ(platform::EndTimerPeriod(1), platform::kTimerOk);
    EXPECT_EQ(platform::EndTimerPeriod(1), platform::kTimerOk);
    // The third End for two Begins is refused and does not take the count below zero, as the next
    // line shows.
    EXPECT_EQ(platform::EndTimerPeriod(1), platform::kTimerNoCanDo);
    EXPECT_EQ(platform::OutstandingTimerPeriods(1), 0);
    EXPECT_EQ(platform::OutstandingTimerPeriods(5), 0);
}

} // namespace
