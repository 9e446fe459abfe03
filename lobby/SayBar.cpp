// The say bar at the bottom of the lobby window: the edit box the user types into and the buttons
// of the frame's commands.
#include "lobby/SayBar.h"

#include "lobby/ColorRef.h"
#include "lobby/LobbyCommand.h"
#include "lobby/LobbyCommandTarget.h"
#include "lobby/LobbyConnect.h"
#include "lobby/UiText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

// Takes the user's chat input and offers the lobby's commands as buttons. Each button runs its
// command on the command target, and Enter in the edit box runs the same say command through the
// event filter. Every text change passes through LimitLength, which keeps the input within
// kMaxLength. The bar is built without a connection; Attach supplies it later, and until then
// UpdateColour does nothing.
CSayBar::CSayBar(LobbyCommandTarget& commands, QWidget* parent) : QWidget(parent), commands_(commands) {
    setObjectName(QStringLiteral("SayBar"));
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("1000"));
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setTabChangesFocus(true);
    edit_->installEventFilter(this);
    connect(edit_, &QPlainTextEdit::textChanged, this, &CSayBar::LimitLength);

    const struct {
        int id;
        const char16_t* japanese;
        const char16_t* english;
    } buttons[] = {
        {kCommandSay, u"発言(&S)", u"&Say"},
        {kCommandLogin, u"ログイン(&I)", u"Log&in"},
        {kCommandLogout, u"ログアウト(&O)", u"Log&Out"},
        {kCommandHost, u"ホスト(&H)", u"&Host"},
        {kCommandConnect, u"接続(&C)", u"&Connect"},
        {kCommandMembers, u"メンバ表示(&M)", u"&Members"},
        {kCommandCreateRoom, u"部屋作成(&R)", u"Create&Room"},
        {kCommandJoinRoom, u"部屋移動(&J)", u"&JoinRoom"},
    };
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    int index = 0;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(UiText(b.japanese, b.english), this);
        button->setObjectName(QString::number(b.id));
        button->setAutoDefault(false);
        // Focus by Tab only: clicking a button leaves the keyboard focus in the edit box, so the
        // user can go on typing.
        button->setFocusPolicy(Qt::TabFocus);
        // The id is copied so that the lambda holds a value; b refers to a local array that is
        // gone when the button is clicked.
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { commands_.RunCommand(id); });
        buttons_[b.id] = button;
        // Four buttons to a row: index 5, the member button, lands in row 1, column 1.
        grid->addWidget(button, index / 4, index % 4);
        ++index;
    }
    buttons_[kCommandSay]->setDefault(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(edit_, 1);
    layout->addLayout(grid);
    // Three lines of text, and never taller than the buttons need.
    edit_->setFixedHeight(edit_->fontMetrics().lineSpacing() * 3 + 12);
}

void CSayBar::Attach(LobbyConnect& connection) {
    connection_ = &connection;
    LimitLength();
    UpdateColour();
    edit_->setFocus();
}

bool CSayBar::IsEmpty() const {
    // Text of several lines is ruled out by the block count, without building the string. A lone
    // line break makes two blocks and therefore does not count as empty.
    return edit_->document()->blockCount() == 1 && edit_->toPlainText().isEmpty();
}

QPushButton* CSayBar::Button(int id) const {
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second;
}

void CSayBar::UpdateColour() {
    if (connection_ == nullptr) {
        return;
    }
    const QColor colour = ColorRef::ToQColor(connection_->GetColour());
    // The search is recursive, so it also reaches the inner widgets of the edit box. Setting all
    // three text roles spares a distinction between edit box and buttons.
    for (QWidget* control : findChildren<QWidget*>()) {
        QPalette palette = control->palette();
        // Enabled controls only: a disabled button keeps its greyed text, so it still looks
        // disabled.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Text, colour);
            palette.setColor(group, QPalette::ButtonText, colour);
            palette.setColor(group, QPalette::WindowText, colour);
        }
        control->setPalette(palette);
    }
}

bool CSayBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                edit_->textCursor().insertText(QStringLiteral("\n"));
            } else {
                commands_.RunCommand(kCommandSay);
            }
            // Reporting the key as handled keeps the edit box from inserting a line break of its
            // own after the command or the Shift case.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CSayBar::LimitLength() {
    // Removing text below emits textChanged and so calls this method again; the flag makes that
    // inner call return at once.
    if (limiting_) {
        return;
    }
    // characterCount() includes the final paragraph separator, so an empty document reports 1;
    // hence the subtraction. Each line break counts as one character.
    const qsizetype excess = edit_->document()->characterCount() - 1 - kMaxLength;
    if (excess <= 0) {
        return;
    }
    // What was just typed or pasted sits before the cursor: that is what goes.
    limiting_ = true;
    QTextCursor cursor = edit_->textCursor();
    const int end = cursor.position();
    // With the cursor at 10 and an excess of 3, characters 7 to 9 go. With the cursor at 2 and an
    // excess of 5 the start is clamped to 0, only two characters go, and the remaining three are
    // cut from the end below.
    cursor.setPosition(std::max(0, end - static_cast<int>(excess)), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    edit_->setTextCursor(cursor);
    const qsizetype still = edit_->document()->characterCount() - 1 - kMaxLength;
    if (still > 0) { // the cursor was not behind the inserted text: cut the end
        QTextCursor tail(edit_->document());
        tail.movePosition(QTextCursor::End);
        tail.setPosition(tail.position() - static_cast<int>(still), QTextCursor::KeepAnchor);
        tail.removeSelectedText();
    }
    limiting_ = false;
}
