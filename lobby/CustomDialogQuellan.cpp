// The typing game's level dialog "設定 - Quellan": which input method's level the lobby shows.
#include "lobby/CustomDialogQuellan.h"

#include "lobby/ComboSearch.h"
#include "lobby/UiText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Lets the user choose between showing the highest level and the level of one named input method.
// The caller sets radioChoice, names and chosenName, OnInitDialog loads them, and OnOK writes the
// radio choice and the list's text back.
CCustomDialogQuellan::CCustomDialogQuellan(QWidget* parent) : CLobbyDialog(parent) {
    setWindowTitle(UiText(u"設定 - Quellan", u"Configure - Quellan"));
    auto* group = new QGroupBox(UiText(u"レベル表示", u"Level"), this);
    best_ = new QRadioButton(UiText(u"レベルが最も高い入力方式(&M)", u"Displays the &highest level"), group);
    best_->setObjectName(QStringLiteral("1055"));
    chosen_ = new QRadioButton(UiText(u"以下の入力方式(&S)", u"Displays the level of"), group);
    chosen_->setObjectName(QStringLiteral("1056"));
    list_ = new QComboBox(group);
    list_->setObjectName(QStringLiteral("1006"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(best_);
    groupLayout->addWidget(chosen_);
    groupLayout->addWidget(list_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(MakeButtons(UiText(u"OK", u"OK"), UiText(u"キャンセル", u"Calcel")));
    // The signal is clicked, not toggled, because OnInitDialog checks a button in code: toggled
    // would then run RadioClicked and could disable the list as the dialog opens.
    connect(best_, &QRadioButton::clicked, this, &CCustomDialogQuellan::RadioClicked);
    connect(chosen_, &QRadioButton::clicked, this, &CCustomDialogQuellan::RadioClicked);
}

void CCustomDialogQuellan::OnInitDialog() {
    (radioChoice == 0 ? best_ : chosen_)->setChecked(true);
    list_->clear();
    for (const std::u16string& name : names) {
        list_->addItem(QString::fromStdU16String(name));
    }
    // The 0 makes the search begin after the first entry: three entries are tried in the order 1,
    // 2, 0. Without a match the index is -1, which leaves nothing selected.
    list_->setCurrentIndex(ComboSearch::FindPrefix(*list_, QString::fromStdU16String(chosenName), 0));
    list_->setEnabled(true);
}

bool CCustomDialogQuellan::OnOK() {
    radioChoice = chosen_->isChecked() ? 1 : 0;
    chosenName = list_->currentText().toStdU16String();
    return true;
}

void CCustomDialogQuellan::RadioClicked() {
    list_->setEnabled(chosen_->isChecked());
}
