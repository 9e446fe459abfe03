// The set-up chain offscreen: the game-mode dialog, the settings sheet, the session search and
// the player list run one after another as the game runs them, on a recording application with a
// scripted search; each dialog's own rules beside.
#include "common/version/GameFixedValues.h"
#include "game/core/PellumConfig.h"
#include "game/core/SetupFlags.h"
#include "game/shell/CGameDialog.h"
#include "game/shell/CPlayerDialog.h"
#include "game/shell/CSessionDialog.h"
#include "game/shell/PellumSetupApplication.h"
#include "platform/Utf8.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <chrono>

namespace {

using namespace shelltest;

// What the user does in one step of the chain: `step` is the dialog expected, `act` runs on it
// once it shows and must end it (or leave it to end itself).
struct Act {
    // RunChain compares this with the step the application was really told to run next, so a wrong
    // turn in the chain shows up at its index.
    SetupStep step;
    std::function<void(QDialog&)> act;
};

// The cast gives null for an object that is no QDialog, and WhenVisible uses its pointer
// unchecked. RunChain therefore asks only for a step that is not kNone.
QDialog* DialogOf(SetupStep step) {
    return dynamic_cast<QDialog*>(SetupStepObject(step));
}

// Runs `act` on `dialog` once it is visible; a dialog still open after 30 s is closed and the
// test fails.
void WhenVisible(QDialog* dialog, std::function<void(QDialog&)> act) {
    // The timer is a child of the dialog, so a dialog deleted before it ever shows takes the timer
    // with it and the captured pointer is not used afterwards.
    auto* timer = new QTimer(dialog);
    const auto started = std::chrono::steady_clock::now();
    // `act` is captured by value because WhenVisible returns long before the timer fires; a
    // reference to the caller's function would dangle by then.
    QObject::connect(timer, &QTimer::timeout, [timer, dialog, act, started] {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(30)) {
            timer->deleteLater();
            timer->stop();
            ADD_FAILURE() << "the dialog " << dialog->windowTitle().toStdString() << " never showed";
            return;
        }
        if (!dialog->isVisible()) {
            return;
        }
        // The timer stops before `act` runs: an action may wait on the event loop through WaitFor,
        // and a timer still running would start the same action again inside that wait. It is
        // deleted later, not at once, because it is still emitting its signal here.
        timer->stop();
        timer->deleteLater();
        dialog->activateWindow();
        act(*dialog);
    });
    // The timer can fire only once an event loop runs, which is the one inside the dialog's Run.
    // That is why a test calls WhenVisible first and Run second.
    timer->start(10);
}

// Waits on the event loop until `condition` holds (at most 30 s).
bool WaitFor(const std::function<bool()>& condition) {
    // qWaitFor keeps handling events between its checks, so timers and list updates go on while a
    // test waits. On a timeout it returns false and nothing more, hence the EXPECT_TRUE around the
    // calls.
    return QTest::qWaitFor(condition, 30000);
}

// The actions of the chain's dialogs.
std::function<void(QDialog&)> Choose(const char* mode, const char* network = nullptr) {
    // The mode is clicked before the network choice because 1020 and 1021 are enabled only under
    // mode 1018. Choose("1018", "1021") thus clicks 1018, 1021 and then "1"; without a second
    // argument the network choice stays as it was. Only the pointers are captured, so pass string
    // literals.
    return [mode, network](QDialog& dialog) {
        Click(dialog, mode);
        if (network != nullptr) {
            Click(dialog, network);
        }
        Click(dialog, "1");
    };
}
void Press(QDialog& dialog, const char* button) {
    // click() does nothing on a disabled button, so a press that comes too early is lost without
    // an error and the dialog stays open.
    Control<QAbstractButton>(dialog, button).click();
}
const std::function<void(QDialog&)> kOk = [](QDialog& dialog) { Press(dialog, "1"); };
const std::function<void(QDialog&)> kCancel = [](QDialog& dialog) { Press(dialog, "2"); };
// The search dialog closes itself once it found a host.
const std::function<void(QDialog&)> kWait = [](QDialog&) {};
// The player list takes OK once its first refresh is shown.
const std::function<void(QDialog&)> kPlayersOk = [](QDialog& dialog) {
    // The static_cast is unchecked, so this action may be paired only with the kPlayerDialog step.
    auto& players = static_cast<CPlayerDialog&>(dialog);
    // The list refuses its buttons until `ready` is set. A press before that would be lost, and
    // Run would wait for an end that nobody brings.
    EXPECT_TRUE(WaitFor([&] { return players.ready.load() && !players.information.empty(); }));
    Press(dialog, "1");
};
const std::function<void(QDialog&)> kPlayersQuit = [](QDialog& dialog) {
    auto& players = static_cast<CPlayerDialog&>(dialog);
    // Cancel is refused before the first refresh just as OK is, so quitting has to wait for
    // `ready` too.
    EXPECT_TRUE(WaitFor([&] { return players.ready.load(); }));
    Press(dialog, "2");
};

class SetupChain : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The set-up flags are global and would otherwise keep what an earlier test left in them.
        SetFlags(false, false, false);
        app_->play.serviceProvider = platform::session::kTcpIpProvider;
        app_->SetNames({u"Player", u"たろう"});
    }
    void TearDown() override {
        // The dialogs are shared instances that remember their last choice; deleting them keeps
        // one test's choices out of the next.
        DeleteSetupSteps();
        ShellTest::TearDown();
    }

    // Runs the chain from `first` as the game application does: every step names the next; the
    // steps shown are recorded; the result is false when any step reported that the program ends.
    bool RunChain(SetupStep first, const std::vector<Act>& acts) {
        // One false from a step sticks for the whole chain. A cancelled search is not such a step:
        // the case "search cancelled in lobby mode too" goes on to single play and still expects
        // true.
        bool agreed = true;
        SetupStep next = first;
        size_t index = 0;
        while (next != SetupStep::kNone) {
            // Without an action for the next dialog nothing would close it, and its Run would
            // block the test. So the chain is left here, before the dialog is shown.
            if (index >= acts.size()) {
                ADD_FAILURE() << "the chain went on to step " << static_cast<int>(next);
                return agreed;
            }
            shown.push_back(next);
            // A mismatch is recorded but does not stop the chain: the action then runs on the
            // dialog that really came up, so that Run can still return.
            EXPECT_EQ(next, acts[index].step) << "step " << index;
            // This has to be set up before RunStep, which returns only after the dialog has ended.
            WhenVisible(DialogOf(next), acts[index].act);
            ++index;
            // The marker replaces the previous step's answer. Without it, a step that names no
            // successor would leave the old value in `next` and the omission would go unnoticed.
            app_->next = RecordingSetup::kUnset;
            if (!RunStep(next)) {
                agreed = false;
            }
            next = app_->next;
            EXPECT_NE(next, RecordingSetup::kUnset) << "a step named no next step";
        }
        // Catches a chain that stops too soon: with three actions and only two dialogs shown,
        // index is 2 and the check fails.
        EXPECT_EQ(index, acts.size()) << "the chain ended early";
        return agreed;
    }

    // Returns the dialog's own result. kNone would give false without showing a dialog, but
    // RunChain's loop ends before it could pass that on.
    bool RunStep(SetupStep step) {
        switch (step) {
        case SetupStep::kGameDialog:
            return CGameDialog::GetInstance()->Run(*app_);
        case SetupStep::kConfigSheet:
            return CConfigSheet::GetInstance()->Run(*app_);
        case SetupStep::kSessionDialog:
            return CSessionDialog::GetInstance()->Run(*app_);
        case SetupStep::kPlayerDialog:
            return CPlayerDialog::GetInstance()->Run(*app_);
        case SetupStep::kNone:
            break;
        }
        return false;
    }

    std::vector<SetupStep> shown;
};

constexpr SetupStep kGame = SetupStep::kGameDialog;
constexpr SetupStep kSheet = SetupStep::kConfigSheet;
constexpr SetupStep kSearch = SetupStep::kSessionDialog;
constexpr SetupStep kPlayers = SetupStep::kPlayerDialog;

// Each case plays a script of user actions through the chain and then compares what is left
// behind: the global flags, the application's modes, its calls in exact order, the search steps
// and the message texts.
TEST_F(SetupChain, EachPathThroughTheDialogs) {
    // The member order matters, as the table fills it by position: {true, false, true} is host and
    // local play without replay, the result of single play. The defaulted comparison lets one
    // check cover the three flags.
    struct Flags {
        bool host, replay, local;
        bool operator==(const Flags&) const = default;
    };
    struct Case {
        const char* name;
        bool lobby;
        // Hosts answer from the search's n-th fetch on (0: never); the search fails with a text.
        int findAfter;
        const char16_t* searchError;
        // The first entry also decides where the chain starts, so the list must not be empty. The
        // lobby cases begin at the sheet, the others at the game mode.
        std::vector<Act> acts;
        bool agreed;
        Flags flags;     // the set-up flags after the chain
        // Held by the application apart from the global flags, so the table checks that the
        // dialogs keep both in step.
        bool replayMode; // the application's
        bool localPlay;  // the application's
        std::vector<std::string> calls;
        // Repeated fetches do not appear in this list: the joining case gets its host only at the
        // third fetch and still expects plain kJoined.
        std::vector<std::string> search;
        std::vector<std::string> messages;
    };
    const std::vector<std::string> kSingleCalls = {"CreateWordProducer", "HostSession", "StartSinglePlay",
                                                   "ApplyPlayerSettings", "ShowKeyArray"};
    // ApplyPlayerSettings comes twice when hosting. The case "quit at the player list" ends after
    // the first three calls, so the first one happens before the player list is agreed to and the
    // second follows StartSession.
    const std::vector<std::string> kHostCalls = {"CreateWordProducer",  "HostSession",
                                                 "ApplyPlayerSettings", "StartSession",
                                                 "ApplyPlayerSettings", "ShowKeyArray"};
    // A joiner has no HostSession, and its settings are applied only after StartSession.
    // CreateWordProducer comes from the sheet's OK, as it is the one call left when the search is
    // cancelled.
    const std::vector<std::string> kJoinCalls = {"CreateWordProducer", "StartSession", "ApplyPlayerSettings",
                                                 "ShowKeyArray"};
    const std::vector<std::string> kJoined = {"EnumSessions", "StartConnectSession", "ConnectSession 0",
                                              "EndConnectSession wait"};
    const std::vector<Case> cases = {
        {"single play",
         false,
         0,
         u"",
         {{kGame, Choose("1017")}, {kSheet, kOk}},
         true,
         {true, false, true},
         false,
         true,
         kSingleCalls,
         {},
         {}},
        {"quit at the game mode",
         false,
         0,
         u"",
         {{kGame, kCancel}},
         false,
         {false, false, false},
         false,
         false,
         {},
         {},
         {}},
        {"host",
         false,
         0,
         u"",
         {{kGame, Choose("1018", "1020")}, {kSheet, kOk}, {kPlayers, kPlayersOk}},
         true,
         {true, false, false},
         false,
         false,
         kHostCalls,
         {},
         {}},
        {"join the first host found",
         false,
         3,
         u"",
         {{kGame, Choose("1018", "1021")}, {kSheet, kOk}, {kSearch, kWait}, {kPlayers, kPlayersOk}},
         true,
         {false, false, false},
         false,
         false,
         kJoinCalls,
         kJoined,
         {}},
        {"quit at the player list",
         false,
         0,
         u"",
         {{kGame, Choose("1018", "1020")}, {kSheet, kOk}, {kPlayers, kPlayersQuit}},
         false,
         {true, false, false},
         false,
         false,
         {"CreateWordProducer", "HostSession", "ApplyPlayerSettings"},
         {},
         {}},
        {"search cancelled goes back to the game mode",
         false,
         0,
         u"",
         {{kGame, Choose("1018", "1021")}, {kSheet, kOk}, {kSearch, kCancel}, {kGame, kCancel}},
         false,
         {false, false, false},
         false,
         false,
         {"CreateWordProducer"},
         {"EnumSessions"},
         {}},
        {"search cancelled in lobby mode too",
         true,
         0,
         u"",
         {{kSheet, kOk}, {kSearch, kCancel}, {kGame, Choose("1017")}, {kSheet, kOk}},
         true,
         {true, false, true},
         false,
         true,
         {"CreateWordProducer", "CreateWordProducer", "HostSession", "StartSinglePlay", "ApplyPlayerSettings",
          "ShowKeyArray"},
         {"EnumSessions"},
         {}},
        {"sheet cancelled in lobby mode ends the program",
         true,
         0,
         u"",
         {{kSheet, kCancel}},
         false,
         {false, false, false},
         false,
         false,
         {},
         {},
         {}},
        {"sheet cancelled goes back to the game mode",
         false,
         0,
         u"",
         {{kGame, Choose("1017")}, {kSheet, kCancel}, {kGame, kCancel}},
         false,
         {true, false, true},
         false,
         true,
         {},
         {},
         {}},
        {"replay, then network play after all",
         false,
         0,
         u"",
         {{kGame, Choose("1019")},
          {kSheet, kCancel},
          {kGame,
           [](QDialog& dialog) {
               // The last choice is shown again.
               EXPECT_TRUE(Control<QRadioButton>(dialog, "1019").isChecked());
               // The second choice must leave no trace of the first: the calls expected are the
               // same kHostCalls as for hosting straight away, and both replay values end up
               // false.
               Choose("1018", "1020")(dialog);
           }},
          {kSheet, kOk},
          {kPlayers, kPlayersOk}},
         true,
         {true, false, false},
         false,
         false,
         kHostCalls,
         {},
         {}},
        {"a failed search is shown and goes back",
         false,
         0,
         u"検索に失敗しました。",
         {{kGame, Choose("1018", "1021")}, {kSheet, kOk}, {kSearch, kWait}, {kGame, kCancel}},
         false,
         {false, false, false},
         false,
         false,
         {"CreateWordProducer"},
         {"EnumSessions"},
         {"検索に失敗しました。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Within a case a dialog shown again must remember its last choice, but a new case has to
        // start from fresh dialogs.
        DeleteSetupSteps();
        app_ = std::make_unique<RecordingSetup>();
        app_->lobby = c.lobby;
        app_->play.serviceProvider = platform::session::kTcpIpProvider;
        // The table's 0 means never, whereas for the application 0 lets a host answer at once. So
        // 0 becomes 1 << 30, or 1073741824, a fetch count the test does not reach; a 3 is passed
        // on unchanged.
        app_->play.findAfter = c.findAfter == 0 ? 1 << 30 : c.findAfter;
        app_->play.searchError = c.searchError;
        app_->SetNames({u"Player", u"たろう"});
        // The lobby starts the game as a joiner at the sheet; otherwise the game-mode dialog
        // sets the flags.
        SetFlags(false, false, false);
        shown.clear();
        // Made anew for each case and before the chain runs, so that `texts` holds just the
        // messages of this case.
        MessageBoxes boxes;

        const bool agreed = RunChain(c.acts.front().step, c.acts);

        EXPECT_EQ(agreed, c.agreed);
        EXPECT_EQ((Flags{SetupFlags::host, SetupFlags::replay, SetupFlags::localPlay}), c.flags);
        EXPECT_EQ(app_->replayMode, c.replayMode);
        EXPECT_EQ(app_->localPlay, c.localPlay);
        EXPECT_EQ(app_->calls, c.calls);
        EXPECT_EQ(app_->play.SearchSteps(), c.search);
        EXPECT_EQ(boxes.texts, c.messages);
    }
}

TEST_F(SetupChain, TheNetworkChoiceIsUsableOnlyForMultiPlay) {
    struct Case {
        const char* mode;
        bool enabled;
    };
    // The four modes run on the same dialog, each starting from the state the one before left:
    // 1018 must enable what 1017 disabled, and 1019 must disable it again.
    for (const Case& c :
         {Case{"1017", false}, Case{"1018", true}, Case{"1019", false}, Case{"1017", false}}) {
        SCOPED_TRACE(c.mode);
        WhenVisible(CGameDialog::GetInstance(), [c](QDialog& dialog) {
            Click(dialog, c.mode);
            EXPECT_EQ(Control<QWidget>(dialog, "1020").isEnabled(), c.enabled);
            EXPECT_EQ(Control<QWidget>(dialog, "1021").isEnabled(), c.enabled);
            Press(dialog, "1");
        });
        CGameDialog::GetInstance()->Run(*app_);
        // Shown again, the dialog starts with the rule of the mode last chosen.
        WhenVisible(CGameDialog::GetInstance(), [c](QDialog& dialog) {
            // Checked before any click, so the state must come from showing the dialog and not
            // from the handler of a mode button.
            EXPECT_EQ(Control<QWidget>(dialog, "1020").isEnabled(), c.enabled);
            Press(dialog, "2");
        });
        EXPECT_FALSE(CGameDialog::GetInstance()->Run(*app_));
    }
}

TEST_F(SetupChain, TheSearchKeepsAskingAndIgnoresEnterUntilAHostAnswers) {
    // No host answers at first, so the dialog can stay open long enough to be tested.
    app_->play.findAfter = 1 << 30;
    CSessionDialog& search = *CSessionDialog::GetInstance();
    WhenVisible(&search, [this, &search](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("接続中"));
        EXPECT_EQ(Control<QLabel>(dialog, "text").text(), QStringLiteral("セッションに接続中です"));
        // Three fetches without any user action show that the search repeats by itself.
        EXPECT_TRUE(WaitFor([this] { return app_->play.Fetches() >= 3; }));
        // A QDialog normally lets these keys press its default button. Qt has separate codes for
        // the main and the keypad key, so both are tried; keyClick delivers them at once, and the
        // visibility check needs no wait.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Enter);
        EXPECT_TRUE(search.isVisible());
        // A host answers now: the search ends by itself.
        {
            // The search is already running here, so the change is made under its mutex. The other
            // tests set findAfter before Run and need no lock.
            std::lock_guard lock(app_->play.searchMutex);
            app_->play.findAfter = 0;
        }
    });
    EXPECT_TRUE(search.Run(*app_));
    EXPECT_EQ(app_->next, SetupStep::kPlayerDialog);
    EXPECT_FALSE(SetupFlags::host);
    EXPECT_EQ(app_->play.SearchSteps(),
              (std::vector<std::string>{"EnumSessions", "StartConnectSession", "ConnectSession 0",
                                        "EndConnectSession wait"}));
}

TEST_F(SetupChain, TheSearchTakesTheRulePagesHandicapWhenItJoins) {
    // The page is set directly, without showing the sheet, and the configuration gets a different
    // value. The -2.5 found at the end can then only have come through the search. It is exact in
    // binary, so EXPECT_EQ suits it.
    CConfigSheet::GetInstance()->GetRulePage().handicap = -2.5;
    config_->handicap = 0;
    WhenVisible(CSessionDialog::GetInstance(), kWait);
    EXPECT_TRUE(CSessionDialog::GetInstance()->Run(*app_));
    EXPECT_EQ(config_->handicap, -2.5);
}

TEST_F(SetupChain, AFailedJoinLeavesTheSearchWithItsTextAndEndsTheConnectPhase) {
    struct Case {
        const char* name;
        bool atConnect;
    };
    for (const Case& c : {Case{"refused at once", true}, Case{"refused while waiting", false}}) {
        SCOPED_TRACE(c.name);
        // A new application for each case keeps the error text of the first out of the second,
        // where only joinError may be set.
        app_ = std::make_unique<RecordingSetup>();
        (c.atConnect ? app_->play.connectError : app_->play.joinError) = u"接続を拒否されました。";
        WhenVisible(CSessionDialog::GetInstance(), kWait);
        // A failed join leaves Run as an exception for the caller, unlike a failed search, which
        // is shown in a message box and leads back to the game mode.
        try {
            CSessionDialog::GetInstance()->Run(*app_);
            ADD_FAILURE() << "the join did not fail";
        } catch (const DirectX::exec_error& error) {
            EXPECT_EQ(std::u16string(error.what()), u"接続を拒否されました。");
        }
        const std::vector<std::string> steps = app_->play.SearchSteps();
        // back() on an empty vector is undefined, so the test has to stop here if no step was
        // recorded.
        ASSERT_FALSE(steps.empty());
        // The connect phase must be closed last in both cases. The "wait" form is expected only if
        // ConnectSession itself went through and the refusal came during the wait.
        EXPECT_EQ(steps.back(), c.atConnect ? "EndConnectSession" : "EndConnectSession wait");
    }
}

TEST_F(SetupChain, ThePlayerListTakesNoButtonBeforeItsFirstRefresh) {
    // With no change flagged the first refresh is held back, which keeps the dialog unready until
    // SetNames is called below.
    app_->rosterChanged = false;
    CPlayerDialog& players = *CPlayerDialog::GetInstance();
    WhenVisible(&players, [this, &players](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("プレイヤー"));
        EXPECT_EQ(Control<QLabel>(dialog, "text").text(),
                  QStringLiteral("メンバーが揃ったら OK を押して下さい"));
        Press(dialog, "1");
        Press(dialog, "2");
        // Escape is tried as well because QDialog rejects on it without going through a button.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(players.isVisible());
        EXPECT_EQ(Control<QListWidget>(dialog, "1006").count(), 0);
        // A player joins: the list shows the roster, and the buttons work.
        app_->SetNames({u"Player", u"はなこ", u"Guest"});
        auto& list = Control<QListWidget>(dialog, "1006");
        EXPECT_TRUE(WaitFor([&] { return list.count() == 3; }));
        EXPECT_EQ(list.item(1)->text(), QStringLiteral("はなこ"));
        EXPECT_TRUE(players.ready);
        // The next change shows too.
        app_->SetNames({u"Player", u"Guest"});
        EXPECT_TRUE(WaitFor([&] { return list.count() == 2; }));
        EXPECT_EQ(list.item(1)->text(), QStringLiteral("Guest"));
        Press(dialog, "1");
    });
    EXPECT_TRUE(players.Run(*app_));
    EXPECT_EQ(app_->next, SetupStep::kNone);
    // Closing marks the roster as changed, so that the next showing refreshes at once.
    EXPECT_TRUE(app_->rosterChanged);
    // The exact list also shows that the OK pressed before the first refresh started nothing:
    // StartSession appears once.
    EXPECT_EQ(app_->calls, (std::vector<std::string>{"StartSession", "ApplyPlayerSettings", "ShowKeyArray"}));
}

TEST_F(SetupChain, ThePlayerListSendsTheGameInformationOnlyWhenItChanged) {
    // Raised before the dialog shows, so that its first look at the flag has something to send.
    app_->sessionInfoChanged = true;
    CPlayerDialog& players = *CPlayerDialog::GetInstance();
    WhenVisible(&players, [this, &players](QDialog& dialog) {
        EXPECT_TRUE(WaitFor([&] { return players.ready.load(); }));
        EXPECT_TRUE(WaitFor([&] { return app_->gameInfoSent == 1; }));
        app_->SetNames({u"Player"});
        // The shorter list proves that another refresh has run since the information was sent.
        // Without this wait the count below could be checked too early to mean anything.
        EXPECT_TRUE(WaitFor([&] { return Control<QListWidget>(dialog, "1006").count() == 1; }));
        EXPECT_EQ(app_->gameInfoSent, 1);
        // Sending must lower the flag, or a later look would send the same information again.
        EXPECT_FALSE(app_->sessionInfoChanged);
        Press(dialog, "2");
    });
    EXPECT_FALSE(players.Run(*app_));
    EXPECT_EQ(app_->next, SetupStep::kNone);
    EXPECT_TRUE(app_->calls.empty());
}

TEST_F(SetupChain, ThePlayerListsInformationText) {
    struct Case {
        const char* name;
        bool tcpIp;
        int crc;
        const char16_t* ranking;
    };
    const std::u16string rule = config_->rule.GetDescription();
    // The four cases cross provider and word list: the provider decides whether the host section
    // appears, the checksum alone decides the ranking line. Two different entries of the official
    // list are used, so matching a single one is not enough.
    for (const Case& c :
         {Case{"TCP/IP, official list", true, GameFixedValues::kOfficialWordListCrcs[1], u"参加可"},
          Case{"TCP/IP, own list", true, 0x1234, u"参加不可"},
          Case{"other provider, official list", false, GameFixedValues::kOfficialWordListCrcs[2], u"参加可"},
          Case{"other provider, own list", false, -1, u"参加不可"}}) {
        SCOPED_TRACE(c.name);
        app_->play.serviceProvider = c.tcpIp ? platform::session::kTcpIpProvider : kModemProvider;
        app_->wordListCrc = c.crc;
        app_->rosterChanged = true;
        CPlayerDialog& players = *CPlayerDialog::GetInstance();
        // The dialog is the same in all four cases, and a text left from the case before would
        // satisfy the wait below at once.
        players.information.clear();
        WhenVisible(&players, [&players](QDialog& dialog) {
            EXPECT_TRUE(WaitFor([&] { return !players.information.empty(); }));
            // The text is built with "\r\n", but QPlainTextEdit hands its text back with "\n"
            // alone, so the line ends are evened out before comparing.
            EXPECT_EQ(Control<QPlainTextEdit>(dialog, "1029").toPlainText().toStdU16String(),
                      QString::fromStdU16String(players.information)
                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                          .toStdU16String());
            Press(dialog, "1");
        });
        ASSERT_TRUE(players.Run(*app_));
        std::u16string expected;
        // Host name and addresses depend on the machine, so they are taken from the dialog after
        // checking that they are not empty. What is tested is their layout, with one line for each
        // address.
        if (c.tcpIp) {
            ASSERT_FALSE(players.localHostName.empty());
            ASSERT_FALSE(players.localAddresses.empty());
            expected = u"[ホスト情報]\r\nローカルホスト名: " + players.localHostName + u"\r\n";
            for (const std::u16string& address : players.localAddresses) {
                expected += u"ローカルホスト IP: " + address + u"\r\n";
            }
            expected += u"\r\n";
        }
        expected += u"[ゲーム情報]\r\nネットランキング: " + std::u16string(c.ranking) + u"\r\n" + rule;
        EXPECT_EQ(ToUtf8(players.information), ToUtf8(expected));
    }
}

} // namespace
