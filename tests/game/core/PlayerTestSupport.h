// Test helpers for players: one state object of each kind, and one lock-step frame run as the play state
// would.
#pragma once

#include "game/core/GameState.h"
#include "game/core/Player.h"
#include "input/InputAutomaton.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace players {

// A state that only has a kind: players react to entering states by kind.
class KindState final : public GameState {
public:
    explicit KindState(GameStateKind kind) : GameState(kind) {}
    void drawText(PellumApplication&, const DrawInfo&) override {}
    void drawImages(PellumApplication&, const DrawInfo&) override {}
    void exec(PellumApplication&, PlayerFrame&) override {}
    std::u16string name() const override { return u"test"; }
};

// One shared state object per kind, like the game's singletons.
inline GameState* StateOf(GameStateKind kind) {
    static std::array<KindState, 10> states = {
        KindState(GameStateKind::NotStart), KindState(GameStateKind::WaitStart),
        KindState(GameStateKind::WaitWord), KindState(GameStateKind::Waiting),
        KindState(GameStateKind::Title),    KindState(GameStateKind::Count),
        KindState(GameStateKind::Game),     KindState(GameStateKind::Retire),
        KindState(GameStateKind::Result),   KindState(GameStateKind::Ranking)};
    return &states.at(static_cast<std::size_t>(kind));
}

constexpr KeyCode kEsc = 1;

// One frame of the player as the exec thread runs it in play: the oldest queued frame is taken
// (which adds its typing time), each key but Esc is fed to the word, and Esc retires the player
// at the end of the frame. Returns the frame's codes.
inline std::vector<KeyCode> RunFrame(Player& player) {
    std::vector<KeyCode> codes;
    player.TakeActions(codes);
    bool retire = false;
    for (KeyCode code : codes) {
        if (code == kEsc) {
            retire = true;
        } else {
            player.InputKey(code);
        }
    }
    if (retire) {
        player.SetState(StateOf(GameStateKind::Retire));
    }
    return codes;
}

// Frees every automaton node when a test ends.
class NodesFixture : public ::testing::Test {
protected:
    void TearDown() override { InputAutomaton::DeleteAll(); }
};

} // namespace players
