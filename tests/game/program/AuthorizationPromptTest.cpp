// The credentials prompt asked from a worker thread: shown on the user-interface thread and
// answered there, or given up when the window closes.
#include "game/program/AuthorizationPrompt.h"
#include "common/foundation/ui/HTTPAuthorizationQuellan.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct Answer {
    std::atomic<bool> done{false};
    bool accepted = false;
    std::u16string id;
    std::u16string password;
};

// Asks from another thread, as the word list's worker does.
std::thread AskFromWorker(AuthorizationPrompt& prompt, Answer& answer) {
    return std::thread([&] {
        answer.accepted = prompt.Authorize(u"words", answer.id, answer.password);
        answer.done = true;
    });
}

TEST(AuthorizationPrompt, AWorkersRequestIsAnsweredOnTheUserInterfaceThread) {
    AuthorizationPrompt prompt;
    Answer answer;
    std::thread worker = AskFromWorker(prompt, answer);
    // The dialog is shown modally when this thread handles its events; the user types and
    // accepts it from inside that loop.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        CHTTPAuthorizationQuellan& dialog = prompt.GetDialog();
        if (dialog.isVisible()) {
            dialog.findChild<QLineEdit*>(QStringLiteral("1001"))->setText(QStringLiteral("taro"));
            dialog.findChild<QLineEdit*>(QStringLiteral("1002"))->setText(QStringLiteral("secret"));
            dialog.accept();
        }
    });
    user.start(10);
    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return answer.done.load();
    }));
    worker.join();
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.id, u"taro");
    EXPECT_EQ(answer.password, u"secret");
}

TEST(AuthorizationPrompt, ClosingTheWindowAnswersWaitingAndLaterRequestsWithCancel) {
    AuthorizationPrompt prompt;
    Answer waiting;
    std::thread worker = AskFromWorker(prompt, waiting);
    // This thread never shows the dialog: it is closing, and the worker must not wait for it.
    ASSERT_TRUE(WaitUntil([&] {
        prompt.Abandon();
        return waiting.done.load();
    }));
    worker.join();
    EXPECT_FALSE(waiting.accepted);
    EXPECT_TRUE(waiting.id.empty());

    Answer later;
    std::thread second = AskFromWorker(prompt, later);
    second.join();
    EXPECT_FALSE(later.accepted);
    // The queued showing finds nothing to do and leaves no dialog open.
    QApplication::processEvents();
    EXPECT_FALSE(prompt.GetDialog().isVisible());
}

} // namespace
