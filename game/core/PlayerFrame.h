// The record the exec frame hands to a player's game state for one lock-step frame.
#pragma once

#include "input/KeyCode.h"

#include <vector>

class Player;

// Made by the exec thread for one player and one frame; the state's exec reads the codes and sets
// the two outputs. Lives for that one call.
struct PlayerFrame {
    // Out: the player finished the current word in this frame (the word ends for everybody).
    bool wordCompleted = false;
    // Out: the player asked to retire (Esc); it moves to GameStateRetire at the end of the frame.
    bool retire = false;
    // The key codes of the player's action frame, oldest first (possibly none).
    std::vector<KeyCode> codes;
    // The player whose frame this is; never null.
    Player* player = nullptr;
    // The application plays a replay.
    bool replay = false;
};
