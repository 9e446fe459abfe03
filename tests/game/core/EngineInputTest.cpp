// The keyboard path: which key events reach the local player and its mirror, translated by its
// input method, and the keys that steer the program (Alt, Tab, lock keys, turbo in replays).
#include "game/core/GameStateCount.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateTitle.h"
#include "game/core/StateKeys.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// The same codes serve as the key pressed and the key expected: a plain Press(kK) must arrive as
// kK, and one pressed while Shift is down as kK | kKeyShift.
constexpr std::int32_t kK = 0x25;
constexpr std::int32_t kA = 0x1E;
constexpr std::int32_t kLeftShift = 0x2A;
constexpr std::int32_t kLeftAlt = 0x38;
constexpr std::int32_t kTab = 0x0F;

// Stands for a game state in the table; the test body turns it into the singleton, so no
// GetInstance() runs while the cases are built.
enum class Screen { Title, Count, Game };

// One run of the keyboard path. The cases fill the fields by position, and three bools stand side
// by side, so a swapped pair still compiles and quietly tests something else.
struct InputCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    Screen screen;
    // The table pins the limit in the game from both sides: a key at 499 is dropped, one at 500 is
    // typed. The title takes keys at 0, and the countdown takes none even at 5000.
    std::uint32_t sinceWordStart; // milliseconds
    bool replay;
    bool replayLocal;
    bool fullScreen;
    std::vector<platform::KeyEvent> events;
    std::vector<KeyCode> typed; // what the local player sends and the mirror gets
    // How often the shell was asked to minimise, not a flag.
    int minimized;
    // The state after the last event, so a Tab pressed and released again in a replay expects
    // false.
    bool turbo;
};

class KeyboardPath : public EngineFixture, public ::testing::WithParamInterface<InputCase> {
protected:
    // The rates are globals that outlive the engine, and a turbo case leaves ExecRate at 150.
    // Without the reset the next test in this process would start at that rate and fail its check
    // for 60.
    void TearDown() override {
        ExecRate = 60;
        DrawRate = 60;
        EngineFixture::TearDown();
    }
};

TEST_P(KeyboardPath, KeyEventsReachTheLocalPlayerAsTheProgramSays) {
    const InputCase& c = GetParam();
    config->replayLocal = c.replayLocal;
    config->fullScreen = c.fullScreen;
    // Must differ from the normal rate of 60, or the ExecRate check below could not tell turbo
    // from normal speed.
    config->turboFPS = 150;
    platform::VirtualClock clock;
    RecordingShell shell;
    TestEngine app(clock, shell);
    Player* local = app.AddPlayer(1, u"me", Player::kLocal);
    app.ApplyPlayerSettings();
    {
        // Input lock first, then draw lock; the block ends both guards before the state change and
        // the key events.
        NamedLockGuard input(app.GetInputLock(), __FILE__);
        NamedLockGuard draw(app.GetDrawLock(), __FILE__);
        local->SetWord(u"かき");
    }
    // The casts give the three branches one common type, which the conditional operator needs.
    GameState* state = c.screen == Screen::Title   ? static_cast<GameState*>(GameStateTitle::GetInstance())
                       : c.screen == Screen::Count ? static_cast<GameState*>(GameStateCount::GetInstance())
                                                   : static_cast<GameState*>(GameStateGame::GetInstance());
    app.ChangeState(state, local);
    // Comes after the state change, so that the time counts from the entry into the state; the
    // virtual clock moves without any real waiting.
    clock.Advance(c.sinceWordStart);
    app.SetReplayMode(c.replay);

    for (const platform::KeyEvent& event : c.events) {
        app.HandleKeyEvent(event);
    }

    NamedLockGuard input(app.GetInputLock(), __FILE__);
    EXPECT_EQ(local->BuildActionMessage()->GetAction().keys, c.typed);
    std::vector<KeyCode> mirrored;
    int frames = 0;
    // The vector lives outside the loop, so the keys of successive frames add up in order. The
    // Shift case takes two turns and ends with {kK | kKeyShift, kA} and frames at 2.
    while (app.GetMirror().HasActions()) {
        app.GetMirror().TakeActions(mirrored);
        ++frames;
    }
    EXPECT_EQ(mirrored, c.typed);
    EXPECT_EQ(frames, static_cast<int>(c.typed.size())) << "one mirror frame per key";
    EXPECT_EQ(shell.minimized, c.minimized);
    EXPECT_EQ(app.IsTurbo(), c.turbo);
    EXPECT_EQ(ExecRate.load(), c.turbo ? 150 : 60);
}

const std::vector<KeyCode> kNothing;

INSTANTIATE_TEST_SUITE_P(
    Engine, KeyboardPath,
    ::testing::Values(
        InputCase{
            "AKeyAfterTheStartDelay", Screen::Game, 500, false, false, false, {Press(kK)}, {kK}, 0, false},
        InputCase{
            "AKeyInTheStartDelay", Screen::Game, 499, false, false, false, {Press(kK)}, kNothing, 0, false},
        InputCase{"ShiftGoesWithTheKey",
                  Screen::Game,
                  600,
                  false,
                  false,
                  false,
                  {Press(kLeftShift), Press(kK), Release(kLeftShift), Press(kA)},
                  {kK | kKeyShift, kA},
                  0,
                  false},
        InputCase{"AReleaseTypesNothing",
                  Screen::Game,
                  600,
                  false,
                  false,
                  false,
                  {Release(kK)},
                  kNothing,
                  0,
                  false},
        InputCase{"LockKeysNeverArrive",
                  Screen::Game,
                  600,
                  false,
                  false,
                  false,
                  {Press(0x3A), Press(0x70), Press(0x94)},
                  kNothing,
                  0,
                  false},
        InputCase{"NothingDuringTheCountdown",
                  Screen::Count,
                  5000,
                  false,
                  false,
                  false,
                  {Press(kK)},
                  kNothing,
                  0,
                  false},
        InputCase{"TheTitleTakesKeys",
                  Screen::Title,
                  0,
                  false,
                  false,
                  false,
                  {Press(StateKeys::kEnter)},
                  {StateKeys::kEnter},
                  0,
                  false},
        InputCase{"TabAloneIsAKey", Screen::Title, 0, false, false, false, {Press(kTab)}, {kTab}, 0, false},
        InputCase{"AltTabInAWindowDoesNothing",
                  Screen::Title,
                  0,
                  false,
                  false,
                  false,
                  {Press(kLeftAlt), Press(kTab)},
                  kNothing,
                  0,
                  false},
        InputCase{"AltTabFullScreenMinimises",
                  Screen::Title,
                  0,
                  false,
                  false,
                  true,
                  {Press(kLeftAlt), Press(kTab)},
                  kNothing,
                  1,
                  false},
        InputCase{"AltReleasedTabIsAKeyAgain",
                  Screen::Title,
                  0,
                  false,
                  false,
                  false,
                  {Press(kLeftAlt), Release(kLeftAlt), Press(kTab)},
                  {kTab},
                  0,
                  false},
        InputCase{
            "AReplayIgnoresKeys", Screen::Game, 600, true, false, false, {Press(kK)}, kNothing, 0, false},
        InputCase{"TabHeldSpeedsAReplayUp",
                  Screen::Game,
                  600,
                  true,
                  false,
                  false,
                  {Press(kTab)},
                  kNothing,
                  0,
                  true},
        InputCase{"TabReleasedSlowsItDown",
                  Screen::Game,
                  600,
                  true,
                  false,
                  false,
                  {Press(kTab), Release(kTab)},
                  kNothing,
                  0,
                  false},
        InputCase{"PlayingAlongTypes", Screen::Game, 600, true, true, false, {Press(kK)}, {kK}, 0, false}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

using EngineKeyboard = EngineFixture;

// Drives the keys through Notify() instead of HandleKeyEvent(). The player's message is built
// once, after both notifications, so it shows what the two added together.
TEST_F(EngineKeyboard, TheObserverHandlesEveryBufferedEventAndNothingOfAFailedRead) {
    platform::VirtualClock clock;
    RecordingShell shell;
    TestEngine app(clock, shell);
    Player* local = app.AddPlayer(1, u"me", Player::kLocal);
    app.ApplyPlayerSettings();
    // The title has no start delay, so keys count although the clock never advances.
    app.ChangeState(GameStateTitle::GetInstance(), local);
    app.keyboard = {Press(kK), Release(kK), Press(kA)};
    app.Notify();
    app.keyboard = {Press(kK)};
    // The buffer holds a key press while the read fails. Were it handled all the same, the keys at
    // the end would be {kK, kA, kK}.
    app.keyboardFails = true;
    app.Notify();
    NamedLockGuard input(app.GetInputLock(), __FILE__);
    EXPECT_EQ(local->BuildActionMessage()->GetAction().keys, (std::vector<KeyCode>{kK, kA}));
}

} // namespace
