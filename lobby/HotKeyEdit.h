// The hot key control of the General page: one key with its modifiers, typed into it.
#pragma once

#include <QLineEdit>

// Pressing a key while the control has the focus takes it, with the Shift, Ctrl and Alt held at
// that moment; the control shows the combination ("Ctrl + Alt + B"). Backspace or Delete alone
// clears it. The key is kept as a virtual-key code (BossKeyMap); a key without one is kept as
// unmapped, so that the page can refuse it. Modifier bits are the control's own: Shift 1,
// Control 2, Alt 4. User-interface thread only.
class CHotKeyEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit CHotKeyEdit(QWidget* parent = nullptr);

    // Sets the key (0: none) and the control's modifier bits.
    void SetHotKey(int virtualKey, int modifiers);
    // The virtual-key code, 0 for none or for an unmapped key.
    int VirtualKey() const { return virtualKey_; }
    int Modifiers() const { return modifiers_; }
    // A key was typed that has no virtual-key code.
    bool IsUnmapped() const { return unmapped_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Show();

    int virtualKey_ = 0;
    int modifiers_ = 0;
    bool unmapped_ = false;
    QString unmappedName_;
};
