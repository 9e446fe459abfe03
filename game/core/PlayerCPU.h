// The computer opponent: types the current word by the clock at its set number of keys a minute.
#pragma once

#include "game/core/PlayerSender.h"

#include <cstdint>
#include <optional>

class InputAutomaton;
class InputCustom;

// Kind 3, made for single play. Each exec frame (exec thread, under "Input") its action message
// carries the keys that its typing time has earned since the previous frame, chosen along the
// word from where the player stands; they come back like anybody's keys and are scored the same
// way. After each start of a word it waits out its start delay before its typing clock starts.
// It presses Enter on the title and result screens and Esc when asked to retire. Everything it
// keeps of its own is used by the exec thread only (SetState, the builders, DiscardInput,
// RequestRetire), or by the main thread before the game threads start.
class PlayerCPU final : public PlayerSender {
public:
    static constexpr KeyCode kEnterKey = 28;
    static constexpr KeyCode kEscKey = 1;

    // `keysPerMinute`: its typing speed (the setting CPUSpeed).
    PlayerCPU(platform::Clock& clock, int keysPerMinute);

    std::u16string GetTypeName() const override { return u"CPU"; }

    // Besides the base behaviour: entering GameStateGame starts a word (typing total 0, the
    // start delay to wait from now); entering GameStateTitle or GameStateResult makes the next
    // action press Enter.
    void SetState(GameState* state) override;
    // The action of this frame: Enter and Esc when they are due, then the keys earned since the
    // previous frame (keys due = typing total x keys per minute / 60000). Keys earned after the
    // word is complete are dropped; the completion time is marked when the last key is chosen.
    const GameMessage* BuildActionMessage() override;
    // Stops the typing clock and forgets the completion time.
    void DiscardInput() override;

    // The next action message carries Esc.
    void RequestRetire() { pressEsc_ = true; }

    struct KeyChoice {
        KeyCode key;
        const InputAutomaton* next;
    };
    // The key to type at `node` with `preferences` (the edge ChooseTransition gives) and the node
    // it leads to; none at a final node. The preferences learn nothing from the choice.
    static std::optional<KeyChoice> ChooseKey(const InputAutomaton& node, const InputCustom& preferences);

private:
    // The keys that the typing total had earned at the previous frame.
    int keysDue_ = 0;
    bool waitingForDelay_ = false;
    std::uint32_t wordStartTime_ = 0;
    bool pressEnter_ = false;
    int keysPerMinute_;
    bool pressEsc_ = false;
    // Milliseconds of typing time counted in the current word.
    int typingTotal_ = 0;
};
