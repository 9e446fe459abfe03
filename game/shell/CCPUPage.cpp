// The settings sheet's page "CPU対戦": the computer opponent of single play.
#include "game/shell/CCPUPage.h"

#include "game/shell/CRulePage.h"
#include "game/shell/DataExchange.h"
#include "game/shell/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Edits the computer opponent's switch, speed and input method, held in members that the sheet
// fills beforehand and reads afterwards. Clicks on the boxes and the combo write their members
// directly, while DoDataExchange moves the whole set between controls and members. The method
// comes from the combo, or from the rule page while sameMethod is set; RuleMethod fetches that
// choice and SetMethod puts it into both member and combo.
CCPUPage::CCPUPage(QWidget* parent) : ConfigPage(kTemplateId, QStringLiteral("CPU対戦"), parent) {
    cpuBox_ = Named<QCheckBox>("1103", this, QStringLiteral("CPU対戦(&C)"));
    speedEdit_ = Named<QLineEdit>("1104", this);
    speedEdit_->setFixedWidth(80);
    speedLabel_ = BuddyLabel(QStringLiteral("速度(&S)"), speedEdit_, this, "1105");
    methodCombo_ = Named<QComboBox>("1046", this);
    methodCombo_->setMinimumWidth(140);
    methodLabel_ = BuddyLabel(QStringLiteral("入力方法(&I)"), methodCombo_, this, "1108");
    sameBox_ = Named<QCheckBox>("1112", this, QStringLiteral("プレイヤーの入力方式と合わせる"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(cpuBox_, 0, 0, 1, 3);
    grid->addWidget(speedLabel_, 1, 0);
    grid->addWidget(speedEdit_, 1, 1, Qt::AlignLeft);
    grid->addWidget(methodLabel_, 2, 0);
    grid->addWidget(methodCombo_, 2, 1);
    grid->addWidget(sameBox_, 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnMinimumWidth(0, 90);

    // The boxes' members follow at once: the rule page reads the same-method member when the
    // player's method changes.
    connect(cpuBox_, &QCheckBox::clicked, this, [this](bool checked) {
        Guarded([&] {
            cpuOn = checked ? 1 : 0;
            UpdateControls();
        });
    });
    connect(sameBox_, &QCheckBox::clicked, this, [this](bool checked) {
        Guarded([&] {
            sameMethod = checked ? 1 : 0;
            UpdateControls();
            if (checked) {
                SetMethod(RuleMethod());
            }
        });
    });
    // activated reports only the user's choices, so setCurrentIndex in SetMethod does not come
    // back here.
    connect(methodCombo_, &QComboBox::activated, this, [this](int index) { method = index; });
}

int CCPUPage::RuleMethod() const {
    return rulePage != nullptr ? rulePage->inputMethodId : method;
}

void CCPUPage::DoDataExchange(DataExchange& dx) {
    dx.Check(cpuBox_, cpuOn);
    dx.Text(speedEdit_, speed, kMinSpeed, kMaxSpeed);
    dx.ComboIndex(methodCombo_, method);
    dx.Check(sameBox_, sameMethod);
}

void CCPUPage::UpdateControls() {
    if (!allowed) {
        for (QWidget* control : std::initializer_list<QWidget*>{cpuBox_, speedEdit_, speedLabel_,
                                                                methodCombo_, methodLabel_, sameBox_}) {
            control->setEnabled(false);
        }
        // Going on would enable cpuBox_ again.
        return;
    }
    cpuBox_->setEnabled(true);
    // Read from the box, not from cpuOn, so the controls must hold the members' values before this
    // runs.
    const bool on = cpuBox_->isChecked();
    speedLabel_->setEnabled(on);
    speedEdit_->setEnabled(on);
    sameBox_->setEnabled(on);
    methodLabel_->setEnabled(on && !sameBox_->isChecked());
    methodCombo_->setEnabled(on && !sameBox_->isChecked());
}

void CCPUPage::OnInitDialog() {
    ConfigPage::OnInitDialog();
    UpdateControls();
    FillMethodNames(methodCombo_);
    // The names must be in the combo first, because SetMethod selects nothing when the id is not
    // below the row count.
    SetMethod(sameMethod != 0 ? RuleMethod() : method);
}

void CCPUPage::OnSetActive() {
    // The rule page's method may have changed while this page was hidden.
    if (sameMethod != 0) {
        SetMethod(RuleMethod());
    }
    UpdateData(false);
    UpdateControls();
}

void CCPUPage::SetMethod(int id) {
    method = id;
    // With 3 rows, id 2 selects the last one and id 3 clears the selection, though method still
    // becomes 3.
    methodCombo_->setCurrentIndex(id >= 0 && id < methodCombo_->count() ? id : -1);
}

void CCPUPage::OnOK() {
    method = sameMethod != 0 ? RuleMethod() : methodCombo_->currentIndex();
}
