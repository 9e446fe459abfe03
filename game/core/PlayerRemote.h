// A peer's player: driven only by the messages that peer sends.
#pragma once

#include "game/core/Player.h"

// Kind 2. Builds no messages and types nothing of its own.
class PlayerRemote final : public Player {
public:
    explicit PlayerRemote(platform::Clock& clock) : Player(clock) { SetKind(kRemote); }
    std::u16string GetTypeName() const override { return u"Remote Player"; }
};
