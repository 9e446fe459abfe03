// The player kinds that send messages: the word and player-information messages they share, and their last
// messages.
#pragma once

#include "game/core/Player.h"
#include "game/message/GameMessage.h"

#include <cstdint>
#include <optional>
#include <vector>

// The base of PlayerLocal and PlayerCPU. Each message built is kept, one of each kind, until the
// player builds the next of that kind or is destroyed; callers copy what they send. Built on the
// exec thread under "Input", like every message builder.
class PlayerSender : public Player {
public:
    // The word this player proposes: its display text and reading in Shift-JIS.
    const GameMessage* BuildWordMessage(const Word& word) final;
    // The handicap (integer part and tenths), level, input method id, the method settings' bytes
    // and the spelling preferences' bytes (none for a missing object; method 0 without a method).
    const GameMessage* BuildPlayerInfoMessage() final;

protected:
    explicit PlayerSender(platform::Clock& clock) : Player(clock) {}

    // Builds and keeps the action of this frame: frames taken, `typingTime`, the real time since
    // the previous action (taken at `now`), then `keys`.
    const GameMessage* KeepAction(std::uint32_t now, int typingTime, std::vector<KeyCode> keys);
    // The last action built, if any.
    const std::optional<GameMessage>& GetLastAction() const { return lastAction_; }

private:
    std::optional<GameMessage> lastAction_;
    std::optional<GameMessage> lastWord_;
    std::optional<GameMessage> lastPlayerInfo_;
};
