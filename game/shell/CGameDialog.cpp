// The game-mode dialog "Quellan": the first step of the set-up chain, choosing single play,
// network play (hosting or joining) or a replay.
#include "game/shell/CGameDialog.h"

#include "game/core/SetupFlags.h"
#include "game/shell/DialogControls.h"
#include "game/shell/PellumSetupApplication.h"
#include "game/shell/SetupApplication.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Turns two groups of radio buttons into the set-up flags that the settings sheet reads. Run loads
// the remembered choices into the buttons, waits for OK, stores the checked ids and derives the
// flags from them; quitting leaves both choices and flags as they were. The button ids are the
// enum values, so they pass between buttons and members without translation.
std::unique_ptr<CGameDialog> CGameDialog::instance_;

// The choices live as long as this object: after DeleteInstance the next call starts again with
// single play and creating a game.
CGameDialog* CGameDialog::GetInstance() {
    if (!instance_) {
        instance_ = std::make_unique<CGameDialog>();
    }
    return instance_.get();
}

void CGameDialog::DeleteInstance() {
    instance_.reset();
}

CGameDialog::CGameDialog() : QDialog(nullptr) {
    setWindowTitle(QStringLiteral("Quellan"));
    auto* group = Named<QGroupBox>("modeBox", this, QStringLiteral("ゲームモード"));
    // All five buttons share one parent box, where Qt would let only one be checked; two groups
    // allow a mode and a network choice side by side.
    modeGroup_ = new QButtonGroup(this);
    networkGroup_ = new QButtonGroup(this);
    auto* single = NamedRadio("1017", QStringLiteral("シングルプレイ(&S)"), modeGroup_, kSinglePlay, group);
    auto* multi = NamedRadio("1018", QStringLiteral("マルチプレイ(&M)"), modeGroup_, kMultiPlay, group);
    auto* create =
        NamedRadio("1020", QStringLiteral("新規にゲームを作成する(&C)"), networkGroup_, kCreateGame, group);
    auto* join =
        NamedRadio("1021", QStringLiteral("他のゲームに接続する(&O)"), networkGroup_, kJoinGame, group);
    // Created after the network choices because Qt's tab order follows creation, and this button
    // stands below them.
    auto* replay = NamedRadio("1019", QStringLiteral("リプレイデータの再生(&R)"), modeGroup_, kReplay, group);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(single);
    groupLayout->addWidget(multi);
    for (QRadioButton* choice : {create, join}) {
        auto* indented = new QHBoxLayout;
        indented->addSpacing(24);
        indented->addWidget(choice);
        groupLayout->addLayout(indented);
    }
    groupLayout->addWidget(replay);

    auto* ok = Named<QPushButton>("1", this, QStringLiteral("OK"));
    ok->setDefault(true);
    auto* quit = Named<QPushButton>("2", this, QStringLiteral("終了"));
    // Otherwise this button would take over the Enter key from OK while it has the focus.
    quit->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    // idClicked reports only clicks, so Load calls UpdateNetworkChoice itself.
    connect(modeGroup_, &QButtonGroup::idClicked, this, [this] { UpdateNetworkChoice(); });
}

CGameDialog::~CGameDialog() = default;

bool CGameDialog::Run(PellumApplication& application) {
    PellumSetupApplication setup(application);
    return Run(setup);
}

bool CGameDialog::Run(SetupApplication& application) {
    Load();
    if (exec() != QDialog::Accepted) {
        application.SetNextStep(SetupStep::kNone);
        return false;
    }
    Store();
    const bool replay = mode == kReplay;
    const bool local = mode != kMultiPlay;
    // Host, replay and local play come out as 1, 0, 1 for single play; 1, 0, 0 for creating a
    // game; 0, 0, 0 for joining; and 1, 1, 1 for a replay.
    SetupFlags::host = mode != kMultiPlay || networkChoice == kCreateGame;
    SetupFlags::replay = replay;
    SetupFlags::localPlay = local;
    application.SetReplayMode(replay);
    application.SetLocalPlay(local);
    application.SetNextStep(SetupStep::kConfigSheet);
    return true;
}

void CGameDialog::Load() {
    if (QAbstractButton* button = modeGroup_->button(mode)) {
        button->setChecked(true);
    }
    if (QAbstractButton* button = networkGroup_->button(networkChoice)) {
        button->setChecked(true);
    }
    UpdateNetworkChoice();
}

void CGameDialog::Store() {
    // checkedId would give -1 with nothing checked; Load has checked a button in each group
    // beforehand.
    mode = modeGroup_->checkedId();
    networkChoice = networkGroup_->checkedId();
}

void CGameDialog::UpdateNetworkChoice() {
    const bool multi = modeGroup_->checkedId() == kMultiPlay;
    for (QAbstractButton* button : networkGroup_->buttons()) {
        // A disabled button keeps its check, so the network choice survives a change of mode; Run
        // therefore looks at it only for multi play.
        button->setEnabled(multi);
    }
}
