// This machine's keyboard player: the keys typed here and the messages that carry them.
#pragma once

#include "game/core/PlayerSender.h"

#include <vector>

// Kind 0. The keyboard observer pushes the translated keys (input thread, under "Input"); every
// exec frame turns them into one action message (exec thread, under "Input"). The typing clock
// is run by the exec thread as the mirror sees the keys: started at a word's first key, marked
// at the word's completion, stopped at every word change (DiscardInput).
class PlayerLocal final : public PlayerSender {
public:
    // The two Shift keys: the only keys kept across a word change.
    static constexpr KeyCode kLeftShiftKey = 42;
    static constexpr KeyCode kRightShiftKey = 54;

    explicit PlayerLocal(platform::Clock& clock);

    std::u16string GetTypeName() const override { return u"Local Player"; }

    // The action of this frame: frames taken, the typing time since the previous action (up to
    // the completion time once the word is complete), the real time since the previous action
    // (0 until the message clock starts), then every pushed key, oldest first; the pushed keys
    // are emptied.
    const GameMessage* BuildActionMessage() override;
    // Drops the pushed keys except the Shift keys (in their order), stops the typing clock and
    // forgets the completion time.
    void DiscardInput() override;

    // Appends one key typed on this machine.
    void PushInput(KeyCode code);
    // Whether `message` is, field for field, the last action this player built: a looped-back
    // action must be. False before the first action. Under "Input", like the builder.
    bool IsOwnAction(const GameMessage& message) const;
    // Whether the typing clock runs: a key of the current word has reached the mirror.
    bool IsTimerRunning() const { return IsTypingClockRunning(); }
    // Starts the typing clock now, unless it runs already (exec thread).
    void StartTimer();
    // The current word was typed to its end now: typing time stops counting here (exec thread).
    void MarkCompletion();

private:
    std::vector<KeyCode> inputData_;
};
