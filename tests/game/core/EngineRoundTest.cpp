// A single round against the computer, frame by frame on virtual time: roster, colours, lock-step
// actions, states, word turns, the winner, and what the records keep.
#include "game/core/GameStateCount.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateNotStart.h"
#include "game/core/GameStateResult.h"
#include "game/core/GameStateTitle.h"
#include "game/core/GameStateWaitStart.h"
#include "game/core/PlayerLocal.h"
#include "game/core/StateKeys.h"
#include "tests/support/LogCapture.h"

#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

constexpr std::uint32_t kFrameMs = 16;

class EngineRound : public EngineFixture {
protected:
    // Single play against the computer, started as the settings sheet's OK starts it.
    void StartSingle(TestEngine& app) { settings_ = StartSinglePlay(app, shell_); }

    // One frame: the local player presses Enter on the title and types its word (one key per
    // frame while `typing`), then Exec runs and 16 ms pass.
    void Frame(TestEngine& app, bool typing) {
        Player* local = app.GetLocalPlayer();
        if (local->GetState() == GameStateResult::GetInstance() ||
            (local->GetState() == GameStateTitle::GetInstance() && !local->IsReady())) {
            app.PushTypedKeys({StateKeys::kEnter});
        } else if (typing && local->GetState() == GameStateGame::GetInstance() && !app.IsInStartDelay()) {
            app.PushTypedKeys(NextKey(app, app.GetMirror()));
        }
        app.Exec(1);
        clock_.Advance(kFrameMs);
    }

    // Runs frames from the result table of a game until the local player sees the next one;
    // false after `limit` frames.
    bool PlayGame(TestEngine& app, bool typing, int limit = 20000) {
        bool left = false;
        for (int i = 0; i < limit; ++i) {
            Frame(app, typing);
            const bool result = app.GetLocalPlayer()->GetState() == GameStateResult::GetInstance();
            if (left && result) {
                return true;
            }
            left = left || !result;
        }
        return false;
    }

    platform::VirtualClock clock_;
    RecordingShell shell_;
    RecordingWindow window_;
    std::unique_ptr<ScriptedStep> settings_;
};

TEST_F(EngineRound, SingleRoundAgainstTheComputerRunsFrameByFrameToAWinner) {
    LogCapture log;
    config->cpu = true;
    config->cpuSpeed = 300;
    config->rule.targetScore = 300;
    config->SetPlayerName(u"たろう");
    TestEngine app(clock_, shell_, &window_);
    StartSingle(app);

    // The roster of single play: the player (id 1) and the computer (id 2), colours 0 and 1,
    // both waiting for the first synchronised frame.
    const std::vector<Player*>& roster = app.GetRoster();
    ASSERT_EQ(roster.size(), 2u);
    EXPECT_EQ(roster[0]->GetId(), 1);
    EXPECT_EQ(roster[0]->GetName(), u"たろう");
    EXPECT_EQ(roster[0], app.GetLocalPlayer());
    EXPECT_EQ(roster[1]->GetId(), 2);
    EXPECT_EQ(roster[1]->GetName(), u"CPU300");
    EXPECT_EQ(roster[1]->GetKind(), Player::kCPU);
    const std::vector<Color>& colors = PellumConst::GetInstance()->GetPlayerColors();
    EXPECT_EQ(roster[0]->GetColor(), colors[0]);
    EXPECT_EQ(roster[1]->GetColor(), colors[1]);
    for (const Player* player : roster) {
        EXPECT_EQ(player->GetState(), GameStateWaitStart::GetInstance());
    }
    EXPECT_EQ(shell_.settingsAsked, 1);
    EXPECT_EQ(shell_.gameModeAsked, 0);

    // The first frame is the first synchronised one: everybody to the title, the music, and
    // each player took exactly one action.
    app.Exec(1);
    EXPECT_EQ(app.GetFrameNumber(), 1);
    for (const Player* player : roster) {
        EXPECT_EQ(player->GetState(), GameStateTitle::GetInstance());
        EXPECT_EQ(player->GetFrame(), 1);
    }
    EXPECT_EQ(app.TakeSounds(), (std::vector<std::u16string>{u"Bgm", u"Bgm"}));

    // Every frame takes one action of each player, also when nobody typed.
    bool sawCount = false;
    for (int i = 0; i < 20000 && app.GetLocalPlayer()->GetState() != GameStateResult::GetInstance(); ++i) {
        Frame(app, true);
        sawCount = sawCount || app.GetLocalPlayer()->GetState() == GameStateCount::GetInstance();
        ASSERT_EQ(roster[0]->GetFrame(), app.GetFrameNumber());
        ASSERT_EQ(roster[1]->GetFrame(), app.GetFrameNumber());
    }
    ASSERT_EQ(app.GetLocalPlayer()->GetState(), GameStateResult::GetInstance());
    EXPECT_TRUE(sawCount);

    // The typist (a key every frame) beats 300 keys a minute: it reached the target exactly and
    // the game ended there.
    EXPECT_EQ(roster[0]->GetPoint(), 300);
    EXPECT_LT(roster[1]->GetPoint(), 300);
    EXPECT_EQ(roster[0]->GetCompleteWords(), 3);
    EXPECT_EQ(roster[1]->GetState(), GameStateResult::GetInstance());
    const std::vector<std::u16string> sounds = app.TakeSounds();
    EXPECT_EQ(sounds.back(), u"Win");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), u"Ok"), 3);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), u"Count"), 3);

    // The result is kept in memory: a ranking entry of the player's values.
    ASSERT_EQ(app.GetRanking().GetCount(), 1u);
    const RankingEntry& entry = app.GetRanking().GetEntry(0);
    EXPECT_EQ(entry.name, u"たろう");
    EXPECT_EQ(entry.complete, 3);
    EXPECT_EQ(entry.speed, roster[0]->GetSpeed());
    EXPECT_GT(entry.speed, 0);
    EXPECT_EQ(entry.accuracy, 100);
    EXPECT_EQ(app.GetHistory().GetRecordCount(), 1u);

    // A second game in which the player types nothing: the computer wins, and since more than
    // half of the words were idle nothing is recorded.
    ASSERT_TRUE(PlayGame(app, false));
    EXPECT_EQ(roster[1]->GetPoint(), 300);
    EXPECT_EQ(roster[0]->GetPoint(), 0);
    EXPECT_EQ(app.TakeSounds().back(), u"Lose");
    EXPECT_EQ(app.GetRanking().GetCount(), 1u);
    EXPECT_EQ(app.GetHistory().GetRecordCount(), 1u);
    EXPECT_EQ(log.Count("Application: ランキング登録に失敗しました。"), 1);
    EXPECT_EQ(log.Count("Application: ゲームスタート"), 2);
}

TEST_F(EngineRound, AtExitTheRoundsRecordsReplaceTheFilesOnlyWhenARoundStarted) {
    config->cpu = true;
    config->cpuSpeed = 300;
    config->rule.targetScore = 100;
    config->SetPlayerName(u"たろう");
    TempDir::WriteFile("score.qk", "old scores");
    TempDir::WriteFile("history.qk", "old history");

    // The set-up abandoned: no round, neither file touched.
    {
        TestEngine app(clock_, shell_, &window_);
        PellumConst::GetInstance()->SetOption(u"single", u"on");
        ScriptedStep cancel([](PellumApplication&) { return false; });
        shell_.settingsStep = &cancel;
        app.MakeEvents();
        EXPECT_THROW(app.Initialize(), DirectX::exec_cancel);
    }
    EXPECT_EQ(shell_.hidden, 1);
    EXPECT_EQ(TempDir::ReadFile("score.qk"), "old scores");
    EXPECT_EQ(TempDir::ReadFile("history.qk"), "old history");

    // A round played: both files hold it, written whole through their temporary names.
    TempDir::WriteFile("score.qk", "");
    TempDir::WriteFile("history.qk", "");
    {
        LogCapture log;
        TestEngine app(clock_, shell_, &window_);
        StartSingle(app);
        app.Exec(1);
        ASSERT_TRUE(PlayGame(app, true));
        ASSERT_EQ(app.GetRanking().GetCount(), 1u);
        app.FreeApplication();
        EXPECT_EQ(log.Count("Application: ランキング書き込み"), 1);
        EXPECT_EQ(log.Count("Application: 対戦履歴書き込み"), 1);
    }
    EXPECT_EQ(shell_.hidden, 2);
    {
        std::ifstream file("score.qk", std::ios::binary);
        Ranking ranking;
        ranking.Read(file);
        ASSERT_EQ(ranking.GetCount(), 1u);
        EXPECT_EQ(ranking.GetEntry(0).name, u"たろう");
        EXPECT_EQ(ranking.GetEntry(0).complete, 1);
    }
    {
        std::ifstream file("history.qk", std::ios::binary);
        History history;
        history.Read(file);
        EXPECT_EQ(history.GetRecordCount(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists("score.qk.tmp"));
    EXPECT_FALSE(std::filesystem::exists("history.qk.tmp"));

    // A score file that cannot be written is logged with the system's error and left alone; the
    // history is still written.
    config->SetScoreName(u"missing/score.qk");
    {
        LogCapture log;
        TestEngine app(clock_, shell_, &window_);
        StartSingle(app);
        app.Exec(1);
        ASSERT_TRUE(PlayGame(app, true));
        app.FreeApplication();
        EXPECT_EQ(log.Count("Application: ランキング登録に失敗しました。[2]"), 1);
    }
    EXPECT_FALSE(std::filesystem::exists("missing"));
    std::ifstream file("history.qk", std::ios::binary);
    History history;
    history.Read(file);
    EXPECT_EQ(history.GetRecordCount(), 2u);
}

} // namespace
