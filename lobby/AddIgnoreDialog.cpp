// The dialog "無視リストの追加" that asks for a handle to ignore.
#include "lobby/AddIgnoreDialog.h"

#include "lobby/UiText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Asks for one handle in a line edit: OnInitDialog puts `handle` into the field, so a value set
// beforehand is the starting text, and OnOK copies the field back.
CAddIgnoreDialog::CAddIgnoreDialog(QWidget* parent) : CLobbyDialog(parent) {
    setWindowTitle(UiText(u"無視リストの追加", u"Add to Ignore List"));
    handle_ = new QLineEdit(this);
    handle_->setObjectName(QStringLiteral("1052"));
    auto* form = new QFormLayout;
    form->addRow(UiText(u"ハンドル(&H):", u"&Handle:"), handle_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeButtons(UiText(u"OK", u"OK"), UiText(u"キャンセル", u"Cancel")));
}

void CAddIgnoreDialog::OnInitDialog() {
    handle_->setText(QString::fromStdU16String(handle));
}

bool CAddIgnoreDialog::OnOK() {
    // Taken as typed, without trimming; an empty field gives an empty handle.
    handle = handle_->text().toStdU16String();
    return true;
}
