// The session search and the player list over real peer sessions on 127.0.0.1: a joiner finds
// the host through the search dialog, joins, and both player lists show the same roster, which
// grows while the host's list is open.
#include "game/core/PellumConfig.h"
#include "game/core/SetupFlags.h"
#include "game/shell/CPlayerDialog.h"
#include "game/shell/CSessionDialog.h"
#include "game/shell/PellumSetupApplication.h"
#include "tests/common/framework/TestDirectPlay.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <QListWidget>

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

} // namespace
