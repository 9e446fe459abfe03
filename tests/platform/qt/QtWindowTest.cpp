// The main window as the devices see it: close requests, activation and the minimised state.
#include "tests/support/TestWindow.h"

#include <QCloseEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Counts the close events a widget receives.
class CloseCounter final : public QObject {
public:
    // Installs itself as the filter, so events for the widget pass through eventFilter first. In
    // the test the counter is declared after the window and is therefore destroyed before it.
    explicit CloseCounter(QWidget& widget) { widget.installEventFilter(this); }
    int closes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a close event and 0 for others. Returning false passes the
        // event on, so the widget still closes as it would without the counter.
        closes += event->type() == QEvent::Close;
        return false;
    }
};

TEST(QtWindow, CloseRequestsAreQueuedAndOneAtATime) {
    test::TestWindow window;
    ASSERT_TRUE(window.ShowActive());
    CloseCounter counter(window.topLevel);
    // From other threads, several times before the user-interface thread runs: one close.
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] { window.window->PostClose(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    // The threads are joined but no events have been processed, so a count of 0 shows that
    // PostClose only queues the request.
    EXPECT_EQ(counter.closes, 0);
    EXPECT_TRUE(window.topLevel.isVisible());
    test::ProcessEvents();
    EXPECT_EQ(counter.closes, 1);
    EXPECT_FALSE(window.topLevel.isVisible());
    // Once handled, a new request closes again.
    window.topLevel.show();
    window.window->PostClose();
    test::ProcessEvents();
    // The counter is never reset: one close from the first round plus one from this.
    EXPECT_EQ(counter.closes, 2);
}

TEST(QtWindow, FollowsActivationAndMinimising) {
    test::TestWindow window;
    std::vector<bool> calls;
    const int id = window.window->AddActivationListener([&](bool active) { calls.push_back(active); });
    ASSERT_TRUE(window.ShowActive());
    EXPECT_TRUE(window.window->IsActive());
    test::TestWindow other;
    ASSERT_TRUE(other.ShowActive());
    EXPECT_FALSE(window.window->IsActive());
    // Comparing the whole list also rules out repeated notifications: one true from the first
    // ShowActive, one false when the other window took over.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    window.window->RemoveActivationListener(id);
    ASSERT_TRUE(window.ShowActive());
    // With the listener removed, this activation must not add a third entry.
    EXPECT_EQ(calls.size(), 2u);

    EXPECT_FALSE(window.window->IsMinimized());
    window.topLevel.showMinimized();
    test::ProcessEvents();
    EXPECT_TRUE(window.window->IsMinimized());
    window.topLevel.showNormal();
    test::ProcessEvents();
    EXPECT_FALSE(window.window->IsMinimized());
}

TEST(QtWindow, FullScreenFromAnotherThreadIsQueued) {
    test::TestWindow window;
    window.topLevel.show();
    std::thread([&] { window.window->SetFullScreen(true); }).join();
    // The thread has finished, so its call has returned, yet the state changes only once events
    // are processed.
    EXPECT_FALSE(window.topLevel.isFullScreen());
    test::ProcessEvents();
    EXPECT_TRUE(window.topLevel.isFullScreen());
    window.window->SetFullScreen(false);
    // Called on the test's own thread, the change is visible at once, without ProcessEvents.
    EXPECT_FALSE(window.topLevel.isFullScreen());
}

} // namespace
