// The settings sheet's page "リプレイ": recording replays and playing them back.
#include "game/shell/CReplayPage.h"

#include "game/shell/DataExchange.h"
#include "game/shell/DialogControls.h"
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

// Lays out the recording and playback options, exchanges them with the public members and greys
// out the half that does not apply. UpdateControls decides this from replayFlag and the save box,
// once at initialisation and again on each click of that box. OnOK converts replayFile from the
// member, not the edit, so an exchange has to come first.
constexpr char16_t kReplayFilter[] = u"Replay Files(*.qp)\0*.qp\0\0";

} // namespace

CReplayPage::CReplayPage(QWidget* parent) : ConfigPage(kTemplateId, QStringLiteral("リプレイ"), parent) {
    fileEdit_ = Named<QLineEdit>("1049", this);
    browseButton_ = BrowseButton("1036", this);
    saveBox_ = Named<QCheckBox>("1037", this, QStringLiteral("リプレイデータを保存する(&S)"));
    timeStampBox_ = Named<QCheckBox>("1093", this, QStringLiteral("ファイル名に時間を追加する(&D)"));

    auto* playBox = new QGroupBox(QStringLiteral("再生時の設定"), this);
    turboEdit_ = Named<QLineEdit>("1100", playBox);
    turboEdit_->setFixedWidth(64);
    turboSpin_ = Named<SpinButton>("1102", playBox, turboEdit_, kMinTurbo, kMaxTurbo);
    // Created under the page, but playGrid moves it under playBox when it is added, since a Qt
    // layout reparents widgets to the one it is installed on.
    turboLabel_ = BuddyLabel(QStringLiteral("ターボモードの最大FPS(&T)"), turboEdit_, this, "1107");
    playAlongBox_ = Named<QCheckBox>("1112", playBox, QStringLiteral("リプレイ対戦(&B)"));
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
    layout->addWidget(BuddyLabel(QStringLiteral("リプレイファイル(&F)"), fileEdit_, this, "1044"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(browseButton_);
    layout->addLayout(fileRow);
    layout->addWidget(saveBox_);
    auto* stampRow = new QHBoxLayout;
    // The indent shows the time stamp as a sub-option of the save box above it.
    stampRow->addSpacing(24);
    stampRow->addWidget(timeStampBox_);
    layout->addLayout(stampRow);
    layout->addWidget(playBox);
    layout->addStretch();

    // clicked answers the user and not setChecked, so a value loaded by code does not reach
    // UpdateControls this way; OnInitDialog calls it for that case.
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
    // Comes after the base class initialisation because the result depends on the save box's check
    // mark.
    UpdateControls();
}

void CReplayPage::UpdateControls() {
    saveBox_->setEnabled(!replayFlag);
    // Needs both conditions: with no replay chosen and the save box cleared, this box is greyed
    // but keeps its own check mark. The file edit and its button are not touched here, so they
    // stay usable in both modes.
    timeStampBox_->setEnabled(!replayFlag && saveBox_->isChecked());
    for (QWidget* control :
         std::initializer_list<QWidget*>{turboLabel_, turboEdit_, turboSpin_, playAlongBox_}) {
        control->setEnabled(replayFlag);
    }
}

void CReplayPage::OnBrowseReplay() {
    BrowseFile(kReplayFilter, u".\\replay", u"qp", replayFile);
}

void CReplayPage::OnOK() {
    replayFileWide = replayFile.toStdU16String();
}
