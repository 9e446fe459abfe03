// The snapshot of one drawn frame that the draw thread takes under "Draw" and hands to the states.
#pragma once

#include <map>
#include <string>
#include <utility>

class PellumScreen;
class Player;

namespace platform {
class SurfaceDC;
}

// Filled by PellumApplication::BuildDrawInfo (under "Draw") at the start of a frame; the drawing
// then works from this copy, so that text is measured and drawn without the lock. The player
// keys are the roster's players of that moment: compare them, never follow them outside "Draw".
// The maps are filled only while the local player is in GameStateGame or GameStateRetire.
struct DrawInfo {
    // The back buffer's drawing context while the text layer is drawn (drawText); null otherwise.
    platform::SurfaceDC* dc = nullptr;
    // The screen drawing the frame: its pictures, panel frames and text helpers (null without one).
    PellumScreen* screen = nullptr;
    // A copy of the application's redraw flag taken at the start of the frame.
    bool redraw = false;
    // The player mirror's guide text and cursor, and whether its last key was a miss.
    std::u16string mirrorGuide;
    int mirrorCursor = 0;
    bool mirrorMissed = false;
    // Each player's guide text and cursor (characters typed).
    std::map<const Player*, std::pair<std::u16string, int>> guides;
    // The display text of the current word; empty without a word.
    std::u16string wordText;
    // Each player's word-given flag (Player::HasWord) and missed flag (Player::IsMissed).
    std::map<const Player*, bool> wordGiven;
    std::map<const Player*, bool> missed;
    // True for the players in GameStateRetire.
    std::map<const Player*, bool> retired;
    // The application plays a replay.
    bool replay = false;
};
