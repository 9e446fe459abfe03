// The settings sheet's page "リプレイ": recording replays and playing them back.
#include "game/shell/CReplayPage.h"

#include "game/shell/DataExchange.h"
#include "game/shell/SpinButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kReplayFilter[] = u"Replay Files(*.qp)\0*.qp\0\0";

} // namespace

CReplayPage::CReplayPage(QWidget* parent) : ConfigPage(kTemplateId, QStringLiteral("リプレイ"), parent) {
    fileEdit_ = new QLineEdit(this);
    fileEdit_->setObjectName(QStringLiteral("1049"));
    browseButton_ = new QPushButton(QStringLiteral("..."), this);
    browseButton_->setObjectName(QStringLiteral("1036"));
    browseButton_->setFixedWidth(32);
    saveBox_ = new QCheckBox(QStringLiteral("リプレイデータを保存する(&S)"), this);
    saveBox_->setObjectName(QStringLiteral("1037"));
    timeStampBox_ = new QCheckBox(QStringLiteral("ファイル名に時間を追加する(&D)"), this);
    timeStampBox_->setObjectName(QStringLiteral("1093"));

    auto* playBox = new QGroupBox(QStringLiteral("再生時の設定"), this);
    turboEdit_ = new QLineEdit(playBox);
    turboEdit_->setObjectName(QStringLiteral("1100"));
    turboEdit_->setFixedWidth(64);
    turboSpin_ = new SpinButton(turboEdit_, kMinTurbo, kMaxTurbo, playBox);
    turboSpin_->setObjectName(QStringLiteral("1102"));
    turboLabel_ = MakeLabel(QStringLiteral("ターボモードの最大FPS(&T)"), turboEdit_, QStringLiteral("1107"));
    playAlongBox_ = new QCheckBox(QStringLiteral("リプレイ対戦(&B)"), playBox);
    playAlongBox_->setObjectName(QStringLiteral("1112"));
    auto* playGrid = new QGridLayout(playBox);
    playGrid->addWidget(turboLabel_, 0, 0);
    auto* turboRow = new QHBoxLayout;
    turboRow->setSpacing(0);
    turboRow->addWidget(turboEdit_);
    turboRow->addWidget(turboSpin_);
    turboRow->addStretch();
    playGrid->addLayout(turboRow, 0, 1);
    playGrid->addWidget(playAlongBox_, 1, 0, 1, 2);
    playGrid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(QStringLiteral("リプレイファイル(&F)"), fileEdit_, QStringLiteral("1044")));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(browseButton_);
    layout->addLayout(fileRow);
    layout->addWidget(saveBox_);
    auto* stampRow = new QHBoxLayout;
    stampRow->addSpacing(24);
    stampRow->addWidget(timeStampBox_);
    layout->addLayout(stampRow);
    layout->addWidget(playBox);
    layout->addStretch();

    connect(saveBox_, &QCheckBox::clicked, this, [this] { Guarded([&] { UpdateControls(); }); });
    connect(browseButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnBrowseReplay(); }); });
}

void CReplayPage::DoDataExchange(DataExchange& dx) {
    dx.Text(fileEdit_, replayFile);
    dx.Check(saveBox_, saveReplay);
    dx.Check(timeStampBox_, timeStamp);
    dx.Text(turboEdit_, turboFPS, kMinTurbo, kMaxTurbo);
    dx.Check(playAlongBox_, playAlong);
}

void CReplayPage::OnInitDialog() {
    ConfigPage::OnInitDialog();
    turboSpin_->SetRange(kMinTurbo, kMaxTurbo);
    UpdateControls();
}

void CReplayPage::UpdateControls() {
    saveBox_->setEnabled(!replayFlag);
    timeStampBox_->setEnabled(!replayFlag && saveBox_->isChecked());
    for (QWidget* control :
         std::initializer_list<QWidget*>{turboLabel_, turboEdit_, turboSpin_, playAlongBox_}) {
        control->setEnabled(replayFlag);
    }
}

void CReplayPage::OnBrowseReplay() {
    UpdateData(true);
    if (BrowseFile(kReplayFilter, u".\\replay", u"qp", replayFile)) {
        UpdateData(false);
    }
}

void CReplayPage::OnOK() {
    replayFileWide = replayFile.toStdU16String();
}
