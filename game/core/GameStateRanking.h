// The ranking screen opened from the title: the local single-play ranking or the multi-play table,
// page by page.
#pragma once

#include "game/core/GameState.h"

#include <utility>
#include <vector>

class PellumApplication;
class Player;
class RankingEntry;

// Mode and scroll stay in the instance while the screen is open and are reset by enter. The
// exec thread changes them under "Draw"; the draw thread reads them under "Draw".
class GameStateRanking final : public GameState {
public:
    // The two modes.
    static constexpr int kSingleMode = 0;
    static constexpr int kMultiMode = 1;
    // Rows shown on one page.
    static constexpr int kPageRows = 10;

    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateRanking* GetInstance();

    // Rebuilds the multi-play table for the roster and the local player; mode and scroll to 0.
    // Runs inside ChangeState, under "Draw".
    void enter(PellumApplication& application) override;
    // Enter or Esc returns the frame's player to the title; the local player's Left and Right
    // change the mode, Up, Down, Page Up and Page Down scroll.
    void exec(PellumApplication& application, PlayerFrame& frame) override;
    // The page of the current mode (drawSingle or drawMulti) from the scroll row on.
    void drawText(PellumApplication& application, const DrawInfo& info) override;
    // The column heading and the selection line of the mode, the titles, the panel frames.
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    // The single-play ranking: the entries of the application's word list and the local
    // player's input method, ten from the scroll row, ranked by total (equal totals share a rank).
    void drawSingle(PellumApplication& application, const DrawInfo& info);
    // The multi-play table: one row per opponent and input method, ten from the scroll row.
    void drawMulti(PellumApplication& application, const DrawInfo& info);
    std::u16string name() const override { return u"Ranking"; }

    int GetMode() const { return mode_; }
    // The index of the first row shown.
    int GetScroll() const { return scroll_; }

    // The ranking entries the single-play mode shows: those of the application's word list and
    // the local player's input method. Under "Draw" (or on the exec thread).
    static int CountSingleRows(PellumApplication& application, const Player* local);
    // The rows of the single-play page that starts at row `scroll`: at most kPageRows of the
    // entries CountSingleRows counts, each with its rank from 1 (entries of an equal total share
    // the rank of the first of them shown; the first row of a page gets its own). Under "Draw".
    static std::vector<std::pair<int, const RankingEntry*>> SinglePage(PellumApplication& application,
                                                                       const Player* local, int scroll);

private:
    GameStateRanking() : GameState(GameStateKind::Ranking) {}

    int mode_ = kSingleMode;
    int scroll_ = 0;
};
