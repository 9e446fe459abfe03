// The dialog "部屋の作成": a new room's name, entry message and password.
#include "lobby/RoomCreateDialog.h"

#include "lobby/UiText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Collects the name, entry message and optional password of a new room. The public fields carry
// the data: OnInitDialog copies them into the controls and OnOK copies the controls back, so the
// caller fills them before the dialog runs and reads them afterwards. UpdateEnabling ties the OK
// button and the password box to the other inputs.
CRoomCreateDialog::CRoomCreateDialog(QWidget* parent) : CLobbyDialog(parent) {
    setWindowTitle(UiText(u"部屋の作成", u"Create a room"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1005"));
    name_->setMaxLength(kMaxNameLength);
    message_ = new QLineEdit(this);
    message_->setObjectName(QStringLiteral("1006"));
    message_->setMaxLength(kMaxMessageLength);
    usePassword_ = new QCheckBox(UiText(u"パスワードをかける(&P)", u"Use a &password"), this);
    usePassword_->setObjectName(QStringLiteral("1002"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("1035"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(kMaxPasswordLength);

    auto* form = new QFormLayout;
    form->addRow(UiText(u"部屋名(&N):", u"Room &name:"), name_);
    form->addRow(UiText(u"入室メッセージ(&M):", u"Entry &message:"), message_);
    form->addRow(usePassword_);
    form->addRow(UiText(u"パスワード(&W):", u"Pass&word:"), password_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeButtons(UiText(u"作成", u"&Create"), UiText(u"キャンセル", u"Cancel")));

    connect(name_, &QLineEdit::textChanged, this, &CRoomCreateDialog::UpdateEnabling);
    connect(usePassword_, &QCheckBox::toggled, this, &CRoomCreateDialog::UpdateEnabling);
}

void CRoomCreateDialog::OnInitDialog() {
    name_->setText(QString::fromStdU16String(name));
    message_->setText(QString::fromStdU16String(message));
    usePassword_->setChecked(usePassword);
    password_->setText(QString::fromStdU16String(password));
    // The explicit call is needed because the edit and the check box signal only real changes: an
    // empty name and an unchecked box set here would trigger nothing.
    UpdateEnabling();
}

bool CRoomCreateDialog::OnOK() {
    name = name_->text().toStdU16String();
    message = message_->text().toStdU16String();
    usePassword = usePassword_->isChecked();
    // The text is copied even when the check box is off, so usePassword decides whether it counts.
    password = password_->text().toStdU16String();
    return true;
}

void CRoomCreateDialog::UpdateEnabling() {
    OkButton()->setEnabled(!name_->text().isEmpty());
    password_->setEnabled(usePassword_->isChecked());
}
