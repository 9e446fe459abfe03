// The session search and the player list over real peer sessions on 127.0.0.1: a joiner finds
// the host through the search dialog, joins, and both player lists show the same roster, which
// grows while the host's list is open; a host that takes OK the moment a player has joined still
// gives that player its game information.
#include "common/version/PellumConst.h"
#include "game/core/PellumConfig.h"
#include "game/core/SetupFlags.h"
#include "game/message/GameMessage.h"
#include "game/shell/CPlayerDialog.h"
#include "game/shell/CSessionDialog.h"
#include "game/shell/PellumSetupApplication.h"
#include "tests/common/framework/TestDirectPlay.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <QListWidget>

#include <optional>
#include <thread>

namespace {

using namespace shelltest;
using platform::session::kTcpIpProvider;

// One peer as the set-up steps see it: a real session part on loopback; its roster (in id order)
// is the player list's, and a change of it raises the roster-changed flag as the game's player
// handlers do.
class LoopbackSetup final : public SetupApplication {
public:
    explicit LoopbackSetup(const std::u16string& name) : play(TestDirectPlay::Loopback(), nullptr, name) {
        play.Start();
        play.SetServer(kTcpIpProvider);
    }

    void SetNextStep(SetupStep step) override { next = step; }
    bool IsLobbyMode() const override { return false; }
    DirectPlay& GetDirectPlay() override { return play; }
    void SetReplayMode(bool) override {}
    void SetLocalPlay(bool) override {}
    void CreateWordProducer() override {}
    void AddReplayLocalPlayer() override {}
    void ApplyPlayerSettings() override {}
    void StartReplay() override {}
    void HostSession() override {}
    void StartSinglePlay() override {}
    void ShowKeyArray() override {}
    void StartSession() override { started = true; }
    void GetPlayerNames(std::vector<std::u16string>& names) override {
        std::vector<std::u16string> now;
        for (const auto& [id, name] : play.Roster()) {
            now.push_back(name);
        }
        std::lock_guard lock(mutex_);
        if (now != last_) {
            last_ = now;
            rosterChanged = true;
        }
        names.insert(names.end(), now.begin(), now.end());
    }
    void SendGameInfo() override {}
    int GetWordListCrc() const override { return 0; }
    std::atomic<bool>& RosterChanged() override { return rosterChanged; }
    std::atomic<bool>& SessionInfoChanged() override { return sessionInfoChanged; }

    TestDirectPlay play;
    SetupStep next = SetupStep::kNone;
    bool started = false;
    std::atomic<bool> rosterChanged{false};
    std::atomic<bool> sessionInfoChanged{false};

private:
    std::mutex mutex_;
    std::vector<std::u16string> last_;
};

std::vector<std::u16string> Items(QDialog& dialog) {
    std::vector<std::u16string> items;
    auto& list = Control<QListWidget>(dialog, "1006");
    for (int i = 0; i < list.count(); ++i) {
        items.push_back(list.item(i)->text().toStdU16String());
    }
    return items;
}

class SetupChainNetwork : public ShellTest {
protected:
    void TearDown() override {
        DeleteSetupSteps();
        ShellTest::TearDown();
    }

    // Runs `act` on `dialog` once it shows.
    static void OnShow(QDialog* dialog, std::function<void(QDialog&)> act) {
        auto* timer = new QTimer(dialog);
        QObject::connect(timer, &QTimer::timeout, [timer, dialog, act] {
            if (dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
            }
        });
        timer->start(10);
    }

    // Searches 127.0.0.1 at `port` through the session dialog, which closes itself once it
    // joined; a search still open after 30 s is cancelled.
    static bool SearchAndJoin(LoopbackSetup& joiner, std::uint16_t port) {
        joiner.play.SetHostName(u"127.0.0.1");
        joiner.play.port = port;
        CSessionDialog& search = *CSessionDialog::GetInstance();
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&search] {
            ADD_FAILURE() << "no host was found";
            search.reject();
        });
        guard.start(30000);
        const bool agreed = search.Run(joiner);
        return agreed && joiner.next == SetupStep::kPlayerDialog;
    }

    // Shows `peer`'s player list until it holds `names`, runs `meanwhile` once it does, and
    // takes OK.
    static void ListAndAgree(LoopbackSetup& peer, const std::vector<std::u16string>& names,
                             const std::function<void(QDialog&)>& meanwhile = {}) {
        CPlayerDialog& players = *CPlayerDialog::GetInstance();
        OnShow(&players, [names, meanwhile](QDialog& dialog) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return Items(dialog) == names; }, 30000))
                << "the list holds " << Items(dialog).size() << " names";
            if (meanwhile) {
                meanwhile(dialog);
            }
            Control<QAbstractButton>(dialog, "1").click();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&players] {
            ADD_FAILURE() << "the player list was left open";
            players.ready = true;
            players.reject();
        });
        guard.start(60000);
        EXPECT_TRUE(players.Run(peer));
        EXPECT_TRUE(peer.started);
    }
};

TEST_F(SetupChainNetwork, AJoinerFindsTheHostThroughTheSearchAndBothListsShowTheRoster) {
    LoopbackSetup host(u"ホスト");
    host.play.port = 0;
    host.play.CreateSession();
    const std::uint16_t port = host.play.HostPort();
    ASSERT_NE(port, 0);

    LoopbackSetup guest(u"ゲスト");
    SetupFlags::host = true;
    ASSERT_TRUE(SearchAndJoin(guest, port));
    EXPECT_FALSE(SetupFlags::host);
    EXPECT_FALSE(guest.play.isHost);
    ListAndAgree(guest, {u"ホスト", u"ゲスト"});

    // While the host's list is open a third player joins through the same search; the list
    // follows.
    LoopbackSetup third(u"さんにんめ");
    ListAndAgree(host, {u"ホスト", u"ゲスト"}, [&](QDialog& dialog) {
        EXPECT_TRUE(SearchAndJoin(third, port));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return Items(dialog) == std::vector<std::u16string>{u"ホスト", u"ゲスト", u"さんにんめ"};
            },
            30000));
    });
    EXPECT_TRUE(host.play.isHost);
}

// The game information of the session's host among what `guest` received.
std::optional<GameMessage::GameInfoFields> HostsGameInfo(TestDirectPlay& guest) {
    for (const auto& [sender, bytes] : guest.Received()) {
        const std::optional<GameMessage> message = GameMessage::FromBytes(bytes.data(), bytes.size());
        if (message && message->GetKind() == GameMessage::typeGameInfo && message->GetGameInfo().host) {
            return message->GetGameInfo();
        }
    }
    return std::nullopt;
}

// The player list's refresh thread sends the game information when it sees a new player, every
// 500 ms. A host that takes OK between a player's arrival and that look still gives the player
// its game information (the host's rule and seed), before the round's first frame.
TEST_F(SetupChainNetwork, AHostTakingOKTheMomentAPlayerJoinedStillGivesItTheGameInformation) {
    engine::WriteWordList("words.txt", {{{u"柿", u"かき"}, {u"雲", u"くも"}}});
    config_->SetWord(u"words.txt");
    config_->SetPlayerName(u"ホスト");
    config_->rule.targetScore = 777;
    config_->rule.missPenalty = 13;
    PellumConst::GetInstance()->SetOption(u"host", u"on");
    // The settings sheet's OK for hosting (the word list, the session on a free port), then the
    // real player list, on the game application with a real session on loopback.
    engine::ScriptedStep hosting(
        [](PellumApplication& application) {
            application.CreateWordProducer();
            application.port = 0;
            application.usePort = true;
            application.HostSession(u"");
            return true;
        },
        CPlayerDialog::GetInstance());
    engine::RecordingShell shell;
    shell.settingsStep = &hosting;
    platform::VirtualClock clock;
    engine::TestEngine game(clock, shell);
    game.sessionLayer = [] {
        return std::make_unique<platform::session::AsioSessionPeer>(TestDirectPlay::LoopbackOptions());
    };
    game.MakeEvents();
    const auto rosterSize = [&game] {
        std::vector<std::u16string> names;
        game.GetPlayerNames(names);
        return names.size();
    };
    TestDirectPlay guest(TestDirectPlay::Loopback(), nullptr, u"ゲスト");
    guest.application = PellumApplication::kApplicationGuid;
    guest.Start();
    guest.SetServer(kTcpIpProvider);

    std::thread joining;
    std::size_t rosterAtOK = 0;
    OnShow(CPlayerDialog::GetInstance(), [&](QDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitFor([] { return CPlayerDialog::GetInstance()->ready.load(); }, 30000));
        joining = std::thread([&guest, port = game.HostPort()] { EXPECT_TRUE(guest.JoinAt(port)); });
        // OK the moment the guest is in the host's roster, long before the refresh thread looks
        // again.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (rosterSize() < 2 && std::chrono::steady_clock::now() < end) {
            std::this_thread::yield();
        }
        rosterAtOK = rosterSize();
        Control<QAbstractButton>(dialog, "1").click();
    });
    game.StartDirectPlay();
    joining.join();
    PellumConst::GetInstance()->SetOption(u"host", u"");
    ASSERT_EQ(rosterAtOK, 2u);

    std::optional<GameMessage::GameInfoFields> info;
    EXPECT_TRUE(TestDirectPlay::WaitUntil([&] { return (info = HostsGameInfo(guest)).has_value(); }));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->targetScore, 777);
    EXPECT_EQ(info->missPenalty, 13);
}

} // namespace
