// The keyboard and mouse part of an application: buffered records, key repeat, the input thread.
#pragma once

#include "common/framework/DirectX.h"

#include <atomic>
#include <cstdint>

// The keyboard and mouse of one window. Init stores the buffer size and creates the devices
// through Create; Release destroys them (and ends the input thread) through Destroy; both call
// through the table so that an override runs. Init, Release, Acquire and the observer setters run
// on the user-interface thread.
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

    DirectInput() = default;
    ~DirectInput() override = default;

    // Logs "DirectInput: DirectInput 初期化開始", stores bufferSize from the DirectInputConfig,
    // calls Create, logs "DirectInput: DirectInput 初期化終了". Throws what Create throws.
    void Init(const DirectXConfig& config) override;

    // Logs "DirectInput: DirectInput 解放開始", calls Destroy, logs "DirectInput: DirectInput 解放終了".
    void Release() override;

    // Takes the keyboard and the mouse for the window (each if it exists); logs
    // "DirectInput: Acquire 成功" at level 3.
    virtual void Acquire();

    // Registers the observer the input thread calls (null removes it). The input thread starts in
    // Create only when an observer is set by then. Any thread.
    virtual void SetKeyboardObserver(KeyboardObserver* observer);
    virtual void SetMouseObserver(MouseObserver* observer);

    // Creates the devices and their buffers, reads the repeat settings and starts the input thread
    // when an observer is set. Throws DirectX::init_error.
    virtual void Create();

    // Stops the input thread and releases the devices; does nothing on a part never created.
    virtual void Destroy();

protected:
    // Records each device buffers and each read returns at most; copied by Init.
    int32_t bufferSize = 0;
    // Observers as the input thread reads them on every pass.
    std::atomic<KeyboardObserver*> keyboardObserver{nullptr};
    std::atomic<MouseObserver*> mouseObserver{nullptr};
};
