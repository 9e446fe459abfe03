// The dialog "部屋に参加": the room to join and its password.
#include "lobby/RoomJoinDialog.h"

#include "lobby/UiText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Asks for the password of a room the caller has already chosen. OnInitDialog fills the controls
// from the public fields, and OnOK hands back only the password, since the name is a mere label.
CRoomJoinDialog::CRoomJoinDialog(QWidget* parent) : CLobbyDialog(parent) {
    setWindowTitle(UiText(u"部屋に参加", u"Join to the room"));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("1037"));
    // Room names are shown literally; by default a label would render text that looks like HTML as
    // markup.
    name_->setTextFormat(Qt::PlainText);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("1035"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(kMaxPasswordLength);
    auto* form = new QFormLayout;
    form->addRow(UiText(u"部屋名:", u"Room name:"), name_);
    form->addRow(UiText(u"パスワード(&W):", u"Pass&word:"), password_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeButtons(UiText(u"OK", u"OK"), UiText(u"キャンセル", u"Cancel")));
}

void CRoomJoinDialog::OnInitDialog() {
    name_->setText(QString::fromStdU16String(name));
    password_->setText(QString::fromStdU16String(password));
    password_->setEnabled(!noPassword);
}

bool CRoomJoinDialog::OnOK() {
    password = password_->text().toStdU16String();
    return true;
}
