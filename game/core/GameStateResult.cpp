// The result table's keys: Enter or Esc takes the player back to the title.
#include "game/core/GameStateResult.h"

#include "game/core/GameStateTitle.h"
#include "game/core/PellumApplication.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"
#include "game/core/StateKeys.h"
#include "platform/LogWriter.h"

GameStateResult* GameStateResult::GetInstance() {
    static GameStateResult instance;
    return &instance;
}

void GameStateResult::exec(PellumApplication& application, PlayerFrame& frame) {
    bool back = false;
    for (KeyCode code : frame.codes) {
        if (code == StateKeys::kEnter || code == StateKeys::kEsc) {
            LOG_LINE(kLogStep, u"Application: タイトル");
            if (frame.player == application.GetLocalPlayer()) {
                application.PlaySound(u"Click", false);
            }
            back = true;
        }
    }
    if (back) {
        application.ChangeState(GameStateTitle::GetInstance(), frame.player);
    }
}
