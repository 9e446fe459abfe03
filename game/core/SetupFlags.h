// The flags that the start modes and the set-up dialogs share: host, replay chosen, local play.
#pragma once

#include <atomic>

// Process-wide. The start modes (PellumApplication::Initialize) and the game-mode dialog set them;
// the settings sheet and its pages read them (and the sheet's OK decides by them whether it hosts,
// joins, plays alone or starts a replay). Main window's thread; atomics all the same.
struct SetupFlags {
    // This peer hosts the game, or plays alone (the settings sheet's host flag).
    static std::atomic<bool> host;
    // A replay was chosen instead of a game.
    static std::atomic<bool> replay;
    // The play needs no network: single play or a replay.
    static std::atomic<bool> localPlay;
};
