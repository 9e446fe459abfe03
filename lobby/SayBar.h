// The say bar at the bottom of the lobby window: the edit box the user types into and the buttons
// of the frame's commands.
#pragma once

#include <QWidget>

#include <map>

class LobbyCommandTarget;
class LobbyConnect;
class QPlainTextEdit;
class QPushButton;

// The edit box (object name "1000") takes at most kMaxLength characters. Enter without Shift runs
// the Say command (as a command without a control, so only while Say is enabled) and never adds a
// line break; Shift+Enter starts a new line. The buttons (object names 1001 Say, 32772 Login,
// 32773 Logout, 1002 Host, 1005 Connect, 1007 Members, 1003 Create room, 1004 Join room) run the
// frame's commands; the frame enables them. Once attached, the bar's controls show their text in
// the user's chat colour, so that the user types in the colour the line will have.
// User-interface thread only.
class CSayBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 1024;

    // `commands` (not owned) runs the buttons' and Enter's commands.
    explicit CSayBar(LobbyCommandTarget& commands, QWidget* parent = nullptr);

    // Keeps the connection (for the colour), limits the edit box and puts the focus into it.
    void Attach(LobbyConnect& connection);
    // True when the edit box holds exactly one line and that line is empty (a box holding only
    // line breaks is not empty).
    bool IsEmpty() const;
    // Shows the controls' text in the connection's current colour (after a colour change).
    void UpdateColour();

    QPlainTextEdit& Edit() const { return *edit_; }
    // The button of a command id; null for an id the bar does not carry.
    QPushButton* Button(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LimitLength();

    LobbyCommandTarget& commands_;
    LobbyConnect* connection_ = nullptr;
    QPlainTextEdit* edit_;
    std::map<int, QPushButton*> buttons_;
    bool limiting_ = false;
};
