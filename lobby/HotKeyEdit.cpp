// The hot key control of the General page: one key with its modifiers, typed into it.
#include "lobby/HotKeyEdit.h"

#include "lobby/BossKeyMap.h"
#include "lobby/UiText.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

// Turns key presses in a read-only line edit into one kept combination: a virtual-key code,
// modifier bits and an unmapped flag, from which Show rebuilds the text. keyPressEvent translates
// the Qt event with the helpers below, SetHotKey loads a given value, and both finish in Show.
// While modifiers alone are held, the text runs ahead of the kept fields, and keyReleaseEvent puts
// it back. A nonzero code and the unmapped flag are not set together.
int EditModifiers(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ShiftModifier) ? BossKeyMap::kEditShift : 0) |
           ((modifiers & Qt::ControlModifier) ? BossKeyMap::kEditControl : 0) |
           ((modifiers & Qt::AltModifier) ? BossKeyMap::kEditAlt : 0);
}

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// The key's virtual-key code. On X11 the key's unshifted keysym decides (Shift+1 is the 1 key,
// not "!"); elsewhere Qt's key.
std::optional<int> VirtualKeyOf(const QKeyEvent& event) {
    // Null where Qt does not run on X11. A scan code of 0 means the event carries no native key,
    // as with synthesized events; Qt's key decides then too.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->display() != nullptr && event.nativeScanCode() != 0) {
        const KeySym keysym =
            XkbKeycodeToKeysym(x11->display(), static_cast<KeyCode>(event.nativeScanCode()), 0, 0);
        if (const auto key = BossKeyMap::VirtualKeyOfKeysym(keysym)) {
            return key;
        }
    }
    // Also reached when the keysym has no entry in the map.
    return BossKeyMap::VirtualKeyOfQtKey(event.key());
}

} // namespace

CHotKeyEdit::CHotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    Show();
}

void CHotKeyEdit::SetHotKey(int virtualKey, int modifiers) {
    // A code that the map cannot turn back into a Qt key is stored as 0, because Show dereferences
    // that lookup without a test.
    virtualKey_ = BossKeyMap::QtKeyOfVirtualKey(virtualKey) ? virtualKey : 0;
    modifiers_ = modifiers & (BossKeyMap::kEditShift | BossKeyMap::kEditControl | BossKeyMap::kEditAlt);
    unmapped_ = false;
    Show();
}

void CHotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        QLineEdit::keyPressEvent(event); // moves the focus on
        return;
    }
    const int modifiers = EditModifiers(event->modifiers());
    if (IsModifierKey(key)) {
        // Only modifiers so far: shown while held, as the key is still to come.
        setText(QKeySequence(static_cast<int>(event->modifiers())).toString(QKeySequence::NativeText));
        return;
    }
    // Ctrl+Backspace does not clear: it goes on to the lookup below like other keys.
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && modifiers == 0) {
        SetHotKey(0, 0);
        return;
    }
    if (const auto virtualKey = VirtualKeyOf(*event)) {
        virtualKey_ = *virtualKey;
        unmapped_ = false;
    } else {
        // The unmapped key replaces the earlier one; its name is kept because Show has no code to
        // derive it from.
        virtualKey_ = 0;
        unmapped_ = true;
        unmappedName_ = QKeySequence(key).toString(QKeySequence::NativeText);
    }
    modifiers_ = modifiers;
    Show();
}

void CHotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
    if (IsModifierKey(event->key())) {
        Show(); // modifiers let go without a key: the kept combination shows again
    }
}

void CHotKeyEdit::Show() {
    if (virtualKey_ == 0 && !unmapped_) {
        setText(UiText(u"なし", u"None"));
        return;
    }
    Qt::KeyboardModifiers modifiers;
    if (modifiers_ & BossKeyMap::kEditControl) {
        modifiers |= Qt::ControlModifier;
    }
    if (modifiers_ & BossKeyMap::kEditAlt) {
        modifiers |= Qt::AltModifier;
    }
    if (modifiers_ & BossKeyMap::kEditShift) {
        modifiers |= Qt::ShiftModifier;
    }
    // A sequence of modifiers alone prints with its trailing separator, so the key name can follow
    // directly: bits 2 and 4 give "Ctrl+Alt+", then comes "B".
    const QString prefix = QKeySequence(static_cast<int>(modifiers)).toString(QKeySequence::NativeText);
    const QString name =
        unmapped_
            ? unmappedName_
            : QKeySequence(*BossKeyMap::QtKeyOfVirtualKey(virtualKey_)).toString(QKeySequence::NativeText);
    setText(prefix + name);
}
