// The base of the lobby's modal dialogs: members to controls when it opens, controls to members
// on OK, and DoModal's 1 for OK and 2 for Cancel.
#include "lobby/LobbyDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

int CLobbyDialog::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CLobbyDialog::accept() {
    if (OnOK()) {
        QDialog::accept();
    }
}

QDialogButtonBox* CLobbyDialog::MakeButtons(const QString& okText, const QString& cancelText) {
    auto* box = new QDialogButtonBox(this);
    ok_ = box->addButton(okText, QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    QPushButton* cancel = box->addButton(cancelText, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return box;
}
