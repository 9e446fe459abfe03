// The option dialog "オプション": the user's status text, chat colour and password.
#include "lobby/ConfigDialog.h"

#include "lobby/ColorRef.h"
#include "lobby/GameProfile.h"
#include "lobby/UiText.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user edit a status text, a chat colour and a new password. The caller fills the public
// fields before the dialog opens, OnInitDialog copies them to the controls, and OnOK copies
// status, password and check box back. The colour takes another path: ChooseColour writes it to
// its field at once and the button is repainted from there, so a caller should use the fields only
// after the dialog was accepted.
CConfigDialog::CConfigDialog(QWidget* parent) : CLobbyDialog(parent) {
    setWindowTitle(UiText(u"オプション", u"Option"));
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("1012"));
    status_->setEditable(true);
    status_->setInsertPolicy(QComboBox::NoInsert);
    // An editable list has a line edit only once setEditable(true) has run, so the limit has to be
    // set after it.
    status_->lineEdit()->setMaxLength(kMaxStatusLength);
    status_->setMinimumContentsLength(20);
    changePassword_ = new QCheckBox(UiText(u"パスワードを変更する(&P)", u"Change the &password"), this);
    changePassword_->setObjectName(QStringLiteral("1019"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("1002"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(kMaxPasswordLength);
    colour_ = new QPushButton(this);
    colour_->setObjectName(QStringLiteral("1006"));
    colour_->setMinimumSize(64, 24);
    colour_->setAutoDefault(false);
    auto* game = new QPushButton(UiText(u"ゲーム情報設定(&G)", u"Configure &game information"), this);
    game->setObjectName(QStringLiteral("1059"));
    game->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(UiText(u"状態(&S):", u"&Status:"), status_);
    form->addRow(UiText(u"文字色(&C):", u"&Colour:"), colour_);
    form->addRow(changePassword_);
    form->addRow(UiText(u"新しいパスワード(&N):", u"&New password:"), password_);
    form->addRow(game);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeButtons(UiText(u"OK", u"OK"), UiText(u"キャンセル", u"Cancel")));

    connect(changePassword_, &QCheckBox::toggled, this, &CConfigDialog::UpdateEnabling);
    connect(colour_, &QPushButton::clicked, this, &CConfigDialog::ChooseColour);
    // The profile is looked up at the click, not here, so the caller may set it after the dialog
    // is constructed.
    connect(game, &QPushButton::clicked, this, [this] {
        if (profile != nullptr) {
            profile->Customize();
        }
    });
}

void CConfigDialog::OnInitDialog() {
    status_->clear();
    for (const auto& [japanese, english] :
         {std::pair{u"退席中", u"Away"}, std::pair{u"食事中", u"Out to lunch"},
          std::pair{u"お風呂", u"Taking a bath"}}) {
        status_->addItem(UiText(japanese, english));
    }
    // This has to follow the filling: adding the first entry to an empty list selects it, which
    // would leave "Away" in the field in place of the user's status.
    status_->setEditText(QString::fromStdU16String(status));
    password_->setText(QString::fromStdU16String(password));
    changePassword_->setChecked(changePassword);
    ShowColour();
    // Setting the check box emits toggled only when its state changes. With changePassword false
    // nothing is emitted, so the password field is brought into line here.
    UpdateEnabling();
}

bool CConfigDialog::OnOK() {
    // For an editable list currentText is what stands in the edit field, so a typed status is
    // taken as well as a picked one.
    status = status_->currentText().toStdU16String();
    password = password_->text().toStdU16String();
    changePassword = changePassword_->isChecked();
    return true;
}

void CConfigDialog::UpdateEnabling() {
    password_->setEnabled(changePassword_->isChecked());
}

void CConfigDialog::ChooseColour() {
    const QColor chosen =
        QColorDialog::getColor(ColorRef::ToQColor(colour), this, UiText(u"色の設定", u"Color"));
    // Cancelling gives an invalid colour and the old one stays. Pure red comes back as 0x0000FF
    // and is kept; white comes back as 0xFFFFFF and is stored as 0, black.
    if (chosen.isValid()) {
        colour = ChosenColour(ColorRef::FromQColor(chosen));
    }
    ShowColour();
}

void CConfigDialog::ShowColour() {
    // The button is all colour, as the user's lines will be.
    colour_->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid palette(dark); }")
            .arg(ColorRef::ToQColor(colour).name()));
}
