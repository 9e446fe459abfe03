// The engine on its own threads: a round played by the exec and draw threads while keys arrive on
// another, and session events on another thread while the exec frame waits; the sanitizer builds
// check that nothing is shared without its lock. Also the draw thread's snapshot.
#include "game/core/DrawInfo.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateResult.h"
#include "game/core/GameStateRetire.h"
#include "game/core/GameStateTitle.h"
#include "game/core/StateKeys.h"
#include "tests/support/WaitUntil.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace engine;
using namespace std::chrono_literals;

using EngineThreads = EngineFixture;

TEST_F(EngineThreads, ARoundRunsOnTheGameThreadsWhileKeysArriveOnAnother) {
    config->cpu = true;
    config->cpuSpeed = 600;
    config->rule.targetScore = 200;
    PellumConst::GetInstance()->SetOption(u"single", u"on");
    // The loops pace themselves on virtual time, which each reading moves on a little.
    platform::VirtualClock clock;
    clock.SetReadStep(1);
    RecordingShell shell;
    RecordingWindow window;
    ScriptedStep settings([](PellumApplication& app) {
        app.CreateWordProducer();
        app.HostSession(u"");
        app.StartSinglePlay();
        app.ApplyPlayerSettings();
        return true;
    });
    shell.settingsStep = &settings;
    TestEngine app(clock, shell, &window);
    app.CreateApplication();

    // This thread types as the input thread would: Enter on the title, the word's next key in play.
    bool over = false;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!over && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        std::int32_t key = 0;
        {
            NamedLockGuard input(app.GetInputLock(), __FILE__);
            NamedLockGuard draw(app.GetDrawLock(), __FILE__);
            const Player* local = app.GetLocalPlayer();
            const GameState* state = local->GetState();
            over = state == GameStateResult::GetInstance();
            if (state == GameStateTitle::GetInstance() && !local->IsReady()) {
                key = StateKeys::kEnter;
            } else if (state == GameStateGame::GetInstance()) {
                const std::vector<KeyCode> next = NextKey(app, app.GetMirror());
                key = next.empty() ? 0 : next.front();
            }
        }
        if (key != 0) {
            app.HandleKeyEvent(Press(key));
        }
    }
    ASSERT_TRUE(over) << "the round did not end";
    {
        NamedLockGuard exec(app.GetExecLock(), __FILE__);
        int best = 0;
        for (const Player* player : app.GetRoster()) {
            best = std::max(best, player->GetPoint());
        }
        EXPECT_EQ(best, 200);
    }
    // No loop ended with a failure (which would have asked the window to close).
    EXPECT_EQ(window.Closes(), 0);
    app.FreeApplication();
    EXPECT_TRUE(app.GetRoster().empty());
}

TEST_F(EngineThreads, SessionEventsOnAnotherThreadWhileTheFrameWaits) {
    PellumConst::GetInstance()->SetOption(u"host", u"on");
    // The loops pace themselves on virtual time, which each reading moves on a little.
    platform::VirtualClock clock;
    clock.SetReadStep(1);
    RecordingShell shell;
    RecordingWindow window;
    ScriptedStep settings([](PellumApplication& application) {
        auto& app = static_cast<TestEngine&>(application);
        app.CreateWordProducer();
        app.HostSession(u"");
        for (DPNID id : {1u, 2u}) {
            DPNMSG_CREATE_PLAYER created;
            created.dpnidPlayer = id;
            app.CreatePlayer(&created);
        }
        app.StartSession();
        app.ApplyPlayerSettings();
        return true;
    });
    shell.settingsStep = &settings;
    TestEngine app(clock, shell, &window);
    app.port = 2302;
    app.script->players[1] = {u"me", DPNPLAYER_LOCAL | DPNPLAYER_HOST};
    app.script->players[2] = {u"other", 0};
    app.CreateApplication();

    // This thread is the session: it loops the local player's actions back and sends the other
    // player's, one for one; after a while the other player leaves.
    std::size_t delivered = 0;
    int remoteFrame = 0;
    const auto deliver = [&app](int sender, const std::string& bytes) {
        DPNMSG_RECEIVE record;
        record.dpnidSender = static_cast<DPNID>(sender);
        record.pReceiveData = reinterpret_cast<const std::uint8_t*>(bytes.data());
        record.dwReceiveDataSize = static_cast<std::uint32_t>(bytes.size());
        app.Receive(&record);
    };
    int framesAtRemoval = -1;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<FakeSessionPeer::Sent> sent;
        {
            std::lock_guard lock(app.script->mutex);
            sent.assign(app.script->sent.begin() + static_cast<std::ptrdiff_t>(delivered),
                        app.script->sent.end());
            delivered = app.script->sent.size();
        }
        for (const FakeSessionPeer::Sent& message : sent) {
            if (message.flags == DPNSEND_GUARANTEED) {
                deliver(1, message.bytes);
                if (framesAtRemoval < 0) {
                    deliver(2, GameMessage::BuildAction({remoteFrame++, 0, 0, {}}).ToBytes());
                }
            }
        }
        if (framesAtRemoval < 0 && app.GetFrameNumber() >= 200) {
            DPNMSG_DESTROY_PLAYER gone;
            gone.dpnidPlayer = 2;
            app.DestroyPlayer(&gone);
            framesAtRemoval = app.GetFrameNumber();
        }
        if (framesAtRemoval >= 0 && app.GetFrameNumber() >= framesAtRemoval + 200) {
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    // The frames went on with the player that stayed.
    EXPECT_GE(framesAtRemoval, 200);
    EXPECT_GE(app.GetFrameNumber(), framesAtRemoval + 200);
    {
        NamedLockGuard exec(app.GetExecLock(), __FILE__);
        EXPECT_EQ(app.GetRoster().size(), 1u);
        EXPECT_EQ(app.GetLocalPlayer()->GetState(), GameStateTitle::GetInstance());
    }
    EXPECT_EQ(window.Closes(), 0);
    app.FreeApplication();
}

// ---------------------------------------------------------------------------------------------
// The draw thread's snapshot

TEST_F(EngineThreads, TheDrawSnapshotReleasesEachWordAfterItsStartDelay) {
    platform::VirtualClock clock;
    RecordingShell shell;
    TestEngine app(clock, shell);
    DrawInfo empty;
    EXPECT_EQ(app.BuildDrawInfo(empty), nullptr) << "nothing is drawn without a local player";

    Player* local = app.AddPlayer(1, u"me", Player::kLocal);
    Player* other = app.AddPlayer(2, u"slow", Player::kRemote);
    app.ApplyPlayerSettings();
    {
        NamedLockGuard input(app.GetInputLock(), __FILE__);
        NamedLockGuard draw(app.GetDrawLock(), __FILE__);
        other->SetInputMethod(config->inputMethod, nullptr, nullptr);
        other->SetHandicap(1.0); // 20 ms more per guide character: 500 + 80 for "kaki"
        for (Player* player : {local, other}) {
            player->SetWord(u"かき");
            player->SetHasWord(true);
        }
        app.GetMirror().SetWord(u"かき");
    }
    // On the title nothing of play is copied, and no word is released.
    app.ChangeState(GameStateTitle::GetInstance(), local);
    DrawInfo title;
    EXPECT_EQ(app.BuildDrawInfo(title), GameStateTitle::GetInstance());
    EXPECT_TRUE(title.guides.empty());
    EXPECT_TRUE(local->HasWord());

    for (Player* player : {local, other}) {
        app.ChangeState(GameStateGame::GetInstance(), player);
    }
    app.ChangeState(GameStateRetire::GetInstance(), other);
    app.ChangeState(GameStateGame::GetInstance(), other);
    struct Step {
        std::uint32_t at;
        bool localGiven;
        bool otherGiven;
    };
    std::uint32_t now = 0;
    for (const Step& step : {Step{0, true, true}, Step{499, true, true}, Step{500, false, true},
                             Step{579, false, true}, Step{580, false, false}}) {
        clock.Advance(step.at - now);
        now = step.at;
        DrawInfo info;
        EXPECT_EQ(app.BuildDrawInfo(info), GameStateGame::GetInstance());
        EXPECT_EQ(info.wordGiven.at(local), step.localGiven) << step.at;
        EXPECT_EQ(info.wordGiven.at(other), step.otherGiven) << step.at;
        EXPECT_EQ(info.guides.at(other).first, u"kaki");
        EXPECT_EQ(info.mirrorGuide, u"kaki");
        EXPECT_FALSE(info.retired.at(other));
    }
}

} // namespace
