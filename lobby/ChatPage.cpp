// The "Chat Window" page of the Customize sheet: the chat font.
#include "lobby/ChatPage.h"

#include "common/foundation/StringHelper.h"
#include "lobby/UiText.h"

#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the page that shows a chat font and lets the user pick another. The caller sets the
// public font fields before the page is initialised; OnInitDialog shows them, ChangeFont offers
// them in Qt's font dialog, and TakeFont writes an accepted choice back to them. The fields hold
// the state and the two labels only mirror it, so a change to them needs a call of Show.
CChatPage::CChatPage(QWidget* parent) : CLobbyPage(UiText(u"チャットウィンドウ", u"Chat Window"), parent) {
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("1030"));
    name_->setTextFormat(Qt::PlainText);
    sizeText_ = new QLabel(this);
    sizeText_->setObjectName(QStringLiteral("1031"));
    auto* change = new QPushButton(UiText(u"設定(&C)", u"&Change"), this);
    change->setObjectName(QStringLiteral("1029"));
    change->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(UiText(u"フォント:", u"Font:"), name_);
    form->addRow(UiText(u"サイズ:", u"Size:"), sizeText_);
    form->addRow(change);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    connect(change, &QPushButton::clicked, this, &CChatPage::ChangeFont);
}

void CChatPage::OnInitDialog() {
    Show();
}

void CChatPage::TakeFont(const QFont& font) {
    fontName = font.family().toStdU16String();
    size = font.pointSize() > 0 ? font.pointSize() : static_cast<int>(font.pointSizeF());
    bold = font.weight() == QFont::Bold;
    italic = font.italic();
}

void CChatPage::ChangeFont() {
    QFont current(QString::fromStdU16String(fontName));
    // QFont needs a size above zero, and the field starts at 0, so the dialog then opens at 9
    // points. The field itself keeps its value unless the user accepts a font.
    current.setPointSize(size > 0 ? size : 9);
    current.setWeight(bold ? QFont::Bold : QFont::Normal);
    current.setItalic(italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current, this, UiText(u"フォント", u"Font"));
    if (ok) {
        TakeFont(chosen);
    }
    Show();
}

void CChatPage::Show() {
    name_->setText(QString::fromStdU16String(fontName));
    sizeText_->setText(QString::fromStdU16String(IntToString(size)));
}
