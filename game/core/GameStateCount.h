// The countdown before the first word of a game: three seconds announced, then play.
#pragma once

#include "game/core/GameState.h"

#include <cstdint>
#include <map>

class Player;

// One countdown serves every player: Start takes its start time when the game starts, and each
// player's frames announce the whole seconds passed ("Count" at 0, 1 and 2 for the local player)
// until 3 seconds have passed, when the player moves to GameStateGame ("Start"). In a replay
// with turbo on the countdown ends at the first frame. Every frame is then played as a
// GameStateGame frame (an Esc retires the player). The last seconds are read by the draw
// thread; both sides use them under "Draw".
class GameStateCount final : public GameState {
public:
    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateCount* GetInstance();

    // The countdown starts now; every roster player's last second becomes -1 (exec thread).
    void Start(PellumApplication& application);

    void exec(PellumApplication& application, PlayerFrame& frame) override;
    // Nothing is written; the local player gets its last second (-1) when it has none.
    void drawText(PellumApplication& application, const DrawInfo& info) override;
    // The digit of the seconds left ("Count3" before the first second) and the panel
    // frames.
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    std::u16string name() const override { return u"Count"; }

    // The whole seconds last announced for the player; -1 when none (and it gets that). Under
    // "Draw".
    int GetLastSecond(const Player* player);
    // Forgets a player that left. Under "Draw".
    void Forget(const Player* player) { lastSecond_.erase(player); }

private:
    GameStateCount() : GameState(GameStateKind::Count) {}

    std::uint32_t startTime_ = 0;
    std::uint32_t currentTime_ = 0;
    std::map<const Player*, int> lastSecond_;
    bool running_ = false;
};
