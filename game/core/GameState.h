// The interface of a game state: the screen a player sees and how its keys are understood.
#pragma once

#include <string>

class PellumApplication;
struct DrawInfo;
struct PlayerFrame;

// Which state an object is. Players react to entering some states (retired, playing, the menu
// screens) by kind, without knowing the state classes.
enum class GameStateKind {
    NotStart,
    WaitStart,
    WaitWord,
    Waiting,
    Title,
    Count,
    Game,
    Retire,
    Result,
    Ranking
};

// Each state class has exactly one instance, shared by every player and kept for the whole run;
// a state holds no per-player data of its own beyond small maps keyed by player. The exec thread
// calls enter and exec (holding "Exec"); the draw thread calls drawText and drawImages (holding
// "Draw"); name and GetKind are constant and may be called from any thread.
class GameState {
public:
    explicit GameState(GameStateKind kind) : kind_(kind) {}
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
    virtual ~GameState() = default;

    GameStateKind GetKind() const { return kind_; }

    // Called when a player moves into this state, before the player's state is set.
    virtual void enter(PellumApplication& application) { (void)application; }
    // The text and the pictures of the screen of the local player's state, drawn by the screen
    // (GameScreen) under "Draw". Here they draw nothing: the states that show something
    // override them.
    virtual void drawText(PellumApplication& application, const DrawInfo& info) {
        (void)application;
        (void)info;
    }
    virtual void drawImages(PellumApplication& application, const DrawInfo& info) {
        (void)application;
        (void)info;
    }
    // One lock-step frame of one player: its keys in, its word-completed and retire flags out.
    virtual void exec(PellumApplication& application, PlayerFrame& frame) = 0;
    // The state's name as the player panels show it.
    virtual std::u16string name() const = 0;

private:
    const GameStateKind kind_;
};
