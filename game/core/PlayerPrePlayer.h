// The application's private mirror of the local player, for immediate key sounds and the guide.
#pragma once

#include "game/core/Player.h"

// Kind 1, never in the roster. The keyboard observer queues each typed key on it as a frame of
// its own, and the exec thread feeds those keys to it at once, before the lock-step messages
// come back; so it plays the key sounds and shows the guide of what the player has just typed.
// It sends nothing.
class PlayerPrePlayer final : public Player {
public:
    explicit PlayerPrePlayer(platform::Clock& clock) : Player(clock) { SetKind(kPrePlayer); }
    std::u16string GetTypeName() const override { return u"Local Player"; }
};
