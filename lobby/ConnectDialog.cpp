// The login dialog "接続": the lobby server, the handle and the password.
#include "lobby/ConnectDialog.h"

#include "lobby/ComboSearch.h"
#include "lobby/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a server, a handle and an optional password. The caller fills the public fields first;
// OnInitDialog turns them into the controls' contents and picks the remembered server, and OnOK
// writes the controls back. UpdateEnabling runs at each change of the handle or the check box and
// derives both enabled states from the controls alone.
CConnectDialog::CConnectDialog(QWidget* parent) : CLobbyDialog(parent) {
    setWindowTitle(UiText(u"接続", u"Connect"));
    server_ = new QComboBox(this);
    server_->setObjectName(QStringLiteral("1002"));
    server_->setEditable(true);
    server_->setInsertPolicy(QComboBox::NoInsert);
    server_->lineEdit()->setMaxLength(kMaxServerLength);
    server_->setMinimumContentsLength(28);
    handle_ = new QLineEdit(this);
    handle_->setObjectName(QStringLiteral("1005"));
    handle_->setMaxLength(kMaxHandleLength);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("1003"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(kMaxPasswordLength);
    usePassword_ = new QCheckBox(UiText(u"パスワードを送る(&P)", u"Send the &password"), this);
    usePassword_->setObjectName(QStringLiteral("1019"));

    auto* form = new QFormLayout;
    form->addRow(UiText(u"サーバ(&S):", u"&Server:"), server_);
    form->addRow(UiText(u"ハンドル(&H):", u"&Handle:"), handle_);
    form->addRow(usePassword_);
    form->addRow(UiText(u"パスワード(&W):", u"Pass&word:"), password_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeButtons(UiText(u"接続", u"Connect"), UiText(u"キャンセル", u"Cancel")));

    connect(usePassword_, &QCheckBox::toggled, this, &CConnectDialog::UpdateEnabling);
    connect(handle_, &QLineEdit::textChanged, this, &CConnectDialog::UpdateEnabling);
}

void CConnectDialog::OnInitDialog() {
    handle_->setText(QString::fromStdU16String(handle));
    password_->setText(QString::fromStdU16String(password));
    usePassword_->setChecked(usePassword);
    // The signals come only when a value really changes. An empty handle with the box off changes
    // nothing in the new dialog, so without this call OK would not be disabled.
    UpdateEnabling();
    server_->clear();
    for (const std::u16string& entry : serverEntries) {
        server_->addItem(QString::fromStdU16String(entry));
    }
    if (server_->count() > 0) {
        server_->setCurrentIndex(0);
    }
    // With no remembered server the first entry stays selected. Otherwise the search runs from the
    // top: "lobby" against "Main" and "Lobby2" selects index 1. Without a match the text is added
    // at the end, so the last choice can be offered even when the lookup gave no entries.
    if (!chosenServer.empty()) {
        const QString preset = QString::fromStdU16String(chosenServer);
        int index = ComboSearch::FindPrefix(*server_, preset);
        if (index < 0) {
            server_->addItem(preset);
            index = server_->count() - 1;
        }
        server_->setCurrentIndex(index);
    }
    handle_->setFocus();
}

bool CConnectDialog::OnOK() {
    chosenServer = server_->currentText().toStdU16String();
    handle = handle_->text().toStdU16String();
    // The password is handed back even with the box off; the caller has to look at usePassword
    // before using it.
    password = password_->text().toStdU16String();
    usePassword = usePassword_->isChecked();
    return true;
}

void CConnectDialog::UpdateEnabling() {
    password_->setEnabled(usePassword_->isChecked());
    OkButton()->setEnabled(!handle_->text().isEmpty());
}
