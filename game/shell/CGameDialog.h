// The game-mode dialog "Quellan": the first step of the set-up chain, choosing single play,
// network play (hosting or joining) or a replay.
#pragma once

#include "game/core/CState.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class SetupApplication;

// Radio group "1017" (single play 0, multi play 1, replay 2) and, indented under multi play,
// group "1020" (create a game 0, join a game 1), usable only for multi play; OK ("1") and "終了"
// ("2"). The choices keep their values between runs, so a cancel further on shows the last one.
//
// One process-wide object (GetInstance), deleted at the game application's release. GUI thread
// only.
class CGameDialog final : public QDialog, public CState {
    Q_OBJECT

public:
    enum Mode { kSinglePlay, kMultiPlay, kReplay };
    enum NetworkChoice { kCreateGame, kJoinGame };

    static CGameDialog* GetInstance();
    static void DeleteInstance();

    CGameDialog();
    ~CGameDialog() override;

    // Shows the dialog modally. OK sets the set-up flags and the application's play mode for the
    // chosen mode and goes on to the settings sheet (true); "終了" ends the chain (false).
    bool Run(SetupApplication& application);
    // The same step in the game application's chain.
    bool Run(PellumApplication& application) override;

    int mode = kSinglePlay;
    int networkChoice = kCreateGame;

private:
    // Members into the controls, and back.
    void Load();
    void Store();
    // The network choice is usable only for multi play.
    void UpdateNetworkChoice();

    static std::unique_ptr<CGameDialog> instance_;

    QButtonGroup* modeGroup_;
    QButtonGroup* networkGroup_;
};
