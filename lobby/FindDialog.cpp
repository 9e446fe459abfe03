// The chat view's find dialog: finds the next or previous place of a text in the chat.
#include "lobby/FindDialog.h"

#include "lobby/UiText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

// Searches a text view for a typed text, up or down. The button's handler calls FindNext, which
// reads the controls afresh, searches from the view's cursor and moves that cursor to the match;
// the cursor is thus the only memory of where the search stands. The view is held by reference and
// has to outlive the dialog.
CFindDialog::CFindDialog(QTextEdit& view, QWidget* parent) : QDialog(parent), view_(view) {
    setWindowTitle(UiText(u"検索", u"Find"));
    auto* label = new QLabel(UiText(u"検索する文字列(&N):", u"Fi&nd what:"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("1152"));
    label->setBuddy(text_);
    matchCase_ = new QCheckBox(UiText(u"大文字と小文字を区別する(&C)", u"Match &case"), this);
    auto* direction = new QGroupBox(UiText(u"検索する方向", u"Direction"), this);
    up_ = new QRadioButton(UiText(u"上へ(&U)", u"&Up"), direction);
    auto* down = new QRadioButton(UiText(u"下へ(&D)", u"&Down"), direction);
    // Buttons with the same parent exclude each other, so up_ alone tells the direction and this
    // one needs no field.
    down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down);

    findNext_ = new QPushButton(UiText(u"次を検索(&F)", u"&Find Next"), this);
    findNext_->setDefault(true);
    // No textChanged comes for the initially empty field, so the button has to start disabled.
    findNext_->setEnabled(false);
    auto* cancel = new QPushButton(UiText(u"キャンセル", u"Cancel"), this);
    connect(text_, &QLineEdit::textChanged, this,
            [this] { findNext_->setEnabled(!text_->text().isEmpty()); });
    connect(findNext_, &QPushButton::clicked, this, [this] {
        if (!FindNext()) {
            QMessageBox::information(this, windowTitle(),
                                     UiText(u"「", u"Cannot find \"") + text_->text() +
                                         UiText(u"」が見つかりません。", u"\"."));
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(text_, 0, 1);
    layout->addWidget(findNext_, 0, 2);
    layout->addWidget(matchCase_, 1, 0, 1, 2);
    layout->addWidget(cancel, 1, 2);
    layout->addWidget(direction, 2, 0, 1, 2);
}

bool CFindDialog::FindNext() {
    QTextDocument::FindFlags flags;
    if (matchCase_->isChecked()) {
        flags |= QTextDocument::FindCaseSensitively;
    }
    if (up_->isChecked()) {
        flags |= QTextDocument::FindBackward;
    }
    // Qt starts behind the cursor's selection, or before it when searching backward, so repeated
    // calls move on. In "abcabc" with the cursor at the start, "abc" is found at 0, then at 3,
    // then not at all: the search does not wrap round.
    const QTextCursor found = view_.document()->find(text_->text(), view_.textCursor(), flags);
    if (found.isNull()) {
        return false;
    }
    // The found cursor has the match selected. Setting it both highlights the match and gives the
    // next search its starting point.
    view_.setTextCursor(found);
    view_.ensureCursorVisible();
    return true;
}
