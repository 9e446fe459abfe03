// The named recursive lock: nesting on one thread, waiting on another.
#include "common/foundation/NamedLock.h"
#include "common/foundation/NamedLockGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(NamedLock, NestedEntersHoldUntilTheLastLeave) {
    NamedLock lock(u"Exec");
    EXPECT_EQ(lock.GetName(), u"Exec");
    std::atomic<bool> entered{false};
    lock.Enter(__FILE__);
    lock.Enter(__FILE__);
    EXPECT_EQ(lock.GetDepth(), 2);

    std::thread other([&] {
        NamedLockGuard guard(lock, __FILE__);
        entered = true;
    });
    lock.Leave(__FILE__);
    // Still held once: the other thread must not get in.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered.load());
    lock.Leave(__FILE__);
    other.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(lock.GetDepth(), 0);
}

} // namespace
