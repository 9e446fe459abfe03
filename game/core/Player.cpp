// The player's word, key frames, counters and the speed, accuracy and total derived from them.
#include "game/core/Player.h"

#include "game/core/GameState.h"
#include "game/core/GameStateNotStart.h"
#include "game/core/TotalPoint.h"
#include "input/InputAutomaton.h"
#include "input/InputAutomatonBuilder.h"
#include "input/InputCustom.h"
#include "input/InputMethod.h"
#include "input/InputStringBuilder.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A computed value truncated toward zero and held within the range of int: results shown and
// stored as ints stay defined whatever counts a peer's messages produced.
int TruncateToInt(double value) {
    // NaN has to go first: std::clamp would hand it back unchanged, and turning NaN into an int is
    // undefined.
    if (std::isnan(value)) {
        return 0;
    }
    const double low = std::numeric_limits<int>::min();
    const double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), low, high));
}

// Takes sums made in 64 bits, so that one past the range of int stops at its limit instead of
// overflowing.
int HoldToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

Player::Player(platform::Clock& clock) : clock_(clock), state_(GameStateNotStart::GetInstance()) {}

Player::~Player() = default;

// The builders belong to the method, so the old ones go before the pointers change. With a null
// method both stay empty: SetWord then builds no automaton, GetGuide returns empty text and
// GetTotalPoint 0.
void Player::SetInputMethod(InputMethod* method, InputMethodCustom* methodCustom, InputCustom* inputCustom) {
    guideBuilder_.reset();
    automatonBuilder_.reset();
    method_ = method;
    methodCustom_ = methodCustom;
    inputCustom_ = inputCustom;
    if (method_ != nullptr) {
        automatonBuilder_ = method_->CreateAutomatonBuilder();
        automatonBuilder_->Init(methodCustom_);
        guideBuilder_ = method_->CreateInputStringBuilder();
    }
}

void Player::AddActions(std::vector<KeyCode> codes, int typingTime) {
    actions_.push_back(ActionFrame{std::move(codes), typingTime});
}

// Takes one frame a call and appends its keys, leaving what `codes` already holds. A frame without
// keys still counts in framesTaken_ and brings its time.
void Player::TakeActions(std::vector<KeyCode>& codes) {
    if (actions_.empty()) {
        return;
    }
    ActionFrame& frame = actions_.front();
    codes.insert(codes.end(), frame.codes.begin(), frame.codes.end());
    // Copied out because `frame` refers into the queue and is gone after pop_front.
    const int typingTime = frame.typingTime;
    actions_.pop_front();
    ++framesTaken_;
    // The caller can enter the keys only after this returns, so the frame that completes a word
    // still has its time counted.
    AddTypingTime(typingTime);
}

void Player::ClearActions() {
    actions_.clear();
}

void Player::AddTypingTime(int milliseconds) {
    if (currentNode_ == nullptr || currentNode_->IsFinal() ||
        GetState()->GetKind() == GameStateKind::Retire) {
        return;
    }
    // The load and the store are separate steps, so additions must come from one thread at a time
    // or some time would be lost.
    typingTime_.store(HoldToInt(std::int64_t{typingTime_.load(std::memory_order_relaxed)} + milliseconds),
                      std::memory_order_relaxed);
}

// Wins, losses, handicap, the current word and the queued frames outlive a round and are left
// alone.
void Player::ResetRound() {
    points_ = 0;
    goodKeys_ = 0;
    missKeys_ = 0;
    wordsStarted_ = 0;
    completeWords_ = 0;
    typingTime_.store(0, std::memory_order_relaxed);
    missed_ = false;
    retired_ = false;
    playing_ = false;
}

void Player::SetHandicap(double handicap) {
    if (std::isnan(handicap)) {
        handicap = 0.0;
    }
    handicap = std::clamp(handicap, kMinHandicap, kMaxHandicap);
    // Cut toward zero: 1.25 becomes 12 tenths.
    handicapTenths_ = static_cast<int>(std::trunc(handicap * 10.0));
}

double Player::GetWinRatio() const {
    if (wins_ == 0 && losses_ == 0) {
        return 0.0;
    }
    return wins_ * 100.0 / (static_cast<double>(wins_) + losses_);
}

// With 15 tenths and a guide of 10 characters: 15 x 2 x 10 + 500 = 800. A negative handicap can
// pull the sum below 0, which gives 0.
int Player::GetStartDelay() const {
    // handicap x 20 x length + 500 with the handicap in tenths: exact in integers.
    const std::int64_t delay = std::int64_t{handicapTenths_} * 2 * guideLength_ + 500;
    return delay < 0 ? 0 : HoldToInt(delay);
}

// An empty reading, or no builder, leaves the player without a word: InputKey refuses keys, typing
// time stands still, and wordsStarted_ and guideLength_ keep their values. The nodes are only
// borrowed; after InputAutomaton::DeleteAll a new word must be set before they are walked again.
void Player::SetWord(const std::u16string& reading) {
    InputAutomaton* start = nullptr;
    if (!reading.empty() && automatonBuilder_ != nullptr) {
        start = automatonBuilder_->Build(reading);
    }
    missed_ = false;
    cleanWord_ = true;
    startNode_ = start;
    currentNode_ = start;
    if (start != nullptr) {
        ++wordsStarted_;
        guideLength_ = 0;
        if (guideBuilder_ != nullptr) {
            // The default guide: every spelling allowed, nothing typed.
            const InputCustom everySpelling;
            int cursor = 0;
            guideLength_ = static_cast<int>(guideBuilder_->Build(start, start, cursor, everySpelling).size());
        }
    }
}

bool Player::InputKey(KeyCode code) {
    if (currentNode_ == nullptr || currentNode_->IsFinal()) {
        return false;
    }
    // Input needs a listener to report to; without an inputCustom_ what it reports is dropped with
    // this local.
    InputCustom scratch;
    InputCustom& listener = inputCustom_ != nullptr ? *inputCustom_ : scratch;
    bool accepted = false;
    currentNode_ = currentNode_->Input(code, accepted, listener);
    if (accepted) {
        ++goodKeys_;
        // missed_ tells of the last key only, while cleanWord_ stays false until the next SetWord.
        missed_ = false;
    } else {
        ++missKeys_;
        missed_ = true;
        cleanWord_ = false;
    }
    return accepted;
}

std::u16string Player::GetGuide(int& cursor) const {
    cursor = 0;
    if (startNode_ == nullptr || guideBuilder_ == nullptr) {
        return std::u16string();
    }
    const InputCustom everySpelling;
    const InputCustom& custom = inputCustom_ != nullptr ? *inputCustom_ : everySpelling;
    return guideBuilder_->Build(startNode_, currentNode_, cursor, custom);
}

bool Player::IsWordComplete() const {
    return currentNode_ != nullptr && currentNode_->IsFinal();
}

int Player::GetSpeed() const {
    const int typingTime = GetTypingTime();
    if (typingTime == 0) {
        return 0;
    }
    // Good keys a minute: 150 keys in 45000 ms give 200.
    return TruncateToInt(GetGoodKeys() * 60000.0 / typingTime);
}

int Player::GetAccuracy() const {
    const std::int64_t keys = std::int64_t{GetGoodKeys()} + GetMissKeys();
    if (keys == 0) {
        return 0;
    }
    // Cut, not rounded: 2 good keys and 1 miss give 66.
    return TruncateToInt(GetGoodKeys() * 100.0 / static_cast<double>(keys));
}

int Player::GetTotalPoint() const {
    if (method_ == nullptr) {
        return 0;
    }
    return TotalPoint(GetSpeed(), GetAccuracy(), GetCompleteWords(), method_->GetFactor());
}

void Player::SetState(GameState* state) {
    state_.store(state, std::memory_order_release);
    // The flags outlast the state that set them: a player whom NextWord moves to the waiting state
    // keeps playing_, and DecideWord chooses the next state by such flags.
    switch (state->GetKind()) {
    case GameStateKind::Retire:
        retired_ = true;
        break;
    case GameStateKind::Game:
        playing_ = true;
        break;
    case GameStateKind::Title:
        playing_ = false;
        retired_ = false;
        break;
    default:
        break;
    }
}

void Player::StartMessageClock() {
    messageClock_ = clock_.Now();
}

void Player::StopTypingClock() {
    typingClock_.reset();
    completionTime_.reset();
}

int Player::TakeTypingDelta(std::uint32_t now) {
    // Differences of the wrapping 32-bit clock, read as signed: after the completion time the
    // delta turns negative, and such frames are not added (the word is complete by then).
    std::uint32_t delta = 0;
    if (typingClock_.has_value()) {
        delta = now - *typingClock_;
        typingClock_ = now;
    }
    // With the clock at 1000, completion at 1500 and now 1600: 600 - 100 = 500, the time up to
    // completion. A next call at 1700 gives 100 - 200 = -100.
    if (completionTime_.has_value()) {
        delta += *completionTime_ - now;
    }
    return static_cast<int>(static_cast<std::int32_t>(delta));
}

// Each call measures from the one before, so the deltas add up to the time since
// StartMessageClock; before that call it is 0.
int Player::TakeRealTimeDelta(std::uint32_t now) {
    if (!messageClock_.has_value()) {
        return 0;
    }
    const std::uint32_t delta = now - *messageClock_;
    messageClock_ = now;
    return static_cast<int>(static_cast<std::int32_t>(delta));
}
