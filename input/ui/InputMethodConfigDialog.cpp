// The keyboard-language dialog of the romaji methods' settings.
#include "input/ui/InputMethodConfigDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Lets the user pick one of two languages by radio button. DoModal copies `language` into the
// button group and runs the dialog; accept copies the checked id back before the dialog closes,
// while a cancel leaves `language` as it was. The ids given to the group are the index values
// themselves, so no translation is needed in either direction.
CInputMethodConfigDialog::CInputMethodConfigDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("設定"));
    auto* layout = new QVBoxLayout(this);

    auto* box = new QGroupBox(QStringLiteral("言語"), this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* japanese = new QRadioButton(QStringLiteral("日本語"), box);
    japanese->setObjectName(QStringLiteral("1124"));
    auto* english = new QRadioButton(QStringLiteral("英語"), box);
    english->setObjectName(QStringLiteral("1125"));
    boxLayout->addWidget(japanese);
    boxLayout->addWidget(english);
    group_ = new QButtonGroup(this);
    group_->addButton(japanese, 0);
    group_->addButton(english, 1);
    layout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // accept is virtual, so this connection reaches the override below, which stores the choice.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CInputMethodConfigDialog::DoModal() {
    // Members into controls: the button of the index, or none.
    group_->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off
    // during this loop; otherwise an index without a button would leave an earlier choice showing.
    for (QAbstractButton* button : group_->buttons()) {
        button->setChecked(group_->id(button) == language);
    }
    group_->setExclusive(true);
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CInputMethodConfigDialog::accept() {
    language = group_->checkedId();
    QDialog::accept();
}
