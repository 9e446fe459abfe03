// A retired player's keys: logged, nothing else.
#include "game/core/GameStateRetire.h"

#include "common/foundation/StringHelper.h"
#include "game/core/GameStateGame.h"
#include "game/core/PellumApplication.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"
#include "platform/LogWriter.h"

// Logs the keys of a player in this state without feeding them to the word, and hands both drawing
// calls to the GameStateGame instance, so the screen stays the same as during play.
GameStateRetire* GameStateRetire::GetInstance() {
    static GameStateRetire instance;
    return &instance;
}

void GameStateRetire::exec(PellumApplication& application, PlayerFrame& frame) {
    const Player* local = application.GetLocalPlayer();
    const std::u16string localName = local != nullptr ? local->GetName() : std::u16string();
    for (KeyCode code : frame.codes) {
        LOG_LINE(kLogStep, localName + u":入力[" + IntToString(code) + u"]");
    }
}

void GameStateRetire::drawText(PellumApplication& application, const DrawInfo& info) {
    // The grey of a retired player's line comes from info.retired inside that method, not from
    // this state.
    GameStateGame::GetInstance()->drawText(application, info);
}

void GameStateRetire::drawImages(PellumApplication& application, const DrawInfo& info) {
    GameStateGame::GetInstance()->drawImages(application, info);
}
