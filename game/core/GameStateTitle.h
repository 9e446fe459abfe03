// The title menu: start a game, open the ranking or end the program, chosen with Up, Down and Enter.
#pragma once

#include "game/core/GameState.h"

#include <map>
#include <string>
#include <vector>

class Player;

// Each player has a menu position of its own (0 first). The exec thread changes the positions
// in exec; the draw thread reads them; both under "Draw". Only the local player's keys end the
// program and sound the clicks.
class GameStateTitle final : public GameState {
public:
    // The menu entries in order.
    static constexpr int kStartEntry = 0;
    static constexpr int kRankingEntry = 1;
    static constexpr int kExitEntry = 2;

    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateTitle* GetInstance();

    void exec(PellumApplication& application, PlayerFrame& frame) override;
    // The game's name, the copyright line, the menu with the bar under the local player's
    // entry, and the panel frames.
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    std::u16string name() const override { return u"Title"; }

    // The picture names of the entries: "StartMenu", "RankingMenu", "ExitMenu".
    const std::vector<std::u16string>& GetMenuEntries() const { return entries_; }
    // The player's menu position, 0 when it has none yet (and it gets that). Under "Draw".
    int GetMenuPosition(const Player* player);
    // Forgets a player that left. Under "Draw".
    void Forget(const Player* player) { positions_.erase(player); }

private:
    GameStateTitle();

    std::map<const Player*, int> positions_;
    std::vector<std::u16string> entries_;
};
