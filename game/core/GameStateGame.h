// The play state: each key of a frame steps the player's word; completed words score by the rule.
#pragma once

#include "game/core/GameState.h"

// Every peer runs it for every player on the same frames, so all compute the same points. The
// finisher count (players who completed the current word) is one for all players, since the
// word is common to all; it returns to 0 whenever a word ends and when a game starts. Exec
// thread, holding "Exec"; points and keys are changed under "Draw".
class GameStateGame final : public GameState {
public:
    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateGame* GetInstance();

    // Per key: Esc asks to retire (the frame's retire flag); another key is fed to the word: an
    // accepted key that completes the word scores the place points of the finisher count (plus
    // the no-miss bonus for a clean word, at most the target score), and with per-word mode 0
    // and partial points the others get their share of the first place's points; a refused key
    // before the word is complete costs the miss penalty. The word ends for everybody (the
    // frame's word-completed flag) at the first completion in per-word mode 0, or when as many
    // players as the roster holds completed it.
    void exec(PellumApplication& application, PlayerFrame& frame) override;
    // The word, centred, and one progress line per player, the local player's first: the
    // part of the guide still to type, in the player's colour (grey while retired or while its word
    // is not released), the expected character lit white after a miss.
    void drawText(PellumApplication& application, const DrawInfo& info) override;
    // The panel frames.
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    std::u16string name() const override { return u"Game"; }

    // A new game: no player has completed a word.
    void ResetFinishers() { finishers_ = 0; }
    int GetFinishers() const { return finishers_; }

private:
    GameStateGame() : GameState(GameStateKind::Game) {}

    int finishers_ = 0;
};
