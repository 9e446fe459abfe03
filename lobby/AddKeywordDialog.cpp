// The dialog "キーワードの追加" that asks for an alert keyword.
#include "lobby/AddKeywordDialog.h"

#include "lobby/UiText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Asks for one keyword in a line edit of limited length, moving `keyword` into the field in
// OnInitDialog and back out in OnOK.
CAddKeywordDialog::CAddKeywordDialog(QWidget* parent) : CLobbyDialog(parent) {
    setWindowTitle(UiText(u"キーワードの追加", u"Add Keywords"));
    keyword_ = new QLineEdit(this);
    keyword_->setObjectName(QStringLiteral("1021"));
    // The limit counts UTF-16 units, so a character outside the basic plane uses two; a longer
    // preset text is cut to 12 as well.
    keyword_->setMaxLength(kMaxKeywordLength);
    auto* form = new QFormLayout;
    form->addRow(UiText(u"キーワード(&K):", u"&Keyword:"), keyword_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeButtons(UiText(u"OK", u"OK"), UiText(u"キャンセル", u"Cancel")));
}

void CAddKeywordDialog::OnInitDialog() {
    keyword_->setText(QString::fromStdU16String(keyword));
}

bool CAddKeywordDialog::OnOK() {
    keyword = keyword_->text().toStdU16String();
    return true;
}
