// The input system of our input layer: the event filter that turns Qt's key and mouse events
// into records for the devices it made.
#pragma once

#include "platform/Clock.h"
#include "platform/ResultCode.h"
#include "platform/qt/InputDevice.h"

#include <QObject>
#include <QPointF>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Installs itself as an event filter on the Qt application for its lifetime and hands each key
// and mouse event that reaches a window of ours to the devices of that window. Only events that
// Qt delivers to the window itself count (each event once, before any widget sees it); events of
// other windows (a dialog over the game) do not. The system's own key auto-repeat is dropped:
// the program makes its own. A key is named by its native scan code through the scan-code table;
// keys without a code there are dropped. Made and released on the user-interface thread; its
// devices must be released before it.
class InputSystem final : public QObject {
    Q_OBJECT

public:
    // DIERR_NOTINITIALIZED when no Qt GUI application runs or when called on another thread
    // than the application's. `clock` gives the records' time stamps and must outlive the system.
    static Result Create(Clock& clock, std::unique_ptr<InputSystem>& system);
    ~InputSystem() override;

    // A new device of that kind. S_OK.
    Result CreateDevice(InputDevice::Kind kind, std::unique_ptr<InputDevice>& device);

    // The next sequence number, for records that the program adds itself. Any thread.
    uint32_t NextSequence() { return sequence_.fetch_add(1) + 1; }
    Clock& GetClock() { return clock_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class InputDevice;

    explicit InputSystem(Clock& clock);
    void Register(InputDevice* device);
    void Unregister(InputDevice* device);
    void DeliverTo(InputDevice::Kind kind, const QObject* watched, const KeyEvent* records, int count);

    Clock& clock_;
    std::atomic<uint32_t> sequence_{0};
    std::mutex devicesMutex_;
    std::vector<InputDevice*> devices_;
    // The last mouse position seen per window, for relative movement (user-interface thread).
    const QObject* mouseWindow_ = nullptr;
    QPointF lastMouse_;
    bool haveMouse_ = false;
};

} // namespace platform
