// The dialog "カスタムルール" that edits a copy of a scoring rule.
#include "game/shell/CPointCustomDialog.h"

#include "game/shell/DataExchange.h"
#include "game/shell/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

namespace {

// Edits a scoring rule through int members that stand between the rule and the controls. DoModal
// copies the rule into them, fills the controls and runs the dialog. The default button resets the
// members and the controls but leaves the rule alone. Only accept writes to the rule, after the
// controls have passed their checks, so a cancelled dialog leaves it unchanged. Each time the
// controls are filled, UpdateEnable has to follow, since it reads the checked radio button.
QLineEdit* NumberEdit(const char* id, QWidget* parent) {
    auto* edit = Named<QLineEdit>(id, parent);
    edit->setFixedWidth(64);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The modes that have a radio button; DoModal and accept both test against this.
bool IsMode(int value) {
    return value == 0 || value == 1;
}

} // namespace

CPointCustomDialog::CPointCustomDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("カスタムルール"));
    auto* layout = new QVBoxLayout(this);

    auto* endBox = new QGroupBox(QStringLiteral("ゲームの終了条件"), this);
    auto* endRow = new QHBoxLayout(endBox);
    targetEdit_ = NumberEdit("1072", endBox);
    endRow->addWidget(new QLabel(QStringLiteral("得点が"), endBox));
    endRow->addWidget(targetEdit_);
    endRow->addWidget(new QLabel(QStringLiteral("点に達する"), endBox));
    endRow->addStretch();
    layout->addWidget(endBox);

    auto* winnerBox = new QGroupBox(QStringLiteral("勝敗の決定方法"), this);
    auto* winnerRow = new QHBoxLayout(winnerBox);
    winnerGroup_ = new QButtonGroup(this);
    // The numbers 0 and 1 given to the radio buttons are the mode values stored in the rule, so
    // they must not be renumbered.
    winnerRow->addWidget(
        NamedRadio("1053", QStringLiteral("トータルポイント(&T)"), winnerGroup_, 0, winnerBox));
    winnerRow->addWidget(NamedRadio("1054", QStringLiteral("対戦用点数(&P)"), winnerGroup_, 1, winnerBox));
    winnerRow->addStretch();
    layout->addWidget(winnerBox);

    auto* wordBox = new QGroupBox(QStringLiteral("1ワードごとの勝敗の決定方法"), this);
    auto* wordColumn = new QVBoxLayout(wordBox);
    perWordGroup_ = new QButtonGroup(this);
    wordColumn->addWidget(
        NamedRadio("1063", QStringLiteral("誰かが打ち切った時点で終了(&E)"), perWordGroup_, 0, wordBox));
    partialBox_ = Named<QCheckBox>("1066", wordBox, QStringLiteral("打ち切った割合に応じて点数を与える(&S)"));
    auto* partialRow = new QHBoxLayout;
    partialRow->addSpacing(24);
    partialRow->addWidget(partialBox_);
    wordColumn->addLayout(partialRow);
    wordColumn->addWidget(
        NamedRadio("1064", QStringLiteral("全員が打ち切るまで待つ(&W)"), perWordGroup_, 1, wordBox));
    layout->addWidget(wordBox);

    auto* middle = new QHBoxLayout;
    auto* missBox = new QGroupBox(QStringLiteral("ミス入力の扱い"), this);
    auto* missGrid = new QGridLayout(missBox);
    missEdit_ = NumberEdit("1010", missBox);
    bonusEdit_ = NumberEdit("1062", missBox);
    missGrid->addWidget(BuddyLabel(QStringLiteral("ミス入力時に減らされる得点(&M)"), missEdit_, missBox), 0,
                        0);
    missGrid->addWidget(missEdit_, 0, 1);
    missGrid->addWidget(BuddyLabel(QStringLiteral("ノーミスボーナス(&N)"), bonusEdit_, missBox), 1, 0);
    missGrid->addWidget(bonusEdit_, 1, 1);
    missGrid->setRowStretch(2, 1);
    middle->addWidget(missBox, 1);

    auto* placeBox = new QGroupBox(QStringLiteral("順位ごとの点数"), this);
    auto* placeGrid = new QGridLayout(placeBox);
    for (int i = 0; i < Rule::kPlaceCount; ++i) {
        // Runs from "1057" for i = 0 to "1060" for i = 3. The temporary string lives until the
        // call has returned.
        placeEdits_[i] = NumberEdit(std::to_string(1057 + i).c_str(), placeBox);
        // One arg call fills both markers: i = 0 gives "1着(&1)", so the place number is also the
        // shortcut key.
        const QString text = QStringLiteral("%1着(&%1)").arg(i + 1);
        placeGrid->addWidget(BuddyLabel(text, placeEdits_[i], placeBox), i, 0);
        placeGrid->addWidget(placeEdits_[i], i, 1);
    }
    middle->addWidget(placeBox);
    layout->addLayout(middle);

    auto* buttons = new QHBoxLayout;
    auto* defaults = Named<QPushButton>("1073", this, QStringLiteral("デフォルト(&D)"));
    // Keeps Enter from resetting the values while this button has the focus.
    defaults->setAutoDefault(false);
    buttons->addWidget(defaults);
    AddOkCancel(this, buttons);
    layout->addLayout(buttons);

    connect(defaults, &QPushButton::clicked, this, &CPointCustomDialog::OnDefault);
    connect(winnerGroup_, &QButtonGroup::idClicked, this, [this] { UpdateEnable(); });
    // idClicked comes from clicks, not from buttons checked by code, which is why DoModal and
    // OnDefault call UpdateEnable themselves.
    connect(perWordGroup_, &QButtonGroup::idClicked, this, [this] { UpdateEnable(); });
}

void CPointCustomDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(targetEdit_, target_, 1, kMaxTarget);
    dx.Radio(winnerGroup_, winnerMode_);
    dx.Radio(perWordGroup_, perWordMode_);
    dx.Check(partialBox_, partialPoints_);
    dx.Text(missEdit_, missPenalty_, 0, kMaxPoints);
    dx.Text(bonusEdit_, noMissBonus_, 0, kMaxPoints);
    // Disabled place fields take part too, so their points are range-checked and kept whatever the
    // per-word mode.
    for (int i = 0; i < Rule::kPlaceCount; ++i) {
        dx.Text(placeEdits_[i], places_[i], 0, kMaxPoints);
    }
}

bool CPointCustomDialog::UpdateData(bool save) {
    return DataExchange::Run(this, save, [this](DataExchange& dx) { DoDataExchange(dx); });
}

void CPointCustomDialog::UpdateEnable() {
    const int perWord = perWordGroup_->checkedId();
    // Partial points go with mode 0, where the first to finish ends the word.
    partialBox_->setEnabled(perWord == 0);
    // Starts at 1 because first place scores in both modes. Mode 0 locks places 2 to 4, and mode 1
    // opens them.
    for (int i = 1; i < Rule::kPlaceCount; ++i) {
        placeEdits_[i]->setEnabled(perWord == 1);
    }
}

int CPointCustomDialog::DoModal() {
    // A mode without a radio button is replaced in the copy only: a 5 shows as 0, becomes 0 in the
    // rule after OK and stays 5 after cancel.
    winnerMode_ = IsMode(rule.winnerMode) ? rule.winnerMode : 0;
    perWordMode_ = IsMode(rule.perWordMode) ? rule.perWordMode : 0;
    target_ = rule.targetScore;
    missPenalty_ = rule.missPenalty;
    noMissBonus_ = rule.noMissBonus;
    partialPoints_ = rule.partialPoints ? 1 : 0;
    for (int i = 0; i < Rule::kPlaceCount; ++i) {
        // Read through the getter, which gives 0 for a place the rule has no points for.
        places_[i] = rule.GetPlacePoints(i);
    }
    UpdateData(false);
    UpdateEnable();
    return exec() == QDialog::Accepted ? 1 : 2;
}

// The values wait in the members and controls until OK, so a cancel after this still leaves the
// caller's rule as it was.
void CPointCustomDialog::OnDefault() {
    missPenalty_ = 10;
    noMissBonus_ = 0;
    winnerMode_ = 0;
    places_[0] = 100;
    // Matches per-word mode 0 set below, under which these places are locked.
    for (int i = 1; i < Rule::kPlaceCount; ++i) {
        places_[i] = 0;
    }
    perWordMode_ = 0;
    partialPoints_ = 0;
    target_ = 3000;
    UpdateData(false);
    UpdateEnable();
}

void CPointCustomDialog::accept() {
    // A rejected value keeps the dialog open with the rule untouched, though some members may
    // already hold new input.
    if (!UpdateData(true)) {
        return;
    }
    // Should a group yield neither 0 nor 1, the rule keeps its own mode.
    if (IsMode(winnerMode_)) {
        rule.winnerMode = winnerMode_;
    }
    if (IsMode(perWordMode_)) {
        rule.perWordMode = perWordMode_;
    }
    rule.targetScore = target_;
    rule.missPenalty = missPenalty_;
    rule.noMissBonus = noMissBonus_;
    rule.partialPoints = partialPoints_ != 0;
    for (int i = 0; i < Rule::kPlaceCount; ++i) {
        rule.placePoints[i] = places_[i];
    }
    // Comes last, so the rule is complete by the time exec returns and the caller reads it.
    QDialog::accept();
}
