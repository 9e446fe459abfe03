// The keyboard and mouse part of an application: buffered records, key repeat, the input thread.
#pragma once

#include "common/framework/DirectX.h"
#include "platform/Event.h"
#include "platform/KeyEvent.h"
#include "platform/KeyboardRepeatSource.h"
#include "platform/Thread.h"
#include "platform/qt/InputSystem.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// The keyboard and mouse of one window, on our input layer (platform/qt): buffered records that
// the Qt event filter makes from the window's key and mouse events, taken only while the window
// is the active one. The desktop's own key auto-repeat is dropped there; this part makes its own
// from the user's keyboard delay and speed (registry values "KeyboardDelay" 0 to 3 and
// "KeyboardSpeed" 0 to 31 of "Control Panel\Keyboard"), as release-press pairs behind the real
// records of a read. While an observer is set at creation, the input thread calls the observers
// every 16 ms on the part's clock.
//
// Init stores the buffer size and creates the devices through Create; Release destroys them (and
// ends the input thread) through Destroy; both call through the table so that an override runs.
// Init, Release and the observer setters run on the user-interface thread; Acquire and Unacquire
// on the user-interface thread (window activation) and on the input thread (a failed read);
// GetKeyboardData, GetMouseData and IsLockKey on the input thread.
class DirectInput : public DirectX {
public:
    // Called on the input thread every 16 ms while one is registered. Not owned.
    class KeyboardObserver {
    public:
        virtual ~KeyboardObserver() = default;
        virtual void Notify() = 0;
    };
    class MouseObserver {
    public:
        virtual ~MouseObserver() = default;
        virtual void Notify() = 0;
    };

    DirectInput();
    // Destroys the held-keys map with the rest of what is still held; an input thread still
    // running (no Release) is stopped first, without calling the observers again.
    ~DirectInput() override;

    // Logs "DirectInput: DirectInput 初期化開始", stores bufferSize from the DirectInputConfig,
    // calls Create, logs "DirectInput: DirectInput 初期化終了". Throws what Create throws.
    void Init(const DirectXConfig& config) override;

    // Logs "DirectInput: DirectInput 解放開始", calls Destroy, logs "DirectInput: DirectInput 解放終了".
    void Release() override;

    // Takes the keyboard and the mouse (each if it exists; the results are not examined: a device
    // whose window is not active stays unacquired); logs "DirectInput: Acquire 成功" at level 3.
    virtual void Acquire();

    // Gives the keyboard and the mouse up and forgets every held key, so a key still down when the
    // window comes back does not repeat until pressed again; logs "DirectInput: Unacquire 成功"
    // at level 3.
    virtual void Unacquire();

    // Whether GetKeyboardData adds repeats (on after construction). Any thread.
    virtual void SetKeyRepeat(bool on);

    // The keyboard records since the last read (at most bufferSize), with the repeat pairs of the
    // keys held long enough behind them; `count` is how many. The buffer belongs to the part and is
    // overwritten by the next read: the caller copies what it keeps. A failed read re-acquires
    // and reads once more; when that fails too, count is 0.
    virtual platform::KeyEvent* GetKeyboardData(int32_t& count);

    // The mouse records since the last read (same layout; see platform/qt/InputDevice.h). A read
    // that finds the device taken away re-acquires and reads once more; count is 0 on failure.
    virtual platform::KeyEvent* GetMouseData(int32_t& count);

    // Registers the observer the input thread calls (null removes it). The input thread starts in
    // Create only when an observer is set by then. Any thread.
    virtual void SetKeyboardObserver(KeyboardObserver* observer);
    virtual void SetMouseObserver(MouseObserver* observer);

    // Creates the input system and both devices with their buffers, reads the repeat settings and
    // starts the input thread when an observer is set. Throws DirectX::init_error (common message
    // 125) for a device that cannot be set up.
    virtual void Create();

    // Removes the observers, stops the input thread, frees the buffers, unacquires and releases
    // the devices; does nothing on a part never created.
    virtual void Destroy();

    // True for the three lock keys: Caps Lock 0x3A, Kana 0x70 and Kanji 0x94.
    virtual bool IsLockKey(int32_t key);

    // Body of the input thread: calls the observers every 16 ms until the stop event is set. An
    // exception out of an observer ends it: the timer resolution is given back, the text logged at
    // level 1 and the window asked to close.
    virtual void InputThread();

protected:
    // Records each device buffers and each read returns at most; copied by Init.
    int32_t bufferSize = 0;
    // Observers as the input thread reads them on every pass.
    std::atomic<KeyboardObserver*> keyboardObserver{nullptr};
    std::atomic<MouseObserver*> mouseObserver{nullptr};

    // Where the repeat settings come from: null for the desktop's (the X server's). Not owned;
    // set before Create.
    platform::KeyboardRepeatSource* keyboardRepeatSource = nullptr;

    // The user's keyboard delay (0 to 3: 250 to 1000 ms) and speed (0 to 31: a repeat every 500
    // down to 33 ms), read by Create. Until then, and when they cannot be read, 1 and 31: the
    // usual desktop repeat (500 ms, then about 30 a second).
    int32_t keyboardDelay = 1;
    int32_t keyboardSpeed = 31;

    // Null until created and after Destroy.
    std::unique_ptr<platform::InputSystem> directInput;
    std::unique_ptr<platform::InputDevice> keyboard;
    std::unique_ptr<platform::InputDevice> mouse;

private:
    struct HeldKey {
        bool repeating = false;
        uint32_t since = 0; // clock time of the press or of the last repeat pair
    };

    void ReadKeyRepeat();
    void AddRepeats(uint32_t& count);
    // Creates the keyboard or the mouse device with its data format, cooperative level and buffer
    // of `records` records; the names complete the calls' names in the failure texts. Throws
    // init_error (125).
    void CreateInputDevice(platform::InputDevice::Kind kind, std::unique_ptr<platform::InputDevice>& device,
                           uint32_t records, const std::u16string& deviceName,
                           const std::u16string& formatName, const std::u16string& levelName);

    std::vector<platform::KeyEvent> keyboardBuffer_;
    std::vector<platform::KeyEvent> mouseBuffer_;
    std::unique_ptr<platform::Event> stopEvent_;
    std::atomic<bool> keyRepeat_{true};
    // Keys down, by scan code in ascending order; changed by reads, emptied by Unacquire.
    std::mutex heldKeysLock_;
    std::map<uint32_t, HeldKey> heldKeys_;
    platform::Thread inputThread_;
    bool inputThreadStarted_ = false;
};
