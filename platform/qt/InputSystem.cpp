// The input system of our input layer: the event filter that turns Qt's key and mouse events
// into records for the devices it made.
#include "platform/qt/InputSystem.h"

#include "platform/ScanCodeTable.h"
#include "platform/qt/QtWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The mouse button's number in the records: left 0, right 1, middle 2, then the extra buttons.
int ButtonNumber(Qt::MouseButton button) {
    // An extra button continues the row, so the back button's 3 becomes record offset 12 + 3 = 15.
    // Buttons without a number here give -1, and eventFilter drops their events.
    switch (button) {
    case Qt::LeftButton:
        return 0;
    case Qt::RightButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::BackButton:
        return 3;
    case Qt::ForwardButton:
        return 4;
    default:
        return -1;
    }
}

} // namespace

// The caller's old system is destroyed first, so its filter is gone before the new one is
// installed, and `system` is null on failure. With no application the first test already fails, so
// `app->thread()` is not reached through a null pointer.
Result InputSystem::Create(Clock& clock, std::unique_ptr<InputSystem>& system) {
    system.reset();
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QGuiApplication*>(app) == nullptr || QThread::currentThread() != app->thread()) {
        return DIERR_NOTINITIALIZED;
    }
    system.reset(new InputSystem(clock));
    app->installEventFilter(system.get());
    return S_OK;
}

InputSystem::InputSystem(Clock& clock) : clock_(clock) {}

// The application may already be gone when the system is released, so it is looked up again
// instead of being remembered from Create.
InputSystem::~InputSystem() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

Result InputSystem::CreateDevice(InputDevice::Kind kind, std::unique_ptr<InputDevice>& device) {
    device = std::make_unique<InputDevice>(*this, kind);
    return S_OK;
}

void InputSystem::Register(InputDevice* device) {
    std::lock_guard lock(devicesMutex_);
    devices_.push_back(device);
}

// Takes the mutex that DeliverTo holds while it hands out records, so once this returns no
// delivery can still be using the device. Removing a device that is not in the list does nothing.
void InputSystem::Unregister(InputDevice* device) {
    std::lock_guard lock(devicesMutex_);
    devices_.erase(std::remove(devices_.begin(), devices_.end(), device), devices_.end());
}

void InputSystem::DeliverTo(InputDevice::Kind kind, const QObject* watched, const KeyEvent* records,
                            int count) {
    // Held across the Offer calls to keep every listed device registered until the loop ends. The
    // mutex is not recursive, so nothing reached from Offer may call Register or Unregister.
    std::lock_guard lock(devicesMutex_);
    for (InputDevice* device : devices_) {
        if (device->GetKind() == kind) {
            device->Offer(watched, records, count);
        }
    }
}

bool InputSystem::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the application and so sees events for all its objects. Qt gives input to
    // the QWindow first and then passes it on to widgets, so letting only QWindow objects through
    // counts each event once.
    if (!watched->isWindowType()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A held key arrives as repeated events. They are dropped before a sequence number is
        // taken, so numbers are spent only on events that become records.
        if (key->isAutoRepeat()) {
            break;
        }
        const int code = KeyCodeFromNativeScanCode(key->nativeScanCode());
        if (code == 0) {
            break;
        }
        const KeyEvent record{code, event->type() == QEvent::KeyPress ? KeyEvent::kPressed : 0u, clock_.Now(),
                              NextSequence(), 0};
        DeliverTo(InputDevice::Kind::Keyboard, watched, &record, 1);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    // Qt sends the second press of a quick pair as a double click in place of a press. Without
    // this case the records would show press, release, release.
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const int button = ButtonNumber(mouse->button());
        if (button < 0) {
            break;
        }
        const bool down = event->type() != QEvent::MouseButtonRelease;
        const KeyEvent record{InputDevice::kMouseButton0 + button, down ? KeyEvent::kPressed : 0u,
                              clock_.Now(), NextSequence(), 0};
        DeliverTo(InputDevice::Kind::Mouse, watched, &record, 1);
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // Screen coordinates keep the difference independent of where the window lies.
        const QPointF position = mouse->globalPosition();
        if (!haveMouse_ || mouseWindow_ != watched) {
            // The first position seen in a window is where the movement is measured from.
            haveMouse_ = true;
            mouseWindow_ = watched;
            lastMouse_ = position;
            break;
        }
        const int dx = static_cast<int>(std::lround(position.x() - lastMouse_.x()));
        const int dy = static_cast<int>(std::lround(position.y() - lastMouse_.y()));
        lastMouse_ = position;
        KeyEvent records[2];
        int count = 0;
        const uint32_t now = clock_.Now();
        // One number covers both axes, so a reader can pair the X and Y records of a diagonal
        // move. The 0 never reaches a record, because without movement `count` stays 0. Moving
        // from (100, 50) to (103, 50) gives a single X record with 3.
        const uint32_t sequence = dx != 0 || dy != 0 ? NextSequence() : 0;
        if (dx != 0) {
            // Negative movement is stored in two's complement: -3 becomes 0xFFFFFFFD, and a reader
            // gets -3 back by converting `data` to a signed 32-bit value.
            records[count++] = KeyEvent{InputDevice::kMouseX, static_cast<uint32_t>(dx), now, sequence, 0};
        }
        if (dy != 0) {
            records[count++] = KeyEvent{InputDevice::kMouseY, static_cast<uint32_t>(dy), now, sequence, 0};
        }
        if (count > 0) {
            DeliverTo(InputDevice::Kind::Mouse, watched, records, count);
        }
        break;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<const QWheelEvent*>(event);
        // Only vertical turning is recorded; a purely horizontal wheel event has y 0 and is
        // dropped. The sign is kept in the same way as for movement.
        const int delta = wheel->angleDelta().y();
        if (delta == 0) {
            break;
        }
        const KeyEvent record{InputDevice::kMouseWheel, static_cast<uint32_t>(delta), clock_.Now(),
                              NextSequence(), 0};
        DeliverTo(InputDevice::Kind::Mouse, watched, &record, 1);
        break;
    }
    default:
        break;
    }
    // False lets Qt go on delivering the event, so widgets still get the input that was recorded
    // here.
    return false;
}

} // namespace platform
