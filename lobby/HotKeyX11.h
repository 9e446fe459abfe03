// The desktop-wide hide key on X11: a key grab on the root window and the key presses it brings.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

// Where the program runs on X11 (Qt's xcb platform), Register grabs one key with its modifiers on
// the screen's root window, so that the key reaches this program whichever window has the focus;
// the grab is made also with Caps Lock and Num Lock on, which would otherwise hide the key. A key
// that another program holds cannot be grabbed: Register returns false and nothing else happens.
// Elsewhere (Wayland, no display) nothing can be registered. User-interface thread only.
class HotKeyX11 final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // `pressed` runs on the user-interface thread at every press of the registered key.
    explicit HotKeyX11(std::function<void()> pressed);
    ~HotKeyX11() override;

    // Grabs the key of virtual-key code `virtualKey` with the settings' modifier bits `modifiers`
    // (BossKeyMap); true when the grab was made. An earlier grab must be released first.
    bool Register(int virtualKey, int modifiers);
    // Releases the grab; true when one was held.
    bool Unregister();
    bool IsRegistered() const { return keycode_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> pressed_;
    unsigned int keycode_ = 0;
    unsigned int modifiers_ = 0;
    unsigned int root_ = 0;
};
