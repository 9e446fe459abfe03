// A main window for the display and input tests: a top-level widget filled by the screen view.
#pragma once

#include "platform/qt/QtWindow.h"
#include "platform/qt/ScreenView.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace test {

// Made on the test's (user-interface) thread; shown and active when Show is used.
class TestWindow {
public:
    explicit TestWindow(int width = 640, int height = 480) {
        topLevel.resize(width, height);
        auto* layout = new QVBoxLayout(&topLevel);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new platform::ScreenView(&topLevel);
        layout->addWidget(view);
        window = std::make_unique<platform::QtWindow>(topLevel, *view);
    }

    // Shows the window and waits until it is the active window; false when it did not become so.
    bool ShowActive() {
        topLevel.show();
        topLevel.activateWindow();
        return QTest::qWaitForWindowActive(&topLevel, 5000);
    }

    QWidget topLevel;
    platform::ScreenView* view = nullptr;
    std::unique_ptr<platform::QtWindow> window;
};

// Runs the user-interface thread's queued work and pending repaints.
inline void ProcessEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace test
