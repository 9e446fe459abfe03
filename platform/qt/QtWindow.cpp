// The program's main window as the display and input devices see it on Qt.
#include "platform/qt/QtWindow.h"

#include "platform/qt/ScreenView.h"

#include <QEvent>
#include <QMetaObject>
#include <QThread>

#include <vector>

namespace platform {

// Follows one top-level widget through an event filter and keeps its active and minimised state in
// atomics that other threads can read. Changes of activation are passed on to the registered
// listeners. Requests that act on the widget travel the other way, queued to this object's thread
// when needed. The starting state is read here, since the filter only sees later changes.
QtWindow::QtWindow(QWidget& topLevel, ScreenView& view) : topLevel_(&topLevel), view_(&view) {
    active_ = topLevel.isActiveWindow();
    minimized_ = topLevel.isMinimized();
    topLevel.installEventFilter(this);
}

QtWindow::~QtWindow() {
    if (topLevel_) {
        topLevel_->removeEventFilter(this);
    }
}

QtWindow* QtWindow::From(Window* window) {
    return dynamic_cast<QtWindow*>(window);
}

void QtWindow::OnGuiThread(std::function<void()> work) {
    // The work may run after the caller has returned, so it must hold its values by copy. Qt drops
    // queued work if this object is destroyed first.
    if (QThread::currentThread() == thread()) {
        work();
    } else {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }
}

void QtWindow::PostClose() {
    // Only the call that turns the flag from false to true queues a close; ten quick calls lead to
    // one.
    if (closeQueued_.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before close(), so a request made while the window is closing, or after it
            // refused to close, is queued anew.
            closeQueued_ = false;
            if (topLevel_) {
                topLevel_->close();
            }
        },
        Qt::QueuedConnection);
}

void QtWindow::SetFullScreen(bool on) {
    OnGuiThread([this, on] {
        if (!topLevel_) {
            return;
        }
        if (on) {
            topLevel_->showFullScreen();
        } else if (topLevel_->isFullScreen()) {
            topLevel_->showNormal();
        }
    });
}

int QtWindow::AddActivationListener(std::function<void(bool)> listener) {
    const int id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void QtWindow::RemoveActivationListener(int id) {
    listeners_.erase(id);
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == topLevel_) {
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
            const bool active = event->type() == QEvent::WindowActivate;
            // The new state is stored before any listener runs, so IsActive already agrees with
            // the argument they get. A repeated event with the same state calls nobody.
            if (active_.exchange(active) != active) {
                // A listener may remove itself (or another) while being called.
                std::vector<int> ids;
                for (const auto& entry : listeners_) {
                    ids.push_back(entry.first);
                }
                for (int id : ids) {
                    const auto found = listeners_.find(id);
                    if (found != listeners_.end()) {
                        // Called through a copy, because a listener that removes itself would
                        // otherwise destroy the function while it runs.
                        const auto listener = found->second;
                        listener(active);
                    }
                }
            }
            break;
        }
        case QEvent::WindowStateChange:
            minimized_ = topLevel_->isMinimized();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
