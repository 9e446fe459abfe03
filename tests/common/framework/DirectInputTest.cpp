// The keyboard and mouse part on our input layer: records from Qt key events, the program's own
// key repeat on a virtual clock, lock keys, acquiring, the repeat settings and the input thread.
#include "common/framework/DirectInput.h"

#include "common/foundation/CommonMessage.h"
#include "platform/KeyboardRepeatNull.h"
#include "platform/VirtualClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWindow.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::KeyEvent;

// An input part on its own, on a clock of the test's choosing.
class TestInput final : public DirectInput {
public:
    // The settings source goes in before any Init, because Init is what turns it into a delay and
    // speed. The window, clock and source are borrowed, so they must outlive the part.
    TestInput(platform::Window* window, platform::Clock& clock, platform::KeyboardRepeatSource* settings)
        : window_(window), clock_(clock) {
        keyboardRepeatSource = settings;
    }
    // Destroy runs here, while the overrides below and the members still exist. From the base
    // destructor, virtual calls would no longer reach this class.
    ~TestInput() override { Destroy(); }

    // May be null: one test passes no window to make SetCooperativeLevel fail.
    platform::Window* GetHWnd() override { return window_; }
    platform::InstanceHandle GetInstance() override { return nullptr; }
    platform::Clock& GetClock() override { return clock_; }
    // Counted rather than carried out. The counter is atomic so that a call from the input thread
    // can be read on the test's thread without a race.
    void RestoreTimerResolution() override { ++restores; }

    // Call this after Init, which works out its own delay and speed from the repeat source and
    // would overwrite these.
    void SetRepeat(int32_t delay, int32_t speed) {
        keyboardDelay = delay;
        keyboardSpeed = speed;
    }
    int32_t Delay() const { return keyboardDelay; }
    int32_t Speed() const { return keyboardSpeed; }

    // Copies the records out, so a test can keep one read's result while it makes further reads.
    std::vector<KeyEvent> ReadKeys() {
        // Starting at -1 keeps a count that was not written from passing for an empty read.
        int32_t count = -1;
        const KeyEvent* records = GetKeyboardData(count);
        return std::vector<KeyEvent>(records, records + count);
    }
    std::vector<KeyEvent> ReadMouse() {
        int32_t count = -1;
        const KeyEvent* records = GetMouseData(count);
        return std::vector<KeyEvent>(records, records + count);
    }

    std::atomic<int> restores{0};

private:
    platform::Window* window_;
    platform::Clock& clock_;
};

// Sends the key as a native scan code, which is the evdev code plus 8: A is 30, so 38 goes into
// the event. The Qt key is unknown, so the part has only the scan code to go by. sendEvent
// delivers before it returns, so a read straight afterwards can already see the record.
void SendKey(QWindow* window, bool press, int evdev) {
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                    static_cast<quint32>(evdev + 8), 0, 0);
    QCoreApplication::sendEvent(window, &event);
}

// For these three letters the evdev code equals the key code in the records: 30 is 0x1E, 31 is
// 0x1F and 32 is 0x20.
constexpr int kA = 30; // evdev codes
constexpr int kS = 31;
constexpr int kD = 32;

class DirectInputTest : public ::testing::Test {
protected:
    // The window must be active first, since acquiring fails while another window is active.
    void SetUp() override { ASSERT_TRUE(window_.ShowActive()); }

    // A created and acquired part with 16-record buffers on the virtual clock.
    std::unique_ptr<TestInput> Make(int32_t bufferSize = 16) {
        // Init comes before Acquire because it creates the devices that Acquire takes. No observer
        // is set, so no input thread runs and the test does all the reading itself.
        auto input = std::make_unique<TestInput>(window_.window.get(), clock_, &settings_);
        input->Init(DirectInputConfig{bufferSize});
        input->Acquire();
        return input;
    }
    QWindow* Handle() { return window_.topLevel.windowHandle(); }

    // Parts made in a test body are destroyed before these fixture members, so their pointers to
    // the window, clock and settings stay valid.
    test::TestWindow window_;
    platform::VirtualClock clock_{1000};
    platform::KeyboardRepeatNull settings_{platform::KeyboardRepeatTiming{500, 33}};
};

// Checks one read's records against key/data pairs.
void ExpectRecords(const std::vector<KeyEvent>& records,
                   const std::vector<std::pair<int32_t, uint32_t>>& expected, const std::string& where) {
    // This assertion leaves only the helper, not the calling test. A caller that goes on to index
    // the records has to check the size itself.
    ASSERT_EQ(records.size(), expected.size()) << where;
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].key, expected[i].first) << where << " record " << i;
        EXPECT_EQ(records[i].data, expected[i].second) << where << " record " << i;
    }
}

TEST_F(DirectInputTest, KeyRepeatFollowsTheDelayAndSpeed) {
    // A key held from read 0 on, with a read every 16 ms: the read of the first pair, and how
    // many reads apart the later pairs come (0: never).
    struct Case {
        const char* name;
        int32_t delay;
        int32_t speed;
        // Counted in reads of 16 ms, so a time is rounded up to the next read: 250 ms falls
        // between read 15 (240 ms) and read 16 (256 ms), which gives 16.
        int firstPair;
        int every;
    };
    // A delay step is worth 250 ms, starting from 250. The intervals agree with 500 - 467 * speed
    // / 31 in whole milliseconds: speed 31 gives 33, speed 15 gives 500 - 225 = 275, speed 33
    // gives 3 and speed 34 gives -12. The timer restarts at the read that made a pair and carries
    // no remainder over, so 33 ms comes out as a steady 3 reads (48 ms) and 275 ms as 18 reads
    // (288 ms).
    const Case cases[] = {
        {"delay 0 speed 31", 0, 31, 16, 3},  // after 250 ms, then every 33 ms
        {"delay 1 speed 31", 1, 31, 32, 3},  // after 500 ms
        {"delay 2 speed 31", 2, 31, 47, 3},  // after 750 ms
        {"delay 3 speed 31", 3, 31, 63, 3},  // after 1000 ms
        {"delay 1 speed 15", 1, 15, 32, 18}, // every 275 ms
        {"delay 3 speed 15", 3, 15, 63, 18}, {"delay 1 speed 0", 1, 0, 32, 32}, // every 500 ms
        {"delay 0 speed 0", 0, 0, 32, 32},  // the interval outlasts the delay
        {"delay 1 speed 33", 1, 33, 32, 1}, // 3 ms: every read
        {"delay 1 speed 34", 1, 34, 0, 0},  // a negative interval: never
        {"delay 0 speed 100", 0, 100, 0, 0},
    };
    constexpr int kReads = 100;
    for (const Case& c : cases) {
        // A new part for each case, so no held key, timer or sequence number carries over from the
        // last one.
        auto input = Make();
        input->SetRepeat(c.delay, c.speed);
        SendKey(Handle(), true, kA);
        // This is read 0. It returns the real press alone and is the point from which the delay is
        // counted.
        ExpectRecords(input->ReadKeys(), {{0x1E, 0x80}}, c.name);
        uint32_t lastSequence = 0;
        int nextPair = c.firstPair;
        for (int read = 1; read <= kReads; ++read) {
            clock_.Advance(16);
            const auto records = input->ReadKeys();
            const std::string where = std::string(c.name) + " read " + std::to_string(read);
            // Every read is checked, not just those with a pair, so a pair that comes early or
            // twice fails as surely as a missing one.
            if (c.every != 0 && read == nextPair) {
                // A repeat is a release followed by a press, so a reader that looks for presses
                // sees the key go down again.
                ExpectRecords(records, {{0x1E, 0}, {0x1E, 0x80}}, where);
                if (records.size() == 2) {
                    // Both made-up records carry the time of the read that made them, not that of
                    // the original press.
                    EXPECT_EQ(records[0].timeStamp, clock_.Peek()) << where;
                    EXPECT_EQ(records[1].timeStamp, clock_.Peek()) << where;
                    // Sequence numbers keep rising within a pair and from one pair to the next, so
                    // records can be ordered even when their time stamps are equal.
                    EXPECT_GT(records[0].sequence, lastSequence) << where;
                    EXPECT_GT(records[1].sequence, records[0].sequence) << where;
                    lastSequence = records[1].sequence;
                }
                nextPair += c.every;
            } else {
                EXPECT_TRUE(records.empty()) << where;
            }
        }
        // Released: the release comes alone and nothing follows.
        SendKey(Handle(), false, kA);
        ExpectRecords(input->ReadKeys(), {{0x1E, 0}}, c.name);
        // 70 reads cover 1120 ms, longer than the longest delay of 1000 ms, so a key still being
        // followed would show up.
        for (int read = 0; read < 70; ++read) {
            clock_.Advance(16);
            EXPECT_TRUE(input->ReadKeys().empty()) << c.name;
        }
    }
}

TEST_F(DirectInputTest, FifteenRealRecordsLeaveNoRoomForAPair) {
    auto input = Make(16);
    input->SetRepeat(0, 31);
    SendKey(Handle(), true, kA);
    input->ReadKeys();
    // 240 ms is the last read before the 250 ms delay is over, so A is due at the very next one.
    clock_.Advance(15 * 16);
    EXPECT_TRUE(input->ReadKeys().empty());
    // The read at 256 ms would make A's first pair; 15 real records fill it instead.
    for (int i = 0; i < 15; ++i) {
        // Evdev codes 2 to 11, none of which is A. A release is recorded even when its key was not
        // down.
        SendKey(Handle(), false, 2 + i % 10); // releases of keys not held
    }
    clock_.Advance(16);
    const auto full = input->ReadKeys();
    // A pair goes in whole or not at all: one slot of the 16 is free, and a lone release of A
    // would leave the key looking let go.
    ASSERT_EQ(full.size(), 15u);
    for (const KeyEvent& record : full) {
        EXPECT_NE(record.key, 0x1E);
    }
    // The lost pair restarted A's timer: the next pair comes 48 ms later, not 16.
    clock_.Advance(16);
    EXPECT_TRUE(input->ReadKeys().empty());
    clock_.Advance(16);
    EXPECT_TRUE(input->ReadKeys().empty());
    clock_.Advance(16);
    ExpectRecords(input->ReadKeys(), {{0x1E, 0}, {0x1E, 0x80}}, "after the lost pair");
    // Fourteen leave room for exactly one pair.
    clock_.Advance(48);
    // 48 ms after the last pair A is due again, and 14 real records plus its 2 fill the buffer to
    // exactly 16.
    for (int i = 0; i < 14; ++i) {
        SendKey(Handle(), false, 2 + i % 10);
    }
    const auto fourteen = input->ReadKeys();
    ASSERT_EQ(fourteen.size(), 16u);
    // The pair stands behind the real records, its release at index 14 and its press at 15.
    EXPECT_EQ(fourteen[14].key, 0x1E);
    EXPECT_EQ(fourteen[15].data, 0x80u);
}

TEST_F(DirectInputTest, TwoHeldKeysRepeatIndependentlyInKeyOrderAfterTheRealRecords) {
    auto input = Make();
    input->SetRepeat(0, 31);
    // Pressed in the reverse of key code order, so the expected order below can't come from the
    // order of the presses.
    SendKey(Handle(), true, kS); // S (0x1F) pressed first
    SendKey(Handle(), true, kA); // then A (0x1E)
    input->ReadKeys();
    clock_.Advance(15 * 16);
    input->ReadKeys();
    // D goes down and up between two reads. Its records lead the next read, and as it is no longer
    // held it gets no pair of its own.
    SendKey(Handle(), true, kD);
    SendKey(Handle(), false, kD);
    clock_.Advance(16);
    // At 256 ms both keys are due. The real records come first, then the pairs by rising key code,
    // A before S.
    ExpectRecords(input->ReadKeys(),
                  {{0x20, 0x80}, {0x20, 0}, {0x1E, 0}, {0x1E, 0x80}, {0x1F, 0}, {0x1F, 0x80}}, "both due");
    // S is let go: only A goes on.
    SendKey(Handle(), false, kS);
    clock_.Advance(16);
    // A's timer restarted at its pair 16 ms ago, so this read holds nothing but the real release.
    // The next one comes 48 ms after that pair, past the 33 ms interval.
    ExpectRecords(input->ReadKeys(), {{0x1F, 0}}, "S released");
    clock_.Advance(32);
    ExpectRecords(input->ReadKeys(), {{0x1E, 0}, {0x1E, 0x80}}, "A alone");
}

TEST_F(DirectInputTest, LockKeysNeverRepeatAndPassUnchanged) {
    auto input = Make();
    input->SetRepeat(0, 31);
    EXPECT_TRUE(input->IsLockKey(0x3A));
    EXPECT_TRUE(input->IsLockKey(0x70));
    EXPECT_TRUE(input->IsLockKey(0x94));
    // Neighbours of the lock keys, values that match one only in their low byte (0x13A, 0x194) and
    // a negated one: the whole value has to match.
    for (int32_t key : {0x39, 0x3B, 0x71, 0x93, 0x95, 0x13A, 0x194, -0x3A}) {
        EXPECT_FALSE(input->IsLockKey(key)) << key;
    }
    SendKey(Handle(), true, 58); // Caps Lock
    SendKey(Handle(), true, 93); // Katakana/Hiragana: Kana
    SendKey(Handle(), true, 41); // Hankaku/Zenkaku: Kanji
    ExpectRecords(input->ReadKeys(), {{0x3A, 0x80}, {0x70, 0x80}, {0x94, 0x80}}, "lock keys");
    // 80 reads are 1280 ms, well past the 250 ms delay, with all three keys still down.
    for (int read = 0; read < 80; ++read) {
        clock_.Advance(16);
        EXPECT_TRUE(input->ReadKeys().empty()) << read;
    }
}

TEST_F(DirectInputTest, RepeatOffReturnsRecordsAsReadAndLeavesHeldKeysAlone) {
    auto input = Make();
    input->SetRepeat(0, 31);
    // Only the making of pairs is switched off. Real records still come through.
    input->SetKeyRepeat(false);
    SendKey(Handle(), true, kA);
    ExpectRecords(input->ReadKeys(), {{0x1E, 0x80}}, "press");
    // 40 reads are 640 ms, more than twice the delay, so a followed key would have repeated by
    // now.
    for (int read = 0; read < 40; ++read) {
        clock_.Advance(16);
        EXPECT_TRUE(input->ReadKeys().empty());
    }
    // The press was not followed, so turning repeat on makes nothing for A.
    input->SetKeyRepeat(true);
    for (int read = 0; read < 40; ++read) {
        clock_.Advance(16);
        EXPECT_TRUE(input->ReadKeys().empty());
    }
}

TEST_F(DirectInputTest, RecordsAreDroppedWhileNotAcquiredAndHeldKeysForgotten) {
    auto input = Make();
    input->SetRepeat(0, 31);
    SendKey(Handle(), true, kA);
    input->ReadKeys();
    // Giving up the keyboard also clears the list of held keys. Otherwise a key let go in the
    // meantime would repeat without end, as its release is never seen.
    input->Unacquire();
    SendKey(Handle(), true, kS);
    // The read fails, acquires again (the window is active) and finds nothing: S came while
    // unacquired, and A was forgotten, so nothing repeats however long it is "held".
    EXPECT_TRUE(input->ReadKeys().empty());
    for (int read = 0; read < 40; ++read) {
        clock_.Advance(16);
        EXPECT_TRUE(input->ReadKeys().empty());
    }
    SendKey(Handle(), true, kD);
    // D's press shows that the part did acquire again. Without it, the empty reads above would
    // also fit a part that had stopped working.
    ExpectRecords(input->ReadKeys(), {{0x20, 0x80}}, "after acquiring");
}

TEST_F(DirectInputTest, AnotherActiveWindowTakesTheDevicesAway) {
    auto input = Make();
    // Left unread on purpose: a buffered record is lost along with the device, so it must not turn
    // up in later reads.
    SendKey(Handle(), true, kA);
    {
        test::TestWindow other;
        ASSERT_TRUE(other.ShowActive());
        // Sent straight to the inactive window, to show that records are dropped because the
        // device is lost and not because no event arrived.
        SendKey(Handle(), true, kS);
        EXPECT_TRUE(input->ReadKeys().empty()); // lost, and acquiring fails while inactive
        EXPECT_TRUE(input->ReadMouse().empty());
    }
    ASSERT_TRUE(window_.ShowActive());
    // This read is needed before D is sent. It takes the keyboard back, and a key sent earlier
    // would be dropped.
    EXPECT_TRUE(input->ReadKeys().empty()); // acquires again on the failed read
    SendKey(Handle(), true, kD);
    ExpectRecords(input->ReadKeys(), {{0x20, 0x80}}, "back");
}

TEST_F(DirectInputTest, MouseRecordsComeThroughTheirOwnBuffer) {
    auto input = Make();
    const QPointF local(5, 5);
    // The first move only sets the position to measure from and makes no record. The second gives
    // 57 - 50 = 7 on X, and Y, which did not change, gives none. The local position is the same in
    // both, so the distance comes from the global one.
    for (QPointF global : {QPointF(50, 50), QPointF(57, 50)}) {
        QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Handle(), &move);
    }
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(57, 50), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Handle(), &press);
    SendKey(Handle(), true, kA);
    const auto mouse = input->ReadMouse();
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].key, platform::InputDevice::kMouseX);
    // Movement is signed but travels in an unsigned field, hence the cast.
    EXPECT_EQ(static_cast<int32_t>(mouse[0].data), 7);
    EXPECT_EQ(mouse[1].key, platform::InputDevice::kMouseButton0);
    EXPECT_EQ(mouse[1].data, 0x80u);
    ExpectRecords(input->ReadKeys(), {{0x1E, 0x80}}, "keys apart");
}

TEST_F(DirectInputTest, RepeatSettingsComeFromTheDesktopOrFallBack) {
    struct Case {
        const char* name;
        std::optional<platform::KeyboardRepeatTiming> timing;
        int32_t delay;
        int32_t speed;
        bool logged;
    };
    // The delay goes to a 250 ms step: 660 ms is nearer to 750 (delay 2) than to 500 (delay 1).
    // The speed follows the rate, from 2.5 a second at 0 to about 30 a second at 31, so a 40 ms
    // interval, 25 a second, becomes 25.
    const Case cases[] = {
        {"500 ms, 30 a second", platform::KeyboardRepeatTiming{500, 33}, 1, 31, false},
        {"250 ms, 2.5 a second", platform::KeyboardRepeatTiming{250, 400}, 0, 0, false},
        {"the X server's defaults", platform::KeyboardRepeatTiming{660, 40}, 2, 25, false},
        // Nothing to read: the usual desktop repeat, not a speed that turns repeat off.
        {"no settings", std::nullopt, 1, 31, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count below covers this case's message alone.
        LogCapture log;
        // Declared before the part that keeps a pointer to it, and so destroyed after it.
        platform::KeyboardRepeatNull source =
            c.timing ? platform::KeyboardRepeatNull(*c.timing) : platform::KeyboardRepeatNull();
        TestInput input(window_.window.get(), clock_, &source);
        input.Init(DirectInputConfig{16});
        EXPECT_EQ(input.Delay(), c.delay) << c.name;
        EXPECT_EQ(input.Speed(), c.speed) << c.name;
        EXPECT_EQ(log.Count("DirectInput: キーリピートレジストリ読み込み失敗"), c.logged ? 1 : 0) << c.name;
    }
    // The fallback repeats: after 500 ms, then every 33 ms.
    platform::KeyboardRepeatNull none;
    TestInput input(window_.window.get(), clock_, &none);
    input.Init(DirectInputConfig{16});
    input.Acquire();
    SendKey(Handle(), true, kA);
    input.ReadKeys();
    clock_.Advance(512);
    ExpectRecords(input.ReadKeys(), {{0x1E, 0}, {0x1E, 0x80}}, "fallback");
}

TEST_F(DirectInputTest, CreationLogsEachStepAndFailuresNameTheirCall) {
    LogCapture log;
    {
        TestInput input(window_.window.get(), clock_, &settings_);
        input.Init(DirectInputConfig{16});
        input.Release();
        // A second Release is allowed. It still logs its start and end, but has no device left to
        // unacquire.
        input.Release(); // nothing left to release
    }
    const std::vector<std::string> expected = {
        "DirectInput: DirectInput 初期化開始",
        "DirectInput: DirectInput 作成成功",
        "DirectInput: キーボードデバイスの作成開始",
        "DirectInput: CreateDevice 成功",
        "DirectInput: SetDataFormat 成功",
        "DirectInput: SetCooperativeLevel 成功",
        "DirectInput: キーボードデバイスの作成終了",
        "DirectInput: マウスデバイスの作成開始",
        "DirectInput: CreateDevice 成功",
        "DirectInput: SetDataFormat 成功",
        "DirectInput: SetCooperativeLevel 成功",
        "DirectInput: マウスデバイスの作成終了",
        "DirectInput: DirectInput 初期化終了",
        "DirectInput: DirectInput 解放開始",
        "DirectInput: Unacquire 成功",
        "DirectInput: DirectInput 解放終了",
        "DirectInput: DirectInput 解放開始",
        "DirectInput: DirectInput 解放終了",
    };
    // Compared after the part has gone out of scope, so this also shows that destroying a released
    // part logs nothing more. No thread messages appear, as no observer was set.
    EXPECT_EQ(log.Texts(), expected);

    LogCapture failure;
    TestInput noWindow(nullptr, clock_, &settings_);
    try {
        noWindow.Init(DirectInputConfig{16});
        ADD_FAILURE() << "no exception";
    } catch (const DirectX::init_error& e) {
        // The exception text is the common message followed by the failing call, its device and
        // the error name. The log line gives the same error as a number: 0x80070057 is
        // E_INVALIDARG.
        EXPECT_EQ(std::u16string(e.what()),
                  GetCommonMessage(125) + u"[SetCooperativeLevel Keyboard(E_INVALIDARG)]");
    }
    EXPECT_EQ(failure.Texts(1), std::vector<std::string>{
                                    "DirectInput: SetCooperativeLevel(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) "
                                    "失敗[0x80070057]"});
    // What was made stays until Release, which frees it; reads find nothing meanwhile.
    int32_t count = -1;
    // The count is set to 0 even when the read fails, so a caller that loops up to it does
    // nothing.
    noWindow.GetKeyboardData(count);
    EXPECT_EQ(count, 0);
    noWindow.Release();
}

// An observer that notes the clock at each call and can throw at a chosen call.
class CountingObserver final : public DirectInput::KeyboardObserver, public DirectInput::MouseObserver {
public:
    // Two observers can share one order list and one mutex, which puts their calls into a single
    // sequence.
    CountingObserver(platform::VirtualClock& clock, std::vector<std::string>& order, std::mutex& mutex,
                     const char* name)
        : clock_(clock), order_(order), mutex_(mutex), name_(name) {}

    // Runs on the input thread. The call is noted before the throw, so a throwing call counts too,
    // and the lock is released as the exception leaves.
    void Notify() override {
        std::lock_guard lock(mutex_);
        times.push_back(clock_.Peek());
        order_.push_back(name_);
        if (throwAt != 0 && static_cast<int>(times.size()) == throwAt) {
            throw DirectX::exec_error(u"observer failed");
        }
    }
    size_t Calls() {
        std::lock_guard lock(mutex_);
        return times.size();
    }

    std::vector<uint32_t> times;
    // Counted from 1, with 0 for no throw. It must be set before Init starts the thread, because
    // setting it takes no lock.
    int throwAt = 0;

private:
    platform::VirtualClock& clock_;
    std::vector<std::string>& order_;
    std::mutex& mutex_;
    const char* name_;
};

TEST_F(DirectInputTest, TheInputThreadCallsTheObserversEverySixteenMilliseconds) {
    platform::VirtualClock clock(1000);
    clock.SetReadStep(1); // each reading costs a millisecond, so polling moves time on
    std::mutex mutex;
    std::vector<std::string> order;
    CountingObserver keys(clock, order, mutex, "keyboard");
    CountingObserver mice(clock, order, mutex, "mouse");
    {
        LogCapture log;
        TestInput input(window_.window.get(), clock, &settings_);
        // Observers have to be in place before Init, which decides there whether to start the
        // input thread.
        input.SetKeyboardObserver(&keys);
        input.SetMouseObserver(&mice);
        input.Init(DirectInputConfig{16});
        // The keyboard observer is called first in each round, so 20 mouse calls mean at least 20
        // keyboard calls as well.
        ASSERT_TRUE(WaitUntil([&] { return mice.Calls() >= 20; }));
        // Ends the input thread before the log is counted, so its closing message is already
        // there.
        input.Release();
        EXPECT_EQ(log.Count("InputThread 開始"), 1);
        EXPECT_EQ(log.Count("InputThread 終了"), 1);
        // One thread serves both observers.
        EXPECT_EQ(log.Count("DirectInput: 入力スレッドの開始"), 1);
    }
    std::lock_guard lock(mutex);
    ASSERT_GE(keys.times.size(), 20u);
    for (size_t i = 1; i < keys.times.size(); ++i) {
        // Exactly 16, although each reading of the clock moves it on by 1 ms: the thread polls
        // until the time is reached and doesn't overshoot.
        EXPECT_EQ(keys.times[i] - keys.times[i - 1], 16u) << i;
    }
    // Walks the calls two at a time. The bound leaves out a last keyboard call that has no mouse
    // call after it.
    for (size_t i = 0; i + 1 < order.size(); i += 2) {
        EXPECT_EQ(order[i], "keyboard");
        EXPECT_EQ(order[i + 1], "mouse");
    }
}

TEST_F(DirectInputTest, AnObserverThatThrowsEndsTheThreadAndClosesTheWindow) {
    platform::VirtualClock clock(1000);
    clock.SetReadStep(1);
    std::mutex mutex;
    std::vector<std::string> order;
    CountingObserver keys(clock, order, mutex, "keyboard");
    keys.throwAt = 3;
    int closes = 0;
    // Counts the close events that reach the window and returns false, so the window still handles
    // them as usual.
    struct CloseCounter final : QObject {
        explicit CloseCounter(int& n) : count(n) {}
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Close;
            return false;
        }
        int& count;
    } counter(closes);
    window_.topLevel.installEventFilter(&counter);
    LogCapture log;
    TestInput input(window_.window.get(), clock, &settings_);
    input.SetKeyboardObserver(&keys);
    input.Init(DirectInputConfig{16});
    // The end message comes after an exception too: the thread catches it, logs it and finishes
    // instead of taking the program down.
    ASSERT_TRUE(log.WaitFor("InputThread 終了"));
    EXPECT_EQ(keys.Calls(), 3u);
    // The timer resolution is already restored when the thread ends, without waiting for Release.
    EXPECT_EQ(input.restores.load(), 1);
    EXPECT_EQ(log.Count("observer failed"), 1);
    // The window belongs to this thread, so the close asked for on the input thread arrives only
    // once events are processed here.
    test::ProcessEvents();
    EXPECT_EQ(closes, 1);
    // Release must also cope with a thread that has already ended by itself.
    input.Release();
    // The counter is local to this test, while the window lives on in the fixture.
    window_.topLevel.removeEventFilter(&counter);
}

TEST_F(DirectInputTest, AnObserverSetAfterCreationStartsNoThread) {
    platform::VirtualClock clock(1000);
    clock.SetReadStep(1);
    std::mutex mutex;
    std::vector<std::string> order;
    CountingObserver keys(clock, order, mutex, "keyboard");
    LogCapture log;
    TestInput input(window_.window.get(), clock, &settings_);
    input.Init(DirectInputConfig{16});
    input.SetKeyboardObserver(&keys);
    // Real time, not the virtual clock. A running thread would move the clock on with its own
    // polling and make its first call well within these 30 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(keys.Calls(), 0u);
    EXPECT_EQ(log.Count("InputThread 開始"), 0);
}

// Collects the key codes the observer reads on the input thread.
class KeyCollector final : public DirectInput::KeyboardObserver {
public:
    explicit KeyCollector(DirectInput& input) : input_(input) {}
    void Notify() override {
        int32_t count = 0;
        // Read before the lock is taken, so the mutex guards just the collected list and a waiting
        // test doesn't hold up the read.
        const KeyEvent* records = input_.GetKeyboardData(count);
        std::lock_guard lock(mutex_);
        for (int32_t i = 0; i < count; ++i) {
            // Releases and lock keys are left out, so each ordinary key press adds one entry.
            if (records[i].IsPressed() && !input_.IsLockKey(records[i].key)) {
                keys_.push_back(records[i].key);
            }
        }
    }
    // Returns a copy made under the lock, since the input thread may add to the list at any
    // moment.
    std::vector<int32_t> Keys() {
        std::lock_guard lock(mutex_);
        return keys_;
    }

private:
    DirectInput& input_;
    std::mutex mutex_;
    std::vector<int32_t> keys_;
};

TEST_F(DirectInputTest, QtKeyEventsReachTheObserverAsKeyCodes) {
    struct Case {
        const char* name;
        int evdev;
        int32_t keyCode;
    };
    const Case cases[] = {
        {"Q", 16, 0x10},
        {"A", 30, 0x1E},
        {"M", 50, 0x32},
        {"left Shift", 42, 0x2A},
        {"right Shift", 54, 0x36},
        {"Muhenkan", 94, 0x7B},
        {"Henkan", 92, 0x79},
        {"Yen", 124, 0x7D},
        {"Ro", 89, 0x2B},
        {"at", 26, 0x91},
        {"keypad 7", 71, 0x47},
        {"keypad -", 74, 0x4A},
        {"keypad Enter", 96, 0x9C},
        {"Up", 103, 0xC8},
        {"Left", 105, 0xCB},
        {"Right", 106, 0xCD},
        {"Down", 108, 0xD0},
        {"Caps Lock", 58, 0x3A},
    };
    // The system clock lets the thread run at its real pace. Each key is let go at once, long
    // before the 500 ms delay, so no repeats mix in.
    TestInput input(window_.window.get(), platform::SystemClock(), &settings_);
    KeyCollector collector(input);
    input.SetKeyboardObserver(&collector);
    input.Init(DirectInputConfig{16});
    input.Acquire();
    // One key at a time, each taken by the observer before the next (the buffer holds 16).
    std::vector<int32_t> expected;
    for (const Case& c : cases) {
        SendKey(Handle(), true, c.evdev);
        SendKey(Handle(), false, c.evdev);
        // The collector skips lock keys, so Caps Lock adds nothing to wait for.
        if (!input.IsLockKey(c.keyCode)) {
            expected.push_back(c.keyCode);
        }
        // Each key makes two records, so sending all 18 at once would be 36 records for a buffer
        // of 16.
        ASSERT_TRUE(WaitUntil([&] { return collector.Keys().size() >= expected.size(); })) << c.name;
    }
    EXPECT_EQ(collector.Keys(), expected);
    // Needed here: the collector was declared after the part and is destroyed before it, so the
    // thread that calls it has to be stopped first.
    input.Release();
}

} // namespace
