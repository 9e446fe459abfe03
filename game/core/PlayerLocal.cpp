// The local player's typed keys, its action, word and player-information messages and its typing clock.
#include "game/core/PlayerLocal.h"

#include "common/foundation/StringHelper.h"
#include "platform/Clock.h"
#include "platform/LogWriter.h"

#include <algorithm>

// Gathers pushed keys and hands them over as one batch per action, together with the typing time
// since the previous one. A word change empties the batch except for Shift keys and stops the
// clock. StartTimer and MarkCompletion only set times, which the next action's typing delta then
// uses.
PlayerLocal::PlayerLocal(platform::Clock& clock) : PlayerSender(clock) {
    SetKind(kLocal);
}

const GameMessage* PlayerLocal::BuildActionMessage() {
    const std::uint32_t now = GetClock().Now();
    const int typingTime = TakeTypingDelta(now);
    std::vector<KeyCode> keys;
    keys.swap(inputData_);
    return KeepAction(now, typingTime, std::move(keys));
}

void PlayerLocal::DiscardInput() {
    LOG_LINE(kLogStep, u"m_inputdata [" + IntToString(static_cast<int>(inputData_.size())) + u"] 個破棄");
    // Order is kept: 42, 30, 54 leaves 42, 54.
    std::erase_if(inputData_, [](KeyCode code) { return code != kLeftShiftKey && code != kRightShiftKey; });
    StopTypingClock();
}

void PlayerLocal::PushInput(KeyCode code) {
    inputData_.push_back(code);
}

bool PlayerLocal::IsOwnAction(const GameMessage& message) const {
    return GetLastAction().has_value() && *GetLastAction() == message;
}

void PlayerLocal::StartTimer() {
    // Restarting a running clock would lose the time since the last delta.
    if (!IsTypingClockRunning()) {
        StartTypingClock(GetClock().Now());
    }
}

void PlayerLocal::MarkCompletion() {
    SetCompletionTime(GetClock().Now());
}
