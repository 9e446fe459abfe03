// The dialog that asks for a replay file's new name.
#include "replay_viewer/CRenameDialog.h"

#include "common/foundation/SystemPath.h"
#include "replay_viewer/OlvaneCommands.h"
#include "replay_viewer/OlvaneMessage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// QLineEdit counts this limit in UTF-16 code units, so a character that needs a surrogate pair
// uses up two of the 255.
constexpr int kNameLimit = 255;

// lstat looks at the entry itself and does not follow it, so a symbolic link whose target is gone
// still counts as existing.
bool Exists(const std::u16string& path) {
    struct stat info {};
    return ::lstat(ToSystemPath(path).c_str(), &info) == 0;
}

} // namespace

CRenameDialog::CRenameDialog(std::u16string folder, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)) {
    setObjectName(QString::number(OlvaneCommands::kRenameDialog));
    setWindowTitle(QStringLiteral("名前の変更"));

    newEdit_ = new QLineEdit(this);
    newEdit_->setObjectName(QString::number(OlvaneCommands::kRenameNewName));
    newEdit_->setMaxLength(kNameLimit);
    oldEdit_ = new QLineEdit(this);
    oldEdit_->setObjectName(QString::number(OlvaneCommands::kRenameOldName));
    oldEdit_->setMaxLength(kNameLimit);
    oldEdit_->setReadOnly(true);
    auto* newLabel = new QLabel(QStringLiteral("変更するファイル名(&D)"), this);
    // The buddy is what makes the "&" in the label work: Alt+D moves the focus to the new name,
    // Alt+S to the old one.
    newLabel->setBuddy(newEdit_);
    auto* oldLabel = new QLabel(QStringLiteral("元のファイル名(&S)"), this);
    oldLabel->setBuddy(oldEdit_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    // Connected to OnOK and not to accept, so the dialog can close with OK only through the checks
    // there.
    connect(ok, &QPushButton::clicked, this, &CRenameDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(newLabel, newEdit_);
    fields->addRow(oldLabel, oldEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    resize(420, sizeHint().height());
}

// Copies the public names into the edits at each call, so they must be set beforehand. Esc and the
// window's close button end exec without Accepted and therefore give 2, like Cancel.
int CRenameDialog::DoModal() {
    newEdit_->setText(QString::fromStdU16String(newName));
    oldEdit_->setText(QString::fromStdU16String(oldName));
    newEdit_->selectAll();
    newEdit_->setFocus();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CRenameDialog::OnOK() {
    // Both members are overwritten before the checks, so after a refused name and then Cancel
    // newName holds the refused text. The result of DoModal, not newName, tells whether to rename.
    newName = newEdit_->text().toStdU16String();
    oldName = oldEdit_->text().toStdU16String();
    if (newName.find_first_of(kRefusedCharacters) != std::u16string::npos) {
        ShowOlvaneMessage(this, kRefusedCharactersText);
        return;
    }
    if (newName.empty()) {
        ShowOlvaneMessage(this, kEmptyNameText);
        return;
    }
    // An unchanged name skips the lookup, which would otherwise find the file itself and refuse
    // it.
    if (newName != oldName && Exists(folder_ + newName)) {
        ShowOlvaneMessage(this, u"'" + newName + u"' " + kExistingNameText);
        return;
    }
    accept();
}
