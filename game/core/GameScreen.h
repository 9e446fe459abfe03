// The drawing of the game screen, which the program installs in the application.
#pragma once

#include <cstdint>

// The application's draw thread calls Draw about 60 times a second while a screen is installed
// (PellumApplication::SetScreen, before CreateApplication). The screen builds its frame from
// PellumApplication::BuildDrawInfo and the states' drawText and drawImages, and presents it.
// Without a screen (headless runs) the draw thread only takes the frame's snapshot.
class GameScreen {
public:
    GameScreen() = default;
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;
    virtual ~GameScreen() = default;

    // One frame; `frames` is the number of frames elapsed since the previous call. Draw thread.
    // An exception ends the draw thread (logged, the window closed).
    virtual void Draw(std::int32_t frames) = 0;
    // The display lost and restored its surfaces, or the draw thread starts: every picture is
    // to be loaded again before the next frame. Draw thread.
    virtual void RequestRedraw() = 0;
};
