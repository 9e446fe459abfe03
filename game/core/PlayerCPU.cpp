// The computer player's keys: start delay, keys earned by its typing time, and the key choice.
#include "game/core/PlayerCPU.h"

#include "game/core/GameState.h"
#include "input/ChooseTransition.h"
#include "input/InputAutomaton.h"
#include "input/InputCustom.h"
#include "platform/Clock.h"

PlayerCPU::PlayerCPU(platform::Clock& clock, int keysPerMinute)
    : PlayerSender(clock), keysPerMinute_(keysPerMinute) {
    SetKind(kCPU);
}

void PlayerCPU::SetState(GameState* state) {
    Player::SetState(state);
    const GameStateKind kind = state->GetKind();
    if (kind == GameStateKind::Game) {
        typingTotal_ = 0;
        wordStartTime_ = GetClock().Now();
        waitingForDelay_ = true;
    } else {
        wordStartTime_ = 0;
    }
    if (kind == GameStateKind::Title || kind == GameStateKind::Result) {
        pressEnter_ = true;
    }
}

const GameMessage* PlayerCPU::BuildActionMessage() {
    std::vector<KeyCode> keys;
    if (pressEnter_) {
        keys.push_back(kEnterKey);
        pressEnter_ = false;
    }
    if (pressEsc_) {
        keys.push_back(kEscKey);
        pressEsc_ = false;
    }
    const std::uint32_t now = GetClock().Now();
    if (waitingForDelay_ && now - wordStartTime_ > static_cast<std::uint32_t>(GetStartDelay())) {
        waitingForDelay_ = false;
        StartTypingClock(now);
    }
    const int delta = TakeTypingDelta(now);
    // The total and the keys due follow 32-bit unsigned arithmetic: a negative delta after the
    // word's completion wraps instead of overflowing, and the first frame of the next word
    // (total 0) earns no key whatever was due before.
    typingTotal_ =
        static_cast<int>(static_cast<std::uint32_t>(typingTotal_) + static_cast<std::uint32_t>(delta));
    const int due = static_cast<int>(static_cast<std::uint32_t>(typingTotal_) *
                                     static_cast<std::uint32_t>(keysPerMinute_) / 60000u);
    const int newKeys = due - keysDue_;
    keysDue_ = due;

    const InputCustom everySpelling;
    const InputCustom& preferences = GetInputCustom() != nullptr ? *GetInputCustom() : everySpelling;
    const InputAutomaton* cursor = GetCurrentNode();
    for (int i = 0; i < newKeys && cursor != nullptr && !cursor->IsFinal(); ++i) {
        const std::optional<KeyChoice> choice = ChooseKey(*cursor, preferences);
        keys.push_back(choice->key);
        cursor = choice->next;
        if (cursor == nullptr || cursor->IsFinal()) {
            SetCompletionTime(GetClock().Now());
        }
    }

    return KeepAction(now, delta, std::move(keys));
}

void PlayerCPU::DiscardInput() {
    StopTypingClock();
}

std::optional<PlayerCPU::KeyChoice> PlayerCPU::ChooseKey(const InputAutomaton& node,
                                                         const InputCustom& preferences) {
    if (node.IsFinal()) {
        return std::nullopt;
    }
    const auto chosen = ChooseTransition(node, preferences);
    return KeyChoice{chosen->first, chosen->second.next};
}
