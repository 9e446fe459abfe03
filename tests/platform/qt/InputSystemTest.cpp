// Keyboard and mouse records: Qt events with native scan codes reach the devices of their window
// as key codes, auto-repeat is dropped, and acquiring follows the window's activation.
#include "platform/qt/InputSystem.h"
#include "platform/VirtualClock.h"
#include "tests/support/TestWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::InputDevice;
using platform::KeyEvent;

// X11 and Wayland report the evdev code plus 8 as the native scan code.
constexpr quint32 Native(int evdev) {
    return static_cast<quint32>(evdev + 8);
}

// sendEvent delivers before it returns and does not take ownership, so the event can live on the
// stack and its records can be read straight afterwards. The Qt key defaults to unknown, which
// means a record must get its key from the native code.
void SendKey(QWindow* window, QEvent::Type type, quint32 nativeScanCode, bool autoRepeat = false,
             Qt::Key key = Qt::Key_unknown) {
    QKeyEvent event(type, key, Qt::NoModifier, nativeScanCode, 0, 0, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &event);
}

// A shown, active window with an input system on a virtual clock and an acquired keyboard and
// mouse for it.
class InputSystemTest : public ::testing::Test {
protected:
    // The order matters: a foreground device can be acquired while its window is active, so the
    // window is shown and activated first. An ASSERT that fails here keeps the test body from
    // running.
    void SetUp() override {
        ASSERT_TRUE(window_.ShowActive());
        ASSERT_EQ(platform::InputSystem::Create(clock_, system_), platform::S_OK);
        keyboard_ = MakeDevice(InputDevice::Kind::Keyboard);
        mouse_ = MakeDevice(InputDevice::Kind::Mouse);
        ASSERT_EQ(keyboard_->Acquire(), platform::S_OK);
        ASSERT_EQ(mouse_->Acquire(), platform::S_OK);
    }
    // The devices go before the system that created them.
    void TearDown() override {
        keyboard_.reset();
        mouse_.reset();
        system_.reset();
    }
    // Returns a device that is ready but not acquired. Format, level and buffer size are all set
    // here, because format and buffer size are refused once the device is acquired, and acquiring
    // without a format or window fails.
    std::unique_ptr<InputDevice> MakeDevice(InputDevice::Kind kind, uint32_t bufferSize = 16) {
        std::unique_ptr<InputDevice> device;
        EXPECT_EQ(system_->CreateDevice(kind, device), platform::S_OK);
        EXPECT_EQ(device->SetDataFormat(kind), platform::S_OK);
        EXPECT_EQ(device->SetCooperativeLevel(window_.window.get(),
                                              InputDevice::kNonExclusive | InputDevice::kForeground),
                  platform::S_OK);
        EXPECT_EQ(device->SetBufferSize(bufferSize), platform::S_OK);
        return device;
    }
    // The count goes in as the room in the array and comes back as the number of records read.
    // With 32 places against a default buffer of 16, one call empties the device. Callers that
    // expect an error check for an empty result, so a failing read must set the count to 0.
    std::vector<KeyEvent> Read(InputDevice& device, platform::Result expected = platform::S_OK) {
        KeyEvent records[32];
        uint32_t count = 32;
        EXPECT_EQ(device.GetDeviceData(records, count), expected);
        return std::vector<KeyEvent>(records, records + count);
    }
    // Exists once the window has been shown, which SetUp guarantees.
    QWindow* Handle() { return window_.topLevel.windowHandle(); }

    test::TestWindow window_;
    // Time moves when a test advances it, so time stamps can be compared exactly.
    platform::VirtualClock clock_{5000};
    std::unique_ptr<platform::InputSystem> system_;
    std::unique_ptr<InputDevice> keyboard_;
    std::unique_ptr<InputDevice> mouse_;
};

TEST_F(InputSystemTest, NativeScanCodesBecomeKeyCodes) {
    // For many plain keys the key code equals the evdev number, such as A with 30 = 0x1E. Others
    // need a real mapping: Up goes from 103 to 0xC8, and Ro from 89 to 0x2B.
    struct Case {
        const char* name;
        int evdev;
        int32_t keyCode;
    };
    const Case cases[] = {
        {"A", 30, 0x1E},
        {"Z", 44, 0x2C},
        {"1", 2, 0x02},
        {"left Shift", 42, 0x2A},
        {"right Shift", 54, 0x36},
        {"space", 57, 0x39},
        {"Muhenkan", 94, 0x7B},
        {"Henkan", 92, 0x79},
        {"Katakana/Hiragana", 93, 0x70},
        {"Yen", 124, 0x7D},
        {"Ro", 89, 0x2B},
        {"Hankaku/Zenkaku", 41, 0x94},
        {"at", 26, 0x91},
        {"colon", 40, 0x92},
        {"circumflex", 13, 0x90},
        {"keypad 5", 76, 0x4C},
        {"keypad Enter", 96, 0x9C},
        {"keypad /", 98, 0xB5},
        {"Up", 103, 0xC8},
        {"Left", 105, 0xCB},
        {"Right", 106, 0xCD},
        {"Down", 108, 0xD0},
        {"Caps Lock", 58, 0x3A},
    };
    for (const Case& c : cases) {
        // Press and release are 3 apart and the next press is another 7 later, so a record stamped
        // with the wrong event's time would not match.
        clock_.Advance(7);
        const uint32_t pressedAt = clock_.Peek();
        SendKey(Handle(), QEvent::KeyPress, Native(c.evdev));
        clock_.Advance(3);
        SendKey(Handle(), QEvent::KeyRelease, Native(c.evdev));
        const auto records = Read(*keyboard_);
        // Reading within the loop empties the buffer for each key. All the rows together make far
        // more records than its 16 places.
        ASSERT_EQ(records.size(), 2u) << c.name;
        EXPECT_EQ(records[0].key, c.keyCode) << c.name;
        // A press is recorded as 0x80 and a release as 0.
        EXPECT_EQ(records[0].data, 0x80u) << c.name;
        EXPECT_EQ(records[0].timeStamp, pressedAt) << c.name;
        EXPECT_EQ(records[1].key, c.keyCode) << c.name;
        EXPECT_EQ(records[1].data, 0u) << c.name;
        EXPECT_EQ(records[1].timeStamp, pressedAt + 3) << c.name;
        // The sequence number must grow from press to release, which gives readers an order even
        // when time stamps are equal.
        EXPECT_GT(records[1].sequence, records[0].sequence) << c.name;
        EXPECT_EQ(records[0].appData, 0u) << c.name;
    }
    // The mouse saw none of it.
    EXPECT_TRUE(Read(*mouse_).empty());
}

TEST_F(InputSystemTest, DropsAutoRepeatUnknownKeysAndOtherWindows) {
    test::TestWindow other;
    // Showing the window gives it a window handle to which an event can be sent.
    other.topLevel.show();
    SendKey(Handle(), QEvent::KeyPress, Native(30));
    SendKey(Handle(), QEvent::KeyRelease, Native(30), true); // the desktop's repeat: release
    SendKey(Handle(), QEvent::KeyPress, Native(30), true);   // and press again
    SendKey(Handle(), QEvent::KeyPress, 0);                  // no native code (a synthetic key)
    SendKey(Handle(), QEvent::KeyPress, Native(84));         // a code the table has no key for
    SendKey(other.topLevel.windowHandle(), QEvent::KeyPress, Native(31));
    // Sent to a widget of the window instead of the window: Qt's own delivery path from the
    // window reaches it, so the filter takes only the window's copy.
    QKeyEvent toWidget(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, Native(32), 0, 0);
    QCoreApplication::sendEvent(window_.view, &toWidget);
    SendKey(Handle(), QEvent::KeyRelease, Native(30));
    const auto records = Read(*keyboard_);
    // Of the events sent, just the first press and the last release of A count. A repeat that
    // slipped through would add pairs in between, and the other window's key or D would show as a
    // different code.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].key, 0x1E);
    EXPECT_EQ(records[0].data, 0x80u);
    EXPECT_EQ(records[1].key, 0x1E);
    EXPECT_EQ(records[1].data, 0u);
}

TEST_F(InputSystemTest, RecordsArriveOnlyWhileAcquiredAndReadsSayWhy) {
    // Acquiring twice, like releasing twice, is no error; S_FALSE says that nothing changed.
    EXPECT_EQ(keyboard_->Acquire(), platform::S_FALSE);
    ASSERT_EQ(keyboard_->Unacquire(), platform::S_OK);
    EXPECT_EQ(keyboard_->Unacquire(), platform::S_FALSE);
    SendKey(Handle(), QEvent::KeyPress, Native(30));
    // Reading from a released device is an error, so a caller can tell it apart from a quiet
    // keyboard, which gives S_OK and no records.
    EXPECT_TRUE(Read(*keyboard_, platform::DIERR_NOTACQUIRED).empty());
    ASSERT_EQ(keyboard_->Acquire(), platform::S_OK);
    EXPECT_TRUE(Read(*keyboard_).empty()); // the press while unacquired is gone
    SendKey(Handle(), QEvent::KeyPress, Native(31));
    const auto records = Read(*keyboard_);
    ASSERT_EQ(records.size(), 1u);
    // 31 = 0x1F is the key sent after acquiring again, so the device records anew and has not kept
    // the earlier press of 30.
    EXPECT_EQ(records[0].key, 0x1F);
}

TEST_F(InputSystemTest, AFullBufferLosesLaterRecordsAndSaysSo) {
    // The fixture's own keyboard gets the same events, but each device has its own buffer, and
    // this one holds three records.
    auto small = MakeDevice(InputDevice::Kind::Keyboard, 3);
    ASSERT_EQ(small->Acquire(), platform::S_OK);
    for (int evdev : {16, 17, 18, 19}) {
        SendKey(Handle(), QEvent::KeyPress, Native(evdev));
    }
    // Presses of 16, 17 and 18 fill the buffer and 19 is dropped. S_FALSE reports the loss, while
    // the three records are still delivered.
    auto records = Read(*small, platform::S_FALSE);
    ASSERT_EQ(records.size(), 3u);
    // The third record is 18 = 0x12: the newest one is lost, the older ones are not overwritten.
    EXPECT_EQ(records[2].key, 0x12);
    // A read of fewer records leaves the rest for the next one.
    SendKey(Handle(), QEvent::KeyPress, Native(20));
    SendKey(Handle(), QEvent::KeyPress, Native(21));
    KeyEvent one[1];
    uint32_t count = 1;
    // The result is S_OK again, so the loss is reported once and cleared by the read that told of
    // it. The count of 1 limits this read to the older of the two records.
    EXPECT_EQ(small->GetDeviceData(one, count), platform::S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(one[0].key, 0x14);
    records = Read(*small);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key, 0x15);

    // With a buffer size of 0 the device can be acquired, but buffered reads are refused with a
    // code of their own.
    auto unbuffered = MakeDevice(InputDevice::Kind::Keyboard, 0);
    ASSERT_EQ(unbuffered->Acquire(), platform::S_OK);
    EXPECT_TRUE(Read(*unbuffered, platform::DIERR_NOTBUFFERED).empty());
}

TEST_F(InputSystemTest, DeactivationTakesForegroundDevicesAway) {
    // This record is waiting when the window loses activation, and the read below must come back
    // empty: losing the input discards what was buffered.
    SendKey(Handle(), QEvent::KeyPress, Native(30));
    test::TestWindow other;
    ASSERT_TRUE(other.ShowActive());
    EXPECT_FALSE(window_.window->IsActive());
    EXPECT_FALSE(keyboard_->IsAcquired());
    // The loss is told once. The first read says the input was lost, and from the second on the
    // device is simply not acquired.
    EXPECT_TRUE(Read(*keyboard_, platform::DIERR_INPUTLOST).empty());
    EXPECT_TRUE(Read(*keyboard_, platform::DIERR_NOTACQUIRED).empty());
    // Acquiring cannot succeed while another window is active, so a program has to try again after
    // its window is activated.
    EXPECT_EQ(keyboard_->Acquire(), platform::DIERR_OTHERAPPHASPRIO);

    // A background device keeps its input through the change.
    other.topLevel.hide();
    ASSERT_TRUE(window_.ShowActive());
    std::unique_ptr<InputDevice> background;
    ASSERT_EQ(system_->CreateDevice(InputDevice::Kind::Keyboard, background), platform::S_OK);
    ASSERT_EQ(background->SetDataFormat(InputDevice::Kind::Keyboard), platform::S_OK);
    ASSERT_EQ(background->SetCooperativeLevel(window_.window.get(),
                                              InputDevice::kNonExclusive | InputDevice::kBackground),
              platform::S_OK);
    ASSERT_EQ(background->SetBufferSize(8), platform::S_OK);
    ASSERT_EQ(background->Acquire(), platform::S_OK);
    // Both devices are acquired on the same window before the third one takes over, so the
    // cooperative level is the one difference between the device that stays and the one that is
    // lost.
    ASSERT_EQ(keyboard_->Acquire(), platform::S_OK);
    test::TestWindow third;
    ASSERT_TRUE(third.ShowActive());
    EXPECT_TRUE(background->IsAcquired());
    EXPECT_FALSE(keyboard_->IsAcquired());
}

TEST_F(InputSystemTest, DeviceSetUpIsChecked) {
    struct Foreign final : platform::Window {
        void PostClose() override {}
    } foreign;
    std::unique_ptr<InputDevice> device;
    ASSERT_EQ(system_->CreateDevice(InputDevice::Kind::Keyboard, device), platform::S_OK);
    // The checks run in order: a missing format is reported first, and once it is set the missing
    // window shows up with another code.
    EXPECT_EQ(device->Acquire(), platform::DIERR_INVALIDPARAM); // no format yet
    // The format has to match the kind the device was created as.
    EXPECT_EQ(device->SetDataFormat(InputDevice::Kind::Mouse), platform::DIERR_INVALIDPARAM);
    ASSERT_EQ(device->SetDataFormat(InputDevice::Kind::Keyboard), platform::S_OK);
    EXPECT_EQ(device->Acquire(), platform::DIERR_NOTINITIALIZED); // no window yet
    // A valid level needs a window of this platform, the non-exclusive flag, and exactly one of
    // foreground and background; neither and both are refused.
    struct Level {
        platform::Window* window;
        uint32_t flags;
        platform::Result expected;
    };
    const Level levels[] = {
        {nullptr, InputDevice::kNonExclusive | InputDevice::kForeground, platform::DIERR_INVALIDPARAM},
        {&foreign, InputDevice::kNonExclusive | InputDevice::kForeground, platform::DIERR_INVALIDPARAM},
        {window_.window.get(), InputDevice::kForeground, platform::DIERR_INVALIDPARAM},
        {window_.window.get(), InputDevice::kNonExclusive, platform::DIERR_INVALIDPARAM},
        {window_.window.get(),
         InputDevice::kNonExclusive | InputDevice::kForeground | InputDevice::kBackground,
         platform::DIERR_INVALIDPARAM},
        {window_.window.get(), InputDevice::kNonExclusive | InputDevice::kForeground, platform::S_OK},
    };
    // The rows share one device. The single accepted row comes last, so the Acquire after the loop
    // works with a known level.
    for (const Level& level : levels) {
        EXPECT_EQ(device->SetCooperativeLevel(level.window, level.flags), level.expected) << level.flags;
    }
    ASSERT_EQ(device->Acquire(), platform::S_OK);
    // Format and buffer size are fixed while the device is acquired, even when the new format
    // equals the present one. A caller has to release the device first.
    EXPECT_EQ(device->SetBufferSize(4), platform::DIERR_ACQUIRED);
    EXPECT_EQ(device->SetDataFormat(InputDevice::Kind::Keyboard), platform::DIERR_ACQUIRED);
}

TEST_F(InputSystemTest, MouseRecordsAreRelativeMovesButtonsAndWheel) {
    const QPointF local(10, 10);
    // The local position is the same in all the events, so the movement can come from nothing but
    // the global positions.
    auto move = [&](QPointF global) {
        QMouseEvent event(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Handle(), &event);
    };
    move(QPointF(100, 100)); // the first position is where movement is measured from
    // Gives two records, X 103 - 100 = 3 and Y 98 - 100 = -2. The next move changes Y alone, by
    // -8, and must not produce an X record of 0.
    move(QPointF(103, 98));
    move(QPointF(103, 90));
    // The press and release happen where the pointer already is, so they add no movement records.
    // The right button is the second one, hence kMouseButton0 + 1.
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(103, 90), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Handle(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(103, 90), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(Handle(), &release);
    // The pixel delta is empty and the angle delta is -120, one notch towards the user, which
    // arrives in the record unscaled.
    QWheelEvent wheel(local, QPointF(103, 90), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Handle(), &wheel);

    const auto records = Read(*mouse_);
    struct Expected {
        int32_t key;
        int32_t data;
    };
    const Expected expected[] = {
        {InputDevice::kMouseX, 3},           {InputDevice::kMouseY, -2},
        {InputDevice::kMouseY, -8},          {InputDevice::kMouseButton0 + 1, 0x80},
        {InputDevice::kMouseButton0 + 1, 0}, {InputDevice::kMouseWheel, -120},
    };
    // Stops the test on a wrong number of records, because the loop below uses the same index for
    // both lists.
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].key, expected[i].key) << i;
        // The data field is unsigned, so a negative movement must be cast back to be compared: -2
        // is stored as 0xFFFFFFFE.
        EXPECT_EQ(static_cast<int32_t>(records[i].data), expected[i].data) << i;
    }
    // X and Y of one event share a sequence number, which lets a reader join them into one
    // diagonal step; the next event gets a higher number.
    EXPECT_EQ(records[0].sequence, records[1].sequence); // one movement
    EXPECT_LT(records[1].sequence, records[2].sequence);
    // The keyboard is acquired on the same window and must not have picked up any of the mouse
    // events.
    EXPECT_TRUE(Read(*keyboard_).empty());
}

} // namespace
