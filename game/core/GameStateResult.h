// The result table after a game: Enter or Esc goes back to the title.
#pragma once

#include "game/core/GameState.h"

#include <utility>
#include <vector>

class Player;

// The frame's player returns to the title on Enter or Esc.
class GameStateResult final : public GameState {
public:
    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateResult* GetInstance();

    void exec(PellumApplication& application, PlayerFrame& frame) override;
    // The final table: one row per player, ranked by total point (sorted by the winner
    // mode), with completed words, speed, accuracy and total.
    void drawText(PellumApplication& application, const DrawInfo& info) override;
    // The heading pictures and the panel frames.
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    std::u16string name() const override { return u"Result"; }

    // The table's rows: the roster sorted by the rule's winner mode (total point or points,
    // descending; ties keep roster order), each with its rank from 1, which follows equal total
    // points whatever the order. Under "Draw".
    static std::vector<std::pair<int, const Player*>> RankedRows(PellumApplication& application);

private:
    GameStateResult() : GameState(GameStateKind::Result) {}
};
