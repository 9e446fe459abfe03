// The states' keys and timing: the title menu, the countdown with and without turbo, the result and
// waiting states, and per-key scoring by the rule as tables.
#include "game/core/GameStateCount.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateRanking.h"
#include "game/core/GameStateResult.h"
#include "game/core/GameStateRetire.h"
#include "game/core/GameStateTitle.h"
#include "game/core/GameStateWaitWord.h"
#include "game/core/GameStateWaiting.h"
#include "game/core/StateKeys.h"
#include "platform/Utf8.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using typing::Keys;
using typing::Layout;

// An engine with a roster of its own: players of ids 1 (local), 2 and 3 (remote) unless the test
// says otherwise, each typing with Qwerty.
class EngineStates : public EngineAppFixture {
protected:
    Player* Add(int id, int kind) {
        Player* player = app_->AddPlayer(id, u"p" + std::u16string(1, char16_t(u'0' + id)), kind);
        NamedLockGuard input(app_->GetInputLock(), __FILE__);
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        player->SetInputMethod(config->inputMethod, config->GetInputMethodCustom(0), nullptr);
        return player;
    }
    // The local player (id 1) and others of `kind` (ids 2, 3...).
    void Roster(int players, int kind = Player::kRemote) {
        for (int id = 1; id <= players; ++id) {
            Add(id, id == 1 ? Player::kLocal : kind);
        }
    }
    Player* At(std::size_t index) const { return app_->GetRoster().at(index); }
    void GiveWord(const std::u16string& reading) {
        NamedLockGuard input(app_->GetInputLock(), __FILE__);
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        for (Player* player : app_->GetRoster()) {
            player->SetWord(reading);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Title menu

struct TitleCase {
    const char* name;
    bool local;                // the keys are the local player's (else the second player's)
    int position;              // the menu position before the keys
    std::vector<KeyCode> keys; // the frame's codes
    int expectedPosition;
    bool ready;   // the player is ready afterwards
    bool waiting; // the player moved to GameStateWaiting
    bool ranking; // the player moved to GameStateRanking
    bool quit;    // the program ends
    int clicks;   // "Click" sounds
};

class TitleKeys : public EngineStates, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleKeys, MoveSelectAndEndOnlyAsTheMenuSays) {
    const TitleCase& c = GetParam();
    Roster(2);
    Player* player = c.local ? At(0) : At(1);
    for (Player* p : app_->GetRoster()) {
        app_->ChangeState(GameStateTitle::GetInstance(), p);
    }
    GameStateTitle* title = GameStateTitle::GetInstance();
    for (int i = 0; i < c.position; ++i) {
        RunState(*app_, title, player, {StateKeys::kDown});
    }
    app_->TakeSounds();

    RunState(*app_, title, player, c.keys);
    {
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        EXPECT_EQ(title->GetMenuPosition(player), c.expectedPosition);
    }
    EXPECT_EQ(player->IsReady(), c.ready);
    const GameState* expected = c.waiting   ? static_cast<GameState*>(GameStateWaiting::GetInstance())
                                : c.ranking ? static_cast<GameState*>(GameStateRanking::GetInstance())
                                            : static_cast<GameState*>(title);
    EXPECT_EQ(player->GetState(), expected);
    EXPECT_EQ(app_->IsQuitting(), c.quit);
    EXPECT_EQ(window_.Closes(), c.quit ? 1 : 0);
    const std::vector<std::u16string> sounds = app_->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), u"Click"), c.clicks);
}

constexpr KeyCode kShiftEnter = StateKeys::kEnter | kKeyShift;

INSTANTIATE_TEST_SUITE_P(
    Engine, TitleKeys,
    ::testing::Values(
        TitleCase{"UpOnTheFirstSelectsExit", true, 0, {StateKeys::kUp}, 2, false, false, false, false, 1},
        TitleCase{"DownOnTheLastSelectsStart", true, 2, {StateKeys::kDown}, 0, false, false, false, false, 1},
        TitleCase{"DownMovesOn", true, 0, {StateKeys::kDown}, 1, false, false, false, false, 1},
        TitleCase{"TwoMovesInOneFrame",
                  true,
                  0,
                  {StateKeys::kDown, StateKeys::kDown},
                  2,
                  false,
                  false,
                  false,
                  false,
                  2},
        TitleCase{
            "EnterOnStartWaitsForTheOthers", true, 0, {StateKeys::kEnter}, 0, true, true, false, false, 0},
        TitleCase{"EnterOnRankingOpensIt", true, 1, {StateKeys::kEnter}, 1, false, false, true, false, 1},
        TitleCase{"EnterOnExitEnds", true, 2, {StateKeys::kEnter}, 2, false, false, false, true, 0},
        TitleCase{"EscEndsAndTheRestIsIgnored",
                  true,
                  0,
                  {StateKeys::kEsc, StateKeys::kDown},
                  0,
                  false,
                  false,
                  false,
                  true,
                  0},
        TitleCase{"ShiftEnterIsNotEnter", true, 0, {kShiftEnter}, 0, false, false, false, false, 0},
        TitleCase{"ARemoteUpMovesWithoutClick", false, 0, {StateKeys::kUp}, 2, false, false, false, false, 0},
        TitleCase{"ARemoteExitDoesNothing", false, 2, {StateKeys::kEnter}, 2, false, false, false, false, 0},
        TitleCase{"ARemoteEscDoesNothing", false, 0, {StateKeys::kEsc}, 0, false, false, false, false, 0},
        TitleCase{
            "ARemoteRankingOpensItSilently", false, 1, {StateKeys::kEnter}, 1, false, false, true, false, 0}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

TEST_F(EngineStates, EnterWhenEveryOtherPlayerIsReadyStartsTheGameAtOnce) {
    // Local play against the computer: the words come from this machine's own producer, so the
    // game starts at once.
    app_->SetLocalPlay(true);
    app_->CreateWordProducer();
    Roster(2, Player::kCPU);
    for (Player* p : app_->GetRoster()) {
        app_->ChangeState(GameStateTitle::GetInstance(), p);
    }
    RunState(*app_, GameStateTitle::GetInstance(), At(1), {StateKeys::kEnter});
    EXPECT_EQ(At(1)->GetState(), GameStateWaiting::GetInstance());
    RunState(*app_, GameStateTitle::GetInstance(), At(0), {StateKeys::kEnter});
    // The first word is decided: both count down, neither passed through the waiting state.
    EXPECT_EQ(At(0)->GetState(), GameStateCount::GetInstance());
    EXPECT_EQ(At(1)->GetState(), GameStateCount::GetInstance());
    ASSERT_NE(app_->GetCurrentWord(), nullptr);
}

TEST_F(EngineStates, TheWaitingStateStartsTheGameOnceEverybodyIsReady) {
    app_->SetLocalPlay(true);
    app_->CreateWordProducer();
    Roster(2, Player::kCPU);
    app_->ChangeState(GameStateWaiting::GetInstance(), At(0));
    At(0)->SetReady(true);
    RunState(*app_, GameStateWaiting::GetInstance(), At(0), {StateKeys::kEnter});
    EXPECT_EQ(At(0)->GetState(), GameStateWaiting::GetInstance());
    At(1)->SetReady(true);
    RunState(*app_, GameStateWaiting::GetInstance(), At(0), {});
    EXPECT_EQ(At(0)->GetState(), GameStateCount::GetInstance());
}

TEST_F(EngineStates, TheResultGoesBackToTheTitleOnEnterOrEsc) {
    Roster(2);
    struct Case {
        std::vector<KeyCode> keys;
        bool back;
    };
    for (const Case& c : {Case{{}, false}, Case{{0x1E}, false}, Case{{kShiftEnter}, false},
                          Case{{StateKeys::kEnter}, true}, Case{{0x1E, StateKeys::kEsc}, true}}) {
        for (Player* p : app_->GetRoster()) {
            app_->ChangeState(GameStateResult::GetInstance(), p);
        }
        app_->TakeSounds();
        RunState(*app_, GameStateResult::GetInstance(), At(0), c.keys);
        RunState(*app_, GameStateResult::GetInstance(), At(1), c.keys);
        const GameState* expected =
            c.back ? static_cast<GameState*>(GameStateTitle::GetInstance()) : GameStateResult::GetInstance();
        EXPECT_EQ(At(0)->GetState(), expected);
        EXPECT_EQ(At(1)->GetState(), expected);
        // Only the local player's screen clicks.
        EXPECT_EQ(app_->TakeSounds().size(), c.back ? 1u : 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// Countdown

TEST_F(EngineStates, TheCountdownAnnouncesThreeSecondsThenPlays) {
    Roster(2);
    GiveWord(u"かき");
    struct Step {
        std::uint32_t at; // milliseconds since the countdown started
        std::vector<std::u16string> sounds;
        bool playing; // the local player is in GameStateGame after its frame
    };
    const std::vector<Step> steps = {{0, {u"Count"}, false},    {500, {}, false},          {999, {}, false},
                                     {1000, {u"Count"}, false}, {2000, {u"Count"}, false}, {2999, {}, false},
                                     {3000, {u"Start"}, true}};
    GameStateCount* count = GameStateCount::GetInstance();
    {
        NamedLockGuard exec(app_->GetExecLock(), __FILE__);
        count->Start(*app_);
    }
    for (Player* p : app_->GetRoster()) {
        app_->ChangeState(count, p);
    }
    {
        // Drawn before its first frame, the countdown shows its first digit.
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
        EXPECT_EQ(count->GetLastSecond(At(0)), -1);
    }
    app_->TakeSounds();
    std::uint32_t now = 0;
    for (const Step& step : steps) {
        clock_.Advance(step.at - now);
        now = step.at;
        RunState(*app_, At(0)->GetState(), At(0), {});
        RunState(*app_, At(1)->GetState(), At(1), {});
        EXPECT_EQ(app_->TakeSounds(), step.sounds) << "at " << step.at;
        EXPECT_EQ(At(0)->GetState() == GameStateGame::GetInstance(), step.playing) << "at " << step.at;
        // The other player leaves on the same frame.
        EXPECT_EQ(At(1)->GetState(), At(0)->GetState()) << "at " << step.at;
    }
}

TEST_F(EngineStates, ACountdownFrameIsPlayedAsAGameFrame) {
    Roster(2);
    GiveWord(u"かき");
    GameStateCount* count = GameStateCount::GetInstance();
    {
        NamedLockGuard exec(app_->GetExecLock(), __FILE__);
        count->Start(*app_);
    }
    app_->ChangeState(count, At(1));
    const PlayerFrame frame = RunState(*app_, count, At(1), {0x25, StateKeys::kEsc});
    EXPECT_TRUE(frame.retire);
    EXPECT_EQ(At(1)->GetGoodKeys(), 1);
}

TEST_F(EngineStates, ATurboReplayEndsTheCountdownAtTheFirstFrame) {
    app_->SetReplayMode(true);
    app_->SetLocalPlay(true);
    // In a replay without play-along the first recorded player is shown as the local one.
    Add(1, Player::kRemote);
    Add(2, Player::kRemote);
    ASSERT_EQ(app_->GetLocalPlayer(), At(0));
    GiveWord(u"かき");
    for (bool turbo : {false, true}) {
        app_->SetTurbo(turbo);
        GameStateCount* count = GameStateCount::GetInstance();
        {
            NamedLockGuard exec(app_->GetExecLock(), __FILE__);
            count->Start(*app_);
        }
        app_->ChangeState(count, At(0));
        app_->TakeSounds();
        RunState(*app_, count, At(0), {});
        EXPECT_EQ(At(0)->GetState() == GameStateGame::GetInstance(), turbo);
        EXPECT_EQ(app_->TakeSounds(), std::vector<std::u16string>{turbo ? u"Start" : u"Count"});
    }
}

// ---------------------------------------------------------------------------------------------
// Per-key scoring

// One frame of a script: the player (roster index) and its keys as typed text ("x" a wrong key,
// "!" Esc).
struct Keystrokes {
    std::size_t player;
    std::u16string typed;
    bool wordEnds; // the frame ends the word for everybody
};

struct ScoringCase {
    const char* name;
    int perWordMode;
    bool partial;
    int penalty;
    int bonus;
    std::array<int, 4> places;
    int target;
    std::vector<int> start; // points before the word
    std::vector<std::size_t> retired;
    std::vector<Keystrokes> frames;
    std::vector<int> points; // after the script
    std::vector<bool> retire;
};

class Scoring : public EngineStates, public ::testing::WithParamInterface<ScoringCase> {};

std::vector<KeyCode> Codes(const std::u16string& typed) {
    std::vector<KeyCode> codes;
    for (char16_t c : typed) {
        if (c == u'!') {
            codes.push_back(StateKeys::kEsc);
        } else {
            const std::vector<KeyCode> key = Keys(Layout::Qwerty, std::u16string(1, c));
            codes.insert(codes.end(), key.begin(), key.end());
        }
    }
    return codes;
}

TEST_P(Scoring, KeysScoreByTheRule) {
    const ScoringCase& c = GetParam();
    Rule& rule = config->rule;
    rule.perWordMode = c.perWordMode;
    rule.partialPoints = c.partial;
    rule.missPenalty = c.penalty;
    rule.noMissBonus = c.bonus;
    rule.placePoints = c.places;
    rule.targetScore = c.target;
    Roster(3);
    GiveWord(u"かきく"); // the guide "kakiku"
    GameStateGame* game = GameStateGame::GetInstance();
    game->ResetFinishers();
    for (std::size_t i = 0; i < 3; ++i) {
        At(i)->SetPoint(c.start.empty() ? 0 : c.start[i]);
        app_->ChangeState(game, At(i));
    }
    for (std::size_t index : c.retired) {
        app_->ChangeState(GameStateRetire::GetInstance(), At(index));
    }
    std::vector<bool> retire(3, false);
    for (const Keystrokes& frame : c.frames) {
        Player* player = At(frame.player);
        const PlayerFrame result = RunState(*app_, player->GetState(), player, Codes(frame.typed));
        EXPECT_EQ(result.wordCompleted, frame.wordEnds) << frame.player << " " << ToUtf8(frame.typed);
        retire[frame.player] = retire[frame.player] || result.retire;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(At(i)->GetPoint(), c.points[i]) << "player " << i;
    }
    EXPECT_EQ(retire, c.retire);
}

const std::array<int, 4> kPlaces = {100, 50, 20, 10};
const std::vector<bool> kNoRetire = {false, false, false};

INSTANTIATE_TEST_SUITE_P(
    Engine, Scoring,
    ::testing::Values(
        // Per-word mode 0: the first completion ends the word; only the finisher scores.
        ScoringCase{"FirstCompletionEndsTheWord",
                    0,
                    false,
                    0,
                    0,
                    kPlaces,
                    3000,
                    {},
                    {},
                    {{1, u"kaki", false}, {0, u"kakiku", true}},
                    {100, 0, 0},
                    kNoRetire},
        // Partial points: the others get place 0 x typed / guide length (2 of 6: 33; 4 of 6: 66).
        ScoringCase{"PartialPointsByTheGuideTyped",
                    0,
                    true,
                    0,
                    0,
                    kPlaces,
                    3000,
                    {},
                    {},
                    {{1, u"ka", false}, {2, u"kaki", false}, {0, u"kakiku", true}},
                    {100, 33, 66},
                    kNoRetire},
        ScoringCase{"NoPartialPointsWhenOff",
                    0,
                    false,
                    0,
                    0,
                    kPlaces,
                    3000,
                    {},
                    {},
                    {{1, u"ka", false}, {0, u"kakiku", true}},
                    {100, 0, 0},
                    kNoRetire},
        // Per-word mode 1: places in order of completion; the word ends at the last.
        ScoringCase{"PlacesInOrderUntilEverybodyCompleted",
                    1,
                    false,
                    0,
                    0,
                    kPlaces,
                    3000,
                    {},
                    {},
                    {{2, u"kakiku", false}, {0, u"kakiku", false}, {1, u"kakiku", true}},
                    {50, 20, 100},
                    kNoRetire},
        // The no-miss bonus goes to a clean word only; a miss costs the penalty even at 0.
        ScoringCase{"BonusOnlyForACleanWord",
                    1,
                    false,
                    10,
                    30,
                    kPlaces,
                    3000,
                    {},
                    {},
                    {{0, u"kakiku", false}, {1, u"kxakiku", false}, {2, u"kakiku", true}},
                    {130, 40, 50},
                    kNoRetire},
        // Misses can take points below zero.
        ScoringCase{"MissesGoBelowZero",
                    0,
                    false,
                    20,
                    0,
                    kPlaces,
                    3000,
                    {10, 0, 0},
                    {},
                    {{0, u"xxx", false}},
                    {-50, 0, 0},
                    kNoRetire},
        // A key refused after the word was typed to its end costs nothing.
        ScoringCase{"AMissAfterCompletionIsFree",
                    1,
                    false,
                    20,
                    0,
                    kPlaces,
                    3000,
                    {},
                    {},
                    {{0, u"kakiku", false}, {0, u"xx", false}},
                    {100, 0, 0},
                    kNoRetire},
        // Nobody rises above the target score.
        ScoringCase{"HeldToTheTarget",
                    0,
                    true,
                    0,
                    30,
                    kPlaces,
                    1000,
                    {950, 980, 0},
                    {},
                    {{1, u"kakik", false}, {0, u"kakiku", true}},
                    {1000, 1000, 0},
                    kNoRetire},
        // A retired player never completes: in mode 1 the word does not end without it.
        ScoringCase{"ARetiredPlayerKeepsAMode1WordOpen",
                    1,
                    false,
                    0,
                    0,
                    kPlaces,
                    3000,
                    {},
                    {2},
                    {{0, u"kakiku", false}, {1, u"kakiku", false}, {2, u"kakiku", false}},
                    {100, 50, 0},
                    kNoRetire},
        // Esc among letters: the letters still count, the player asks to retire.
        ScoringCase{"AnEscAmongLettersStillScoresThem",
                    0,
                    false,
                    0,
                    0,
                    kPlaces,
                    3000,
                    {},
                    {},
                    {{1, u"ka!ki", false}, {1, u"ku", true}},
                    {0, 100, 0},
                    {false, true, false}}),
    [](const ::testing::TestParamInfo<ScoringCase>& info) { return info.param.name; });

} // namespace
