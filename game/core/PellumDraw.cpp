// The draw thread's side of the application: the frame handed to the screen, and the snapshot of
// what the states show, taken under "Draw".
#include "common/foundation/NamedLockGuard.h"
#include "common/wordstore/Word.h"
#include "game/core/DrawInfo.h"
#include "game/core/GameScreen.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateRetire.h"
#include "game/core/PellumApplication.h"

void PellumApplication::Draw(std::int32_t frames) {
    if (screen_ != nullptr) {
        screen_->Draw(frames);
        return;
    }
    // Without a screen nothing is shown, but the words are released as the screen would.
    DrawInfo info;
    BuildDrawInfo(info);
}

GameState* PellumApplication::BuildDrawInfo(DrawInfo& info) {
    NamedLockGuard draw(drawLock_, __FILE__);
    if (localPlayer_ == nullptr) {
        return nullptr;
    }
    info.replay = replayMode_;
    const GameState* game = GameStateGame::GetInstance();
    const GameState* retire = GameStateRetire::GetInstance();
    // A word is released (drawn in the player's colour) once the player's start delay, counted
    // from the time every player entered the word, has passed; a turbo replay releases at once.
    const std::uint32_t sinceStart = GetClock().Now() - wordStartTime_.load();
    const bool turbo = replayMode_ && turbo_;
    for (Player* player : roster_) {
        if (player->GetState() != game) {
            continue;
        }
        if (!turbo && sinceStart < static_cast<std::uint32_t>(player->GetStartDelay())) {
            continue;
        }
        if (player->HasWord()) {
            player->SetHasWord(false);
        }
    }
    if (currentWord_) {
        info.wordText = currentWord_->GetKanji();
    }
    const GameState* localState = localPlayer_->GetState();
    if (localState == game || localState == retire) {
        info.mirrorGuide = mirror_.GetGuide(info.mirrorCursor);
        info.mirrorMissed = mirror_.IsMissed();
        for (const Player* player : roster_) {
            int cursor = 0;
            std::u16string guide = player->GetGuide(cursor);
            info.guides[player] = {std::move(guide), cursor};
            info.wordGiven[player] = player->HasWord();
            info.missed[player] = player->IsMissed();
            info.retired[player] = player->GetState() == retire;
        }
    }
    return localPlayer_->GetState();
}
