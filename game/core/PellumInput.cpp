// The keyboard path: key events fetched on the input thread, the keys that steer the program, and the
// translated key codes handed to the local player and its mirror.
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "game/core/GameShell.h"
#include "game/core/GameStateCount.h"
#include "game/core/GameStateGame.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PlayerLocal.h"
#include "input/InputMethod.h"
#include "platform/LogWriter.h"

namespace {

// The keys the observer handles itself.
constexpr std::int32_t kTabKey = 0x0F;
constexpr std::int32_t kLeftAltKey = 0x38;
constexpr std::int32_t kRightAltKey = 0xB8;
constexpr std::int32_t kF1Key = 0x3B;

// The rate of both loops outside a turbo replay.
constexpr std::int32_t kNormalRate = 60;

} // namespace

void PellumApplication::Notify() {
    int32_t count = 0;
    const platform::KeyEvent* data = nullptr;
    try {
        data = GetKeyboardData(count);
    } catch (const DirectX::exec_error&) {
        return; // the events of this call are lost
    }
    // The device's buffer is overwritten by the next read: the events are copied first.
    const std::vector<platform::KeyEvent> events(data, data + (data != nullptr ? count : 0));
    for (const platform::KeyEvent& event : events) {
        HandleKeyEvent(event);
    }
}

void PellumApplication::HandleKeyEvent(const platform::KeyEvent& event) {
    const PellumConfig& config = *PellumConfig::GetInstance();
    const std::int32_t key = event.key;
    const bool pressed = event.IsPressed();
    if (IsLockKey(key)) {
        return;
    }
    if (key == kLeftAltKey) {
        leftAltDown_ = pressed;
        return;
    }
    if (key == kRightAltKey) {
        rightAltDown_ = pressed;
        return;
    }
    if (key == kF1Key && pressed) {
        return;
    }
    if (key == kTabKey && pressed && (leftAltDown_ || rightAltDown_)) {
        if (config.fullScreen) {
            shell_.MinimizeWindow();
        }
        return;
    }
    if (replayMode_) {
        if (key == kTabKey) {
            turbo_ = pressed;
            if (pressed) {
                ExecRate = config.turboFPS;
            } else {
                DrawRate = kNormalRate;
                ExecRate = kNormalRate;
            }
            return;
        }
        if (!config.replayLocal) {
            return;
        }
    }
    std::vector<KeyCode> codes;
    NamedLockGuard input(inputLock_, __FILE__);
    if (localPlayer_ == nullptr || localPlayer_->GetInputMethod() == nullptr) {
        return;
    }
    for (const platform::KeyEvent& translated :
         localPlayer_->GetInputMethod()->Translate(localPlayer_->GetInputMethodCustom(), event)) {
        codes.push_back(translated.key);
    }
    if (!codes.empty()) {
        PushTypedKeys(codes);
    }
}

void PellumApplication::PushTypedKeys(const std::vector<KeyCode>& codes) {
    {
        NamedLockGuard input(inputLock_, __FILE__);
        auto* local = dynamic_cast<PlayerLocal*>(localPlayer_);
        if (local == nullptr) {
            return;
        }
        const GameState* state = local->GetState();
        if (state == GameStateGame::GetInstance() && IsInStartDelay()) {
            return;
        }
        if (state == GameStateCount::GetInstance()) {
            return;
        }
        const std::u16string name = local->GetName();
        for (KeyCode code : codes) {
            local->PushInput(code);
            mirror_.AddActions({code}, 0);
            LOG_LINE(kLogDetail, name + u":イベント[" + IntToString(code) + u"]発生");
        }
    }
    // The exec frame's wait gives the key its sound at once.
    WakeWaiters();
}

bool PellumApplication::IsInStartDelay() {
    if (replayMode_ && turbo_) {
        return false;
    }
    NamedLockGuard draw(drawLock_, __FILE__);
    if (localPlayer_ == nullptr) {
        return false;
    }
    const std::uint32_t delay = static_cast<std::uint32_t>(localPlayer_->GetStartDelay());
    // Unsigned milliseconds: right across the clock's wrap.
    return GetClock().Now() - wordStartTime_.load() < delay;
}

bool PellumApplication::InputKeyLocked(Player& player, KeyCode code) {
    NamedLockGuard draw(drawLock_, __FILE__);
    return player.InputKey(code);
}
