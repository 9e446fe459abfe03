// The keyboard and mouse part of an application: buffered records, key repeat, the input thread.
#include "common/framework/DirectInput.h"

#include "common/foundation/Registry.h"
#include "common/foundation/StringHelper.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <exception>

namespace {

// The input thread's tick, and how close to it a pass stops sleeping and polls.
constexpr uint32_t kTick = 16;
// kWakeEarly must stay below kPollMargin: a sleep starts only with at least 5 ms left, so the time
// slept, what is left minus 3, comes to 2 ms or more and never wraps below zero.
constexpr uint32_t kPollMargin = 4;
constexpr uint32_t kWakeEarly = 3;

constexpr uint32_t kCooperativeLevel =
    platform::InputDevice::kNonExclusive | platform::InputDevice::kForeground;

// The wait before a held key repeats: (delay + 1) x 250 ms.
uint32_t RepeatDelay(int32_t delay) {
    // Widened to 64 bits before the addition so that the largest int32_t does not overflow. Delay
    // 1 gives (1 + 1) x 250 = 500 ms.
    return static_cast<uint32_t>((static_cast<int64_t>(delay) + 1) * 250);
}

// The time between two repeats: 500 - speed x 467 / 31 ms. Speeds above 33 make it negative,
// which as an unsigned time is never reached, so such a speed makes no repeats.
uint32_t RepeatInterval(int32_t speed) {
    // Multiplies before dividing, so that the integer division loses little: speed 10 gives 4670 /
    // 31 = 150, hence 350 ms. Speed 33 still gives 3 ms; speed 34 gives 500 - 512 = -12, which
    // becomes 4294967284.
    return static_cast<uint32_t>(500 - static_cast<int64_t>(speed) * 467 / 31);
}

} // namespace

DirectInput::DirectInput() = default;

DirectInput::~DirectInput() {
    // A part destroyed without Release still must not leave its thread calling into it.
    keyboardObserver.store(nullptr);
    // Both observers go before the stop event is set, so a pass that begins in between finds null
    // and calls nobody.
    mouseObserver.store(nullptr);
    // The flag is true only after a successful start and until Destroy has waited, so stopEvent_
    // exists here. The wait has no limit because the thread works on this object's members, which
    // are destroyed next.
    if (inputThreadStarted_) {
        stopEvent_->Set();
        inputThread_.Wait(platform::kInfinite);
    }
}

void DirectInput::Init(const DirectXConfig& config) {
    LOG_LINE(kLogStep, u"DirectInput: DirectInput 初期化開始");
    // Has to come before Create, which sizes the device buffers and both record buffers from it.
    bufferSize = ConfigRecord<DirectInputConfig>(config, u"DirectInput").bufferSize;
    Create();
    LOG_LINE(kLogStep, u"DirectInput: DirectInput 初期化終了");
}

void DirectInput::Release() {
    LOG_LINE(kLogStep, u"DirectInput: DirectInput 解放開始");
    Destroy();
    LOG_LINE(kLogStep, u"DirectInput: DirectInput 解放終了");
}

void DirectInput::Acquire() {
    if (keyboard) {
        keyboard->Acquire();
    }
    if (mouse) {
        mouse->Acquire();
    }
    LOG_LINE(kLogDetail, u"DirectInput: Acquire 成功");
}

void DirectInput::Unacquire() {
    if (keyboard) {
        keyboard->Unacquire();
    }
    if (mouse) {
        mouse->Unacquire();
    }
    {
        // The input thread may be walking the map in AddRepeats while the user-interface thread
        // gives the devices up.
        std::lock_guard lock(heldKeysLock_);
        heldKeys_.clear();
    }
    LOG_LINE(kLogDetail, u"DirectInput: Unacquire 成功");
}

void DirectInput::SetKeyRepeat(bool on) {
    keyRepeat_.store(on);
}

void DirectInput::SetKeyboardObserver(KeyboardObserver* observer) {
    keyboardObserver.store(observer);
}

void DirectInput::SetMouseObserver(MouseObserver* observer) {
    mouseObserver.store(observer);
}

bool DirectInput::IsLockKey(int32_t key) {
    return key == 0x3A || key == 0x70 || key == 0x94;
}

// A registry failure is logged and not passed on, so Create continues with the values the fields
// hold. The two values are stored one after the other: if reading the second throws, the first has
// already been replaced.
void DirectInput::ReadKeyRepeat() {
    try {
        std::unique_ptr<Registry> registry =
            keyboardRepeatSource != nullptr
                ? std::make_unique<Registry>(u"Control Panel\\Keyboard", *keyboardRepeatSource)
                : std::make_unique<Registry>(u"Control Panel\\Keyboard");
        keyboardDelay = StringToInt(registry->GetString(u"KeyboardDelay"));
        keyboardSpeed = StringToInt(registry->GetString(u"KeyboardSpeed"));
        registry->Close();
    } catch (const Registry::registry_error&) {
        LOG_LINE(kLogFailure, u"DirectInput: キーリピートレジストリ読み込み失敗");
    }
}

// The device is stored in the caller's member by the first step, so when a later step throws it
// stays there until Destroy or the destructor frees it.
void DirectInput::CreateInputDevice(platform::InputDevice::Kind kind,
                                    std::unique_ptr<platform::InputDevice>& device, uint32_t records,
                                    const std::u16string& deviceName, const std::u16string& formatName,
                                    const std::u16string& levelName) {
    platform::Result result = directInput->CreateDevice(kind, device);
    if (platform::Failed(result)) {
        FailCall<init_error>(u"DirectInput: CreateDevice 失敗", 125, u"CreateDevice " + deviceName, result);
    }
    LOG_LINE(kLogStep, u"DirectInput: CreateDevice 成功");
    result = device->SetDataFormat(kind);
    if (platform::Failed(result)) {
        FailCall<init_error>(u"DirectInput: SetDataFormat 失敗", 125, u"SetDataFormat " + formatName, result);
    }
    LOG_LINE(kLogStep, u"DirectInput: SetDataFormat 成功");
    result = device->SetCooperativeLevel(GetHWnd(), kCooperativeLevel);
    if (platform::Failed(result)) {
        FailCall<init_error>(u"DirectInput: SetCooperativeLevel(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) 失敗",
                             125, u"SetCooperativeLevel " + levelName, result);
    }
    LOG_LINE(kLogStep, u"DirectInput: SetCooperativeLevel 成功");
    device->SetBufferSize(records);
}

void DirectInput::Create() {
    platform::Result result = platform::InputSystem::Create(GetClock(), directInput);
    if (platform::Failed(result)) {
        FailCall<init_error>(u"DirectInput: DirectInputCreate に失敗", 125, u"DirectInputCreate", result);
    }
    LOG_LINE(kLogStep, u"DirectInput: DirectInput 作成成功");
    // A negative size becomes 0 here; cast directly, -1 would ask for 4294967295 records.
    const uint32_t records = static_cast<uint32_t>(std::max(bufferSize, 0));

    LOG_LINE(kLogStep, u"DirectInput: キーボードデバイスの作成開始");
    CreateInputDevice(platform::InputDevice::Kind::Keyboard, keyboard, records, u"SysKeyboard", u"DIKeyboard",
                      u"Keyboard");
    // Filled to full length and not merely reserved, because the reads pass size() as the
    // capacity.
    keyboardBuffer_.assign(records, platform::KeyEvent{});
    ReadKeyRepeat();
    LOG_LINE(kLogStep, u"DirectInput: キーボードデバイスの作成終了");

    LOG_LINE(kLogStep, u"DirectInput: マウスデバイスの作成開始");
    CreateInputDevice(platform::InputDevice::Kind::Mouse, mouse, records, u"SysMouse", u"DIMouse", u"Mouse");
    mouseBuffer_.assign(records, platform::KeyEvent{});
    LOG_LINE(kLogStep, u"DirectInput: マウスデバイスの作成終了");

    // The thread starts last, since its observers may read the devices and buffers at once. The
    // stop event likewise exists before Start, as the loop polls it first.
    if (keyboardObserver.load() != nullptr || mouseObserver.load() != nullptr) {
        LOG_LINE(kLogStep, u"DirectInput: 入力スレッドの開始");
        stopEvent_ = std::make_unique<platform::Event>(platform::Event::Kind::AutoReset);
        if (!inputThread_.Start([this] { InputThread(); })) {
            LogAndThrow(u"DirectInput: 入力スレッドの開始に失敗",
                        init_error(FailureText(125, u"_beginthreadex")));
        }
        // Set only once the thread runs: after a failed start neither Destroy nor the destructor
        // waits for it.
        inputThreadStarted_ = true;
    }
}

platform::KeyEvent* DirectInput::GetKeyboardData(int32_t& count) {
    count = 0;
    if (!keyboard) {
        return keyboardBuffer_.data();
    }
    uint32_t read = static_cast<uint32_t>(keyboardBuffer_.size());
    if (platform::Failed(keyboard->GetDeviceData(keyboardBuffer_.data(), read))) {
        Acquire();
        // The count is passed by reference, capacity in and records out, so it is set again before
        // the second attempt.
        read = static_cast<uint32_t>(keyboardBuffer_.size());
        if (platform::Failed(keyboard->GetDeviceData(keyboardBuffer_.data(), read))) {
            return keyboardBuffer_.data();
        }
    }
    // Also needed when the read brought no records: a key held down sends nothing new, and its
    // repeats come from just such empty reads.
    if (keyRepeat_.load()) {
        AddRepeats(read);
    }
    count = static_cast<int32_t>(read);
    return keyboardBuffer_.data();
}

// Follows the keys down through the records read, then appends a release-press pair for every
// held key whose delay (first pair) or interval (later pairs) has passed, in ascending key order,
// while two more records fit in the buffer. A pair that does not fit is lost, but its key's timer
// starts again as if it had been made. The pairs carry the time they were made and sequence
// numbers of their own, like every other record.
void DirectInput::AddRepeats(uint32_t& count) {
    platform::Clock& clock = GetClock();
    const uint32_t capacity = static_cast<uint32_t>(keyboardBuffer_.size());
    std::lock_guard lock(heldKeysLock_);
    for (uint32_t i = 0; i < count; ++i) {
        const platform::KeyEvent& record = keyboardBuffer_[i];
        if (IsLockKey(record.key)) {
            continue;
        }
        const uint32_t key = static_cast<uint32_t>(record.key);
        if (record.IsPressed()) {
            // The time is that of this read, not the one in the record. Another press of a key
            // already in the map starts its delay again.
            heldKeys_[key] = HeldKey{false, clock.Now()};
        } else {
            heldKeys_.erase(key);
        }
    }
    const uint32_t delay = RepeatDelay(keyboardDelay);
    const uint32_t interval = RepeatInterval(keyboardSpeed);
    for (auto& [key, held] : heldKeys_) {
        const uint32_t now = clock.Now();
        // Unsigned differences stay right when the clock wraps. With delay 500 and interval 33, a
        // key pressed at 1000 and read at 1504 becomes repeating and gets its first pair in the
        // same pass, as 504 exceeds both. Read every 16 ms, the next pair comes at 1552, since
        // 1536 is only 32 ms on. An interval longer than the delay postpones the first pair too:
        // delay 250 with interval 500 waits for more than 500 ms.
        if (!held.repeating && now - held.since > delay) {
            held.repeating = true;
        }
        if (held.repeating && now - held.since > interval) {
            // Room is checked for both records together, so a release is never stored without the
            // press that follows it. With 9 of 10 places used, nothing is added.
            if (count + 2 <= capacity) {
                const auto code = static_cast<int32_t>(key);
                // Separate statements give the release the earlier sequence number, so ordering by
                // sequence keeps it before the press.
                keyboardBuffer_[count] = platform::KeyEvent{code, 0, now, directInput->NextSequence(), 0};
                keyboardBuffer_[count + 1] = platform::KeyEvent{code, platform::KeyEvent::kPressed, now,
                                                                directInput->NextSequence(), 0};
                count += 2;
            }
            held.since = clock.Now();
        }
    }
}

platform::KeyEvent* DirectInput::GetMouseData(int32_t& count) {
    count = 0;
    if (!mouse) {
        return mouseBuffer_.data();
    }
    uint32_t read = static_cast<uint32_t>(mouseBuffer_.size());
    platform::Result result = mouse->GetDeviceData(mouseBuffer_.data(), read);
    // Unlike the keyboard read, which tries again after any failure, only a lost device is
    // acquired again here; other errors leave count at 0.
    if (result == platform::DIERR_INPUTLOST) {
        Acquire();
        read = static_cast<uint32_t>(mouseBuffer_.size());
        result = mouse->GetDeviceData(mouseBuffer_.data(), read);
    }
    if (platform::Succeeded(result)) {
        count = static_cast<int32_t>(read);
    }
    return mouseBuffer_.data();
}

void DirectInput::InputThread() {
    LOG_LINE(kLogStep, u"InputThread 開始");
    std::u16string failure;
    try {
        platform::Clock& clock = GetClock();
        // Counting from now puts the first notification a full tick after the start.
        uint32_t last = clock.Now();
        for (;;) {
            if (stopEvent_->Poll()) {
                break;
            }
            const uint32_t now = clock.Now();
            const uint32_t elapsed = now - last;
            // Sleep while the tick is more than 4 ms away, until 3 ms before it; then poll.
            if (elapsed < kTick && kTick - elapsed > kPollMargin) {
                // With 5 ms elapsed this sleeps 16 - 5 - 3 = 8 ms. The elapsed time is then out of
                // date, so the loop goes round to poll the stop event and read the clock afresh.
                clock.Sleep(kTick - elapsed - kWakeEarly);
            }
            if (elapsed < kTick) {
                continue;
            }
            // Set to the present time, not moved on by 16, so missed ticks are not made up: a pass
            // 40 ms late in coming notifies once, and the next follows 16 ms after it.
            last = now;
            // Loaded once into a local, so the pointer tested is the one called even if a setter
            // stores null in between.
            if (KeyboardObserver* observer = keyboardObserver.load()) {
                observer->Notify();
            }
            if (MouseObserver* observer = mouseObserver.load()) {
                observer->Notify();
            }
        }
        LOG_LINE(kLogStep, u"InputThread 終了");
        return;
    } catch (const myexception& e) {
        failure = e.what();
    } catch (const std::exception& e) {
        failure = u"InputThread: " + FromUtf8(e.what());
    } catch (...) {
        failure = u"InputThread: 不明な例外";
    }
    RestoreTimerResolution();
    LOG_LINE(kLogFailure, failure);
    // inputThreadStarted_ stays true on this path, so Destroy still waits for the thread, which by
    // then has ended or is about to.
    if (platform::Window* window = GetHWnd()) {
        window->PostClose();
    }
    LOG_LINE(kLogStep, u"InputThread 終了");
}

void DirectInput::Destroy() {
    // The input system is the first thing Create makes and the last released here, so this test
    // also lets a Create that threw halfway be cleaned up.
    if (!directInput) {
        return;
    }
    SetKeyboardObserver(nullptr);
    SetMouseObserver(nullptr);
    if (inputThreadStarted_) {
        stopEvent_->Set();
        if (inputThread_.Wait(3000) == platform::kWaitTimeout) {
            // Its buffers and devices must not go while it still runs.
            LOG_LINE(kLogFailure, u"DirectInput: 入力スレッドが終了しません。終了を待ちます");
            inputThread_.Wait(platform::kInfinite);
        }
        inputThreadStarted_ = false;
    }
    stopEvent_.reset();
    keyboardBuffer_ = {};
    mouseBuffer_ = {};
    // Comes after the thread has ended and while the devices still exist; it also empties the held
    // keys.
    Unacquire();
    keyboard.reset();
    mouse.reset();
    // Released after the two devices that were created from it.
    directInput.reset();
}
