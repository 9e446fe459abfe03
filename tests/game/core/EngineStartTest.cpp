// The start-up: start modes from the command-line options, the set-up chain and how it ends, the
// lobby option, the version notice and a replay given as a file.
#include "common/foundation/file_error.h"
#include "game/core/GameStateWaitStart.h"
#include "game/core/SetupFlags.h"
#include "platform/Utf8.h"
#include "tests/support/WaitUntil.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace engine;

class EngineStart : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        shell_.gameModeStep = &gameMode_;
        shell_.settingsStep = &settings_;
    }
    // Options go into the one PellumConst instance, not into an engine, so they have to be set
    // before the start-up reads them.
    void Options(const std::vector<std::pair<std::u16string, std::u16string>>& options) {
        for (const auto& [name, value] : options) {
            PellumConst::GetInstance()->SetOption(name, value);
        }
    }

    platform::VirtualClock clock_;
    RecordingShell shell_;
    RecordingWindow window_;
    // By default both steps agree and lead to no further step, so a test that only counts runs
    // needs no script of its own.
    ScriptedStep gameMode_{[](PellumApplication&) { return true; }};
    ScriptedStep settings_{[](PellumApplication&) { return true; }};
};

// One row of the start-mode table. host and localPlay are compared only when settingsRuns is above
// 0; in the other rows they merely decide what the flags are preset to.
struct ModeCase {
    const char* name;
    std::vector<std::pair<std::u16string, std::u16string>> options;
    std::vector<std::u16string> providers;
    bool providersFail;
    int gameModeRuns;
    int settingsRuns;
    bool host;      // the set-up flag
    bool localPlay; // the set-up flag and the application's
    std::vector<std::u16string> messages;
};

class StartModes : public EngineStart, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(StartModes, TheOptionsChooseTheFirstStep) {
    const ModeCase& c = GetParam();
    Options(c.options);
    // Both flags start as the opposite of what the row expects, so the checks below pass only if
    // Initialize really wrote them. For the "host" row, host starts false and localPlay true, and
    // they must end true and false.
    SetupFlags::host = !c.host;
    SetupFlags::localPlay = !c.localPlay;
    TestEngine app(clock_, shell_, &window_);
    app.script->providers = c.providers;
    app.script->providersFail = c.providersFail;
    // Rows without a usable provider must return normally too: the shell gets one message and
    // neither step runs, but nothing is thrown.
    ASSERT_NO_THROW(app.Initialize());
    EXPECT_EQ(gameMode_.runs, c.gameModeRuns);
    EXPECT_EQ(settings_.runs, c.settingsRuns);
    EXPECT_EQ(shell_.messages, c.messages);
    // With no settings step run, the row says nothing about the flags, which may still hold their
    // inverted presets.
    if (c.settingsRuns > 0) {
        EXPECT_EQ(SetupFlags::host.load(), c.host);
        EXPECT_EQ(SetupFlags::localPlay.load(), c.localPlay);
        EXPECT_EQ(app.IsLocalPlay(), c.localPlay);
        EXPECT_FALSE(SetupFlags::replay.load());
        EXPECT_FALSE(app.IsReplayMode());
    }
}

const std::vector<std::u16string> kTcpIp = {u"DirectPlay8 TCP/IP Service Provider"};
// The usable name is second here, so a search that looked only at the first provider would fail
// this list.
const std::vector<std::u16string> kTcpIpJapanese = {u"Other", u"DirectPlay8 TCP/IP サービス プロバイダ"};
const std::vector<std::u16string> kNoTcpIp = {u"DirectPlay8 IPX Service Provider"};

// The rows with two options fix the precedence: "single" beats both "host" and "file". The last
// row lists a usable TCP/IP provider but makes the listing itself fail, so it expects the
// enumeration message and not the TCP/IP one.
INSTANTIATE_TEST_SUITE_P(
    Engine, StartModes,
    ::testing::Values(
        ModeCase{"NoOptionOpensTheGameModeDialog", {}, kTcpIp, false, 1, 0, false, false, {}},
        ModeCase{"SingleStartsAtTheSettings", {{u"single", u"on"}}, kTcpIp, false, 0, 1, true, true, {}},
        ModeCase{"SingleOnlyWhenOn", {{u"single", u"yes"}}, kTcpIp, false, 1, 0, false, false, {}},
        ModeCase{"SingleWinsOverHost",
                 {{u"single", u"on"}, {u"host", u"on"}},
                 kTcpIp,
                 false,
                 0,
                 1,
                 true,
                 true,
                 {}},
        ModeCase{"SingleWinsOverAFile",
                 {{u"single", u"on"}, {u"file", u"x.qp"}},
                 kTcpIp,
                 false,
                 0,
                 1,
                 true,
                 true,
                 {}},
        ModeCase{"HostStartsAtTheSettings", {{u"host", u"on"}}, kTcpIp, false, 0, 1, true, false, {}},
        ModeCase{"TheJapaneseProviderNameServesToo",
                 {{u"host", u"on"}},
                 kTcpIpJapanese,
                 false,
                 0,
                 1,
                 true,
                 false,
                 {}},
        ModeCase{"ConnectStartsAtTheSettings",
                 {{u"connect", u"192.0.2.1"}},
                 kTcpIp,
                 false,
                 0,
                 1,
                 false,
                 false,
                 {}},
        ModeCase{"HostWithoutTcpIp",
                 {{u"host", u"on"}},
                 kNoTcpIp,
                 false,
                 0,
                 0,
                 false,
                 false,
                 {u"Can not use TCP/IP."}},
        ModeCase{"ConnectWithoutTcpIp",
                 {{u"connect", u"192.0.2.1"}},
                 kNoTcpIp,
                 false,
                 0,
                 0,
                 false,
                 false,
                 {u"Can not use TCP/IP."}},
        ModeCase{"ProvidersThatCannotBeListed",
                 {{u"host", u"on"}},
                 kTcpIp,
                 true,
                 0,
                 0,
                 false,
                 false,
                 {u"Can not enum DirectPlay Server."}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

// "single" leads straight to the settings step, so the scripted step placed there is the start of
// the chain. Declining and failing both end in exec_cancel; they differ in that only a failure
// shows its text through the shell.
TEST_F(EngineStart, TheChainEndsTheProgramWhenAStepDeclinesOrFails) {
    PellumConst::GetInstance()->SetOption(u"single", u"on");
    struct Case {
        const char* name;
        std::function<bool(PellumApplication&)> body;
        bool cancelled;
        std::vector<std::u16string> messages;
    };
    const std::vector<Case> cases = {
        {"agreed", [](PellumApplication&) { return true; }, false, {}},
        {"declined", [](PellumApplication&) { return false; }, true, {}},
        {"failed",
         [](PellumApplication&) -> bool { throw DirectX::exec_error(u"接続できませんでした。"); },
         true,
         {u"接続できませんでした。"}},
    };
    for (const Case& c : cases) {
        shell_.messages.clear();
        // The step under test goes on to one more step, which agrees.
        ScriptedStep last([](PellumApplication&) { return true; });
        // The first step keeps the address of the last, so last is declared before it and outlives
        // it.
        ScriptedStep first(c.body, &last);
        shell_.settingsStep = &first;
        TestEngine app(clock_, shell_, &window_);
        if (c.cancelled) {
            try {
                app.Initialize();
                // Reached only if Initialize did not throw. ADD_FAILURE records this without
                // leaving the test, so the remaining cases still run.
                ADD_FAILURE() << c.name;
            } catch (const DirectX::exec_cancel& e) {
                EXPECT_EQ(std::u16string(e.what()), u"アプリケーションを終了します。") << c.name;
            }
        } else {
            EXPECT_NO_THROW(app.Initialize()) << c.name;
        }
        EXPECT_EQ(shell_.messages, c.messages) << c.name;
        // A failing step ends the chain at once; a declining one lets it go on.
        EXPECT_EQ(last.runs, std::string(c.name) == "failed" ? 0 : 1) << c.name;
    }
}

TEST_F(EngineStart, ARefusedPeerVersionEndsTheStartUpAfterTheChain) {
    PellumConst::GetInstance()->SetOption(u"host", u"on");
    // The step plays the part of a peer that joins while the settings are open. It returns true
    // itself, so the exec_error expected below comes from the peer's message and not from the
    // step's answer.
    ScriptedStep settings([](PellumApplication& application) {
        auto& app = static_cast<TestEngine&>(application);
        {
            // The script's mutex is released before the engine is called, so engine code that
            // takes it cannot block on this thread.
            std::lock_guard lock(app.script->mutex);
            app.script->players[2] = {u"old", 0};
        }
        DPNMSG_CREATE_PLAYER created;
        created.dpnidPlayer = 2;
        app.CreatePlayer(&created);
        app.OnGameMessage(2, GameMessage::BuildGameInfo(Rule(), 1, 0, false, 202));
        return true;
    });
    shell_.settingsStep = &settings;
    TestEngine app(clock_, shell_, &window_);
    try {
        app.Initialize();
        ADD_FAILURE();
    } catch (const DirectX::exec_error& e) {
        EXPECT_EQ(std::u16string(e.what()), u"アプリケーションを終了します。");
    }
    EXPECT_EQ(shell_.messages,
              std::vector<std::u16string>{u"接続できないバージョンを使っているプレイヤーがいます。"});
}

TEST_F(EngineStart, WithSoundOffNoAudioDeviceIsMade) {
    PellumConst::GetInstance()->SetOption(u"single", u"on");
    // The pass with sound on is the control: it shows that AudioUsed can be true with these
    // devices, so false in the second pass means something.
    for (bool sound : {true, false}) {
        config->sound = sound;
        TestEngine app(clock_, shell_, &window_, PellumApplication::Devices::Program);
        app.Initialize();
        EXPECT_EQ(app.AudioUsed(), sound);
    }
}

TEST_F(EngineStart, TheLobbyIsToldOnceWhenItsWindowIsANumber) {
    struct Case {
        std::u16string option;
        bool lobbyMode;
        std::vector<int> notices;
    };
    // Any non-empty option turns lobby mode on, but a notice needs a leading number. " 77x" gives
    // 77, with the space skipped and the letter dropped, while "window" gives lobby mode and no
    // notice.
    for (const Case& c : {Case{u"", false, {}}, Case{u"123", true, {123}}, Case{u" 77x", true, {77}},
                          Case{u"window", true, {}}}) {
        PellumConst::GetInstance()->SetOption(u"lobby", c.option);
        shell_.notices.clear();
        TestEngine app(clock_, shell_, &window_);
        app.CreateApplicationPre();
        EXPECT_EQ(app.IsLobbyMode(), c.lobbyMode) << ToUtf8(c.option);
        // Initialize is not called here, so the test sets local play and makes the word producer
        // itself before starting the game.
        app.SetLocalPlay(true);
        app.CreateWordProducer();
        app.StartSinglePlay();
        EXPECT_EQ(shell_.notices, c.notices) << ToUtf8(c.option);
    }
}

TEST_F(EngineStart, TheVersionNoticeIsShownWhenAPeerIsOlder) {
    // 203 must show nothing and 200 exactly one message. The messages are cleared on each pass so
    // that the count belongs to one engine.
    for (int version : {203, 200}) {
        PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(version);
        shell_.messages.clear();
        TestEngine app(clock_, shell_, &window_);
        app.SetLocalPlay(true);
        app.CreateWordProducer();
        app.StartSinglePlay();
        EXPECT_EQ(shell_.messages.size(), version == 203 ? 0u : 1u);
    }
}

// ---------------------------------------------------------------------------------------------
// A replay given as a file

class EngineReplayStart : public EngineStart {
protected:
    // The start-up stores the replay's path in config, which exists apart from the engine, so it
    // is emptied here to keep it from later tests.
    void TearDown() override {
        config->SetReplayName(u"");
        EngineStart::TearDown();
    }
};

TEST_F(EngineReplayStart, AMissingFileEndsTheStartUpInTheProgramsFolder) {
    PellumConst::GetInstance()->SetOption(u"file", u"missing.qp");
    // Taken before Initialize, which changes the current folder; built afterwards, the same
    // expression would name another place.
    const std::filesystem::path given = std::filesystem::current_path() / "missing.qp";
    TestEngine app(clock_, shell_, &window_);
    try {
        app.Initialize();
        ADD_FAILURE();
    } catch (const file_error& e) {
        EXPECT_EQ(std::u16string(e.what()), u"リプレイデータが開けません。");
    }
    // The path was made whole before the program moved into its own folder.
    EXPECT_EQ(config->GetReplayName(), FromUtf8(given.string()));
    // equivalent asks whether both paths lead to the same folder, so a different spelling or a
    // link does not matter.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(),
                                            std::filesystem::path(QUELLAN_BINARY_DIR) / "tests/game/core"));
    EXPECT_FALSE(config->saveReplay);
    EXPECT_TRUE(app.IsReplayMode());
    EXPECT_EQ(gameMode_.runs + settings_.runs, 0);
}

TEST_F(EngineReplayStart, AReplayFileIsPlayedWithoutAnyDialog) {
    {
        // Records from two senders, 5 and 7, become the two roster entries expected below. The
        // enclosing block closes the stream, so the whole file is written before the engine opens
        // it.
        MessageHolder recorded;
        recorded.Add(5, GameMessage::BuildAddPlayer(u"alice"));
        recorded.Add(7, GameMessage::BuildAddPlayer(u"bob"));
        recorded.Add(5, GameMessage::BuildGameInfo(Rule(), 99, 0, true, 203));
        std::ofstream out("game.qp", std::ios::binary);
        recorded.Save(out);
    }
    // Switched on first, so that the later check shows the start-up turning it off for a replay.
    config->saveReplay = true;
    PellumConst::GetInstance()->SetOption(u"file",
                                          FromUtf8((std::filesystem::current_path() / "game.qp").string()));
    TestEngine app(clock_, shell_, &window_);
    app.MakeEvents();
    app.Initialize();
    EXPECT_EQ(gameMode_.runs + settings_.runs, 0);
    EXPECT_FALSE(config->saveReplay);
    // The replay thread adds the recorded players; the first is shown as the local player.
    ASSERT_TRUE(WaitUntil([&] {
        NamedLockGuard exec(app.GetExecLock(), __FILE__);
        return app.GetRoster().size() == 2 &&
               app.GetRoster()[1]->GetState() == GameStateWaitStart::GetInstance();
    }));
    {
        NamedLockGuard exec(app.GetExecLock(), __FILE__);
        EXPECT_EQ(app.GetLocalPlayer(), app.GetRoster()[0]);
        EXPECT_EQ(app.GetLocalPlayer()->GetName(), u"alice");
        EXPECT_EQ(app.GetFollowedReplayPlayer(), app.GetRoster()[0]);
    }
    // The option held a full path, yet the title shows just the file name, and it is set exactly
    // once.
    EXPECT_EQ(shell_.titles, std::vector<std::u16string>{u"game.qp - Quellan"});
    // The records ran out: the game ends as when the user closes it.
    EXPECT_TRUE(window_.WaitForClose());
}

} // namespace
