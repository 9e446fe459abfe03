// A keyboard or mouse of our input layer: buffered records of one window's key and mouse events.
#include "platform/qt/InputDevice.h"

#include "platform/qt/InputSystem.h"
#include "platform/qt/QtWindow.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

// Collects the input records of one window while the device is acquired. The data format and
// cooperative level must be set before Acquire succeeds, and the setters refuse changes until the
// device is released. Offer then appends records and GetDeviceData removes them, oldest first. The
// window's activation listener can end the acquisition in between, so these methods share their
// state under mutex_.
InputDevice::InputDevice(InputSystem& system, Kind kind) : system_(system), kind_(kind) {
    system_.Register(this);
}

InputDevice::~InputDevice() {
    system_.Unregister(this);
    std::lock_guard lock(mutex_);
    // The listener captured this device's address, so it has to be gone before the device is.
    if (window_ != nullptr && listener_ != 0) {
        window_->RemoveActivationListener(listener_);
    }
}

Result InputDevice::SetDataFormat(Kind format) {
    std::lock_guard lock(mutex_);
    if (acquired_) {
        return DIERR_ACQUIRED;
    }
    if (format != kind_) {
        return DIERR_INVALIDPARAM;
    }
    formatSet_ = true;
    return S_OK;
}

Result InputDevice::SetCooperativeLevel(Window* window, uint32_t flags) {
    QtWindow* qtWindow = QtWindow::From(window);
    const uint32_t mode = flags & (kForeground | kBackground);
    // Setting both kForeground and kBackground, or neither, matches neither constant and is
    // refused.
    if (qtWindow == nullptr || (flags & kNonExclusive) == 0 || (mode != kForeground && mode != kBackground) ||
        (flags & ~(kNonExclusive | kForeground | kBackground)) != 0) {
        return DIERR_INVALIDPARAM;
    }
    std::lock_guard lock(mutex_);
    if (acquired_) {
        return DIERR_ACQUIRED;
    }
    // A second call moves the device to another window; without this the earlier window would go
    // on calling OnActivation.
    if (window_ != nullptr && listener_ != 0) {
        window_->RemoveActivationListener(listener_);
    }
    window_ = qtWindow;
    flags_ = flags;
    listener_ = qtWindow->AddActivationListener([this](bool active) { OnActivation(active); });
    return S_OK;
}

Result InputDevice::SetBufferSize(uint32_t records) {
    std::lock_guard lock(mutex_);
    if (acquired_) {
        return DIERR_ACQUIRED;
    }
    // Zero is accepted here and leaves the device unbuffered: GetDeviceData then answers
    // DIERR_NOTBUFFERED.
    bufferSize_ = records;
    buffer_.clear();
    return S_OK;
}

Result InputDevice::Acquire() {
    std::lock_guard lock(mutex_);
    if (acquired_) {
        return S_FALSE;
    }
    if (!formatSet_) {
        return DIERR_INVALIDPARAM;
    }
    if (window_ == nullptr) {
        return DIERR_NOTINITIALIZED;
    }
    if ((flags_ & kForeground) != 0 && !window_->IsActive()) {
        return DIERR_OTHERAPPHASPRIO;
    }
    // Each acquisition starts afresh: old records, an unreported loss and an overflow mark are all
    // dropped.
    acquired_ = true;
    lost_ = false;
    overflowed_ = false;
    buffer_.clear();
    return S_OK;
}

Result InputDevice::Unacquire() {
    std::lock_guard lock(mutex_);
    if (!acquired_) {
        return S_FALSE;
    }
    acquired_ = false;
    buffer_.clear();
    return S_OK;
}

bool InputDevice::IsAcquired() const {
    std::lock_guard lock(mutex_);
    return acquired_;
}

Result InputDevice::GetDeviceData(KeyEvent* records, uint32_t& count) {
    const uint32_t wanted = count;
    // Cleared before the first return, so every failure reports zero records.
    count = 0;
    std::lock_guard lock(mutex_);
    if (!acquired_) {
        // A loss is reported once; later calls get DIERR_NOTACQUIRED until the device is acquired
        // again.
        if (lost_) {
            lost_ = false;
            return DIERR_INPUTLOST;
        }
        return DIERR_NOTACQUIRED;
    }
    if (bufferSize_ == 0) {
        return DIERR_NOTBUFFERED;
    }
    const uint32_t taken = std::min<uint32_t>(wanted, static_cast<uint32_t>(buffer_.size()));
    // A null destination is fine as long as nothing would be copied, for instance when the caller
    // asks for 0 records.
    if (taken > 0 && records == nullptr) {
        return DIERR_INVALIDPARAM;
    }
    std::copy_n(buffer_.begin(), taken, records);
    buffer_.erase(buffer_.begin(), buffer_.begin() + taken);
    count = taken;
    // S_FALSE still delivers the records; it tells once that later ones were dropped.
    const bool overflowed = overflowed_;
    overflowed_ = false;
    return overflowed ? S_FALSE : S_OK;
}

void InputDevice::Offer(const QObject* target, const KeyEvent* records, int count) {
    std::lock_guard lock(mutex_);
    if (!acquired_ || window_ == nullptr || window_->TopLevel().windowHandle() != target) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // A full buffer keeps its oldest records: with size 4 and 3 held, an offer of 2 stores the
        // first and drops the second.
        if (buffer_.size() >= bufferSize_) {
            overflowed_ = true;
            return;
        }
        buffer_.push_back(records[i]);
    }
}

void InputDevice::OnActivation(bool active) {
    // Regaining activation does not reacquire the device; the owner has to call Acquire again.
    if (active) {
        return;
    }
    std::lock_guard lock(mutex_);
    // Only foreground devices lose input here; a background device keeps its acquisition and its
    // records.
    if ((flags_ & kForeground) != 0 && acquired_) {
        acquired_ = false;
        lost_ = true;
        buffer_.clear();
    }
}

} // namespace platform
