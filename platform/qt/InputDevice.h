// A keyboard or mouse of our input layer: buffered records of one window's key and mouse events.
#pragma once

#include "platform/KeyEvent.h"
#include "platform/ResultCode.h"
#include "platform/Window.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <mutex>

namespace platform {

class InputSystem;
class QtWindow;

// Made by InputSystem::CreateDevice (user-interface thread) and released on that thread before
// the system. Records reach it through the system's event filter while it is acquired and its
// window receives the event; reads take them out in order.
//
// Records (KeyEvent's layout, 20 bytes): a key has its key code from the scan-code table in
// `key` and 0x80 in `data` while down; a mouse record has the offset of what changed in `key`
// (kMouseX 0, kMouseY 4, kMouseWheel 8, kMouseButton0 + n for button n) and in `data` the
// movement in pixels (wheel: 120 a notch) or 0x80 for a pressed button. Every record has the
// input system's clock time in milliseconds and a sequence number that grows with each event
// (the X and Y records of one movement share it); appData is 0.
//
// Foreground devices (kForeground) take input only while their window is the active window:
// acquiring fails with DIERR_OTHERAPPHASPRIO otherwise, and when the window is deactivated the
// device is unacquired, its buffer emptied and its next read answers DIERR_INPUTLOST.
//
// Acquire, Unacquire and GetDeviceData may be called from any thread.
class InputDevice final {
public:
    enum class Kind { Keyboard, Mouse };

    // Cooperative levels.
    static constexpr uint32_t kNonExclusive = 0x2;
    static constexpr uint32_t kForeground = 0x4;
    static constexpr uint32_t kBackground = 0x8;

    // Mouse record offsets.
    static constexpr int32_t kMouseX = 0;
    static constexpr int32_t kMouseY = 4;
    static constexpr int32_t kMouseWheel = 8;
    static constexpr int32_t kMouseButton0 = 12;

    InputDevice(InputSystem& system, Kind kind);
    ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    Kind GetKind() const { return kind_; }

    // The record format: the device's own kind (DIERR_INVALIDPARAM for the other one).
    // DIERR_ACQUIRED while acquired.
    Result SetDataFormat(Kind format);

    // kNonExclusive with kForeground or kBackground, for `window` (a Qt window of ours).
    // DIERR_INVALIDPARAM otherwise; DIERR_ACQUIRED while acquired. User-interface thread.
    Result SetCooperativeLevel(Window* window, uint32_t flags);

    // How many records the buffer holds (0, the start value, buffers nothing). DIERR_ACQUIRED
    // while acquired.
    Result SetBufferSize(uint32_t records);

    // S_OK, or S_FALSE when already acquired; DIERR_INVALIDPARAM before SetDataFormat,
    // DIERR_NOTINITIALIZED before SetCooperativeLevel, DIERR_OTHERAPPHASPRIO for a foreground
    // device whose window is not active.
    Result Acquire();
    // S_OK, or S_FALSE when not acquired. Empties the buffer.
    Result Unacquire();
    bool IsAcquired() const;

    // Takes up to `count` records out of the buffer into `records`; `count` becomes the number
    // taken. S_OK, or S_FALSE (buffer overflow) when records were lost because the buffer was
    // full. DIERR_INPUTLOST once after the window took the device away, then DIERR_NOTACQUIRED
    // while not acquired; DIERR_NOTBUFFERED with a buffer size of 0. `count` is 0 on failure.
    Result GetDeviceData(KeyEvent* records, uint32_t& count);

private:
    friend class InputSystem;

    // From the system's event filter (user-interface thread): records of an event that Qt gave
    // the window `target`; taken only while acquired and when `target` is this device's window.
    void Offer(const QObject* target, const KeyEvent* records, int count);
    // The device's window was activated or deactivated.
    void OnActivation(bool active);

    InputSystem& system_;
    const Kind kind_;
    mutable std::mutex mutex_;
    bool formatSet_ = false;
    QtWindow* window_ = nullptr;
    uint32_t flags_ = 0;
    int listener_ = 0;
    uint32_t bufferSize_ = 0;
    std::deque<KeyEvent> buffer_;
    bool acquired_ = false;
    bool lost_ = false;
    bool overflowed_ = false;
};

} // namespace platform
