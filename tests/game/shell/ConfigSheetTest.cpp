// The settings sheet as a step of the set-up chain, offscreen: the play modes it prepares, the
// values it writes back to the settings and reads again, and what it refuses or keeps.
#include "common/foundation/HTTP.h"
#include "common/foundation/KanjiConvert.h"
#include "common/version/GameFixedValues.h"
#include "game/core/Ranking.h"
#include "game/shell/CCPUPage.h"
#include "game/shell/CNetworkPage.h"
#include "game/shell/CPointCustomDialog.h"
#include "game/shell/CRecordPage.h"
#include "game/shell/CReplayPage.h"
#include "game/shell/CRulePage.h"
#include "game/shell/CScreenPage.h"
#include "game/shell/CSoundPage.h"
#include "game/shell/CUploadDialog.h"
#include "input/InputMethod.h"
#include "input/InputMethodCustomNICOLA.h"
#include "input/InputMethodManager.h"
#include "input/RomanCustom.h"
#include "platform/Utf8.h"
#include "tests/game/core/ScoreFileSupport.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/LoopbackServer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <fstream>

namespace {

using namespace shelltest;

// The player's choices that every mode test makes before OK: Dvorak with handicap 2.5 and, on
// the CPU page, an opponent on NICOLA at its own method.
void MakeChoices(CConfigSheet& sheet) {
    // The page is chosen before its controls are used because the sheet does not open on the rule
    // page in every mode: in replay mode it starts on the replay page.
    ChoosePage(sheet, CConfigSheet::kRulePage);
    CRulePage& rule = sheet.GetRulePage();
    // Entry 4 of the method list is the method whose GetId() is 4, which the mode test looks for
    // afterwards.
    Choose(Control<QComboBox>(rule, "1046"), 4);
    Type(Control<QLineEdit>(rule, "1021"), QStringLiteral("2.5"));
    ChoosePage(sheet, CConfigSheet::kCPUPage);
    CCPUPage& cpu = sheet.GetCPUPage();
    // The opponent can be edited only in some modes. Where its switch is disabled, the opponent is
    // left as it is, so one helper serves all the rows of the mode test.
    if (Control<QWidget>(cpu, "1103").isEnabled()) {
        Click(cpu, "1103");
        // Clears the option that gives the opponent the player's own method. Control numbers
        // belong to a page: "1112" on the replay page is the switch for playing along, and "1046"
        // is a method list on both the rule page and this one.
        Click(cpu, "1112");
        Choose(Control<QComboBox>(cpu, "1046"), 2);
    }
}

using ConfigSheet = ShellTest;

// Runs the sheet once for each row of a table and compares what it returned, the next step, the
// exact order of calls into the game, and which of the typed values reached the settings.
TEST_F(ConfigSheet, EachPlayModeIsPreparedAndNamesTheNextStep) {
    enum Mode { kSingle, kHost, kJoin, kReplay, kReplayAlong };
    struct Case {
        const char* name;
        Mode mode;
        bool lobby;
        bool ok;
        bool result;
        SetupStep next;
        std::vector<std::string> calls;
        bool takesMethod;   // the configured method becomes the rule page's choice, with its handicap
        bool takesHandicap; // the handicap alone
    };
    // OK creates the word list first in each mode, and what follows depends on the mode; joining
    // stops there, since the session is picked in the next step. A cancel calls nothing. It
    // normally returns true and leads back to the game dialog, but in the lobby it returns false
    // and names no step.
    const Case cases[] = {
        {"single play",
         kSingle,
         false,
         true,
         true,
         SetupStep::kNone,
         {"CreateWordProducer", "HostSession", "StartSinglePlay", "ApplyPlayerSettings", "ShowKeyArray"},
         true,
         true},
        {"hosting",
         kHost,
         false,
         true,
         true,
         SetupStep::kPlayerDialog,
         {"CreateWordProducer", "HostSession", "ApplyPlayerSettings"},
         false,
         true},
        {"hosting from the lobby",
         kHost,
         true,
         true,
         true,
         SetupStep::kPlayerDialog,
         {"CreateWordProducer", "HostSession", "ApplyPlayerSettings"},
         false,
         true},
        {"joining",
         kJoin,
         false,
         true,
         true,
         SetupStep::kSessionDialog,
         {"CreateWordProducer"},
         false,
         false},
        {"replay",
         kReplay,
         false,
         true,
         true,
         SetupStep::kNone,
         {"CreateWordProducer", "StartReplay"},
         false,
         false},
        {"replay played along",
         kReplayAlong,
         false,
         true,
         true,
         SetupStep::kNone,
         {"CreateWordProducer", "AddReplayLocalPlayer", "ApplyPlayerSettings", "StartReplay"},
         true,
         true},
        {"cancel", kSingle, false, false, true, SetupStep::kGameDialog, {}, false, false},
        {"cancel when joining", kJoin, false, false, true, SetupStep::kGameDialog, {}, false, false},
        {"cancel in the lobby", kHost, true, false, false, SetupStep::kNone, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp and TearDown once around the whole test body, so each row rebuilds
        // the fixture by hand. Without this, the settings and the sheet would carry values over
        // from the row before. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        app_ = std::make_unique<RecordingSetup>();
        switch (c.mode) {
        case kSingle:
            SingleMode();
            break;
        case kHost:
            HostMode();
            break;
        case kJoin:
            JoinMode();
            break;
        case kReplay:
        case kReplayAlong:
            // Both replay rows share the mode; replayLocal alone decides whether a local player is
            // added and the player's method and handicap are taken.
            ReplayMode();
            config_->replayLocal = c.mode == kReplayAlong;
            break;
        }
        app_->lobby = c.lobby;
        // A marker that differs both from the typed 2.5 and from the 0 the field starts with. A
        // row that must not take the handicap has to end with 7.0, so a write of either other
        // value is noticed.
        config_->handicap = 7.0;
        const bool result = RunSheet([&](CConfigSheet& sheet) {
            MakeChoices(sheet);
            // Button "1" is OK and "2" is cancel, on the sheet and on the dialogs it opens.
            Click(sheet, c.ok ? "1" : "2");
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(app_->next, c.next);
        EXPECT_EQ(app_->calls, c.calls);
        // MakeChoices picks method 4 in every row, but only single play and a replay played along
        // take it over. Hosting takes the handicap of 2.5 and still keeps method 0.
        EXPECT_EQ(config_->inputMethod->GetId(), c.takesMethod ? 4 : 0);
        EXPECT_DOUBLE_EQ(config_->handicap, c.takesHandicap ? 2.5 : 7.0);
        // The provider is chosen for network play only.
        const bool network = c.ok && (c.mode == kHost || c.mode == kJoin);
        // MakeChoices does not touch the provider list, so a network row shows the sheet's
        // default, TCP/IP, chosen exactly once.
        EXPECT_EQ(app_->play.chosen, network ? std::vector<platform::Guid>{platform::session::kTcpIpProvider}
                                             : std::vector<platform::Guid>{});
        // The opponent of single play gets its method with fresh settings of that method.
        if (c.mode == kSingle && c.ok) {
            EXPECT_EQ(config_->inputMethodCPU->GetId(), 2);
            // The cast gives null both for an empty pointer and for settings of another method, so
            // one check covers both. It is an ASSERT because the next line dereferences the
            // pointer.
            ASSERT_NE(dynamic_cast<InputMethodCustomNICOLA*>(config_->inputMethodCustomCPU.get()), nullptr);
            EXPECT_EQ(config_->inputMethodCustomCPU->GetDescription(), u"左親指シフト[123]右親指シフト[121]");
            EXPECT_NE(config_->inputCustomCPU, nullptr);
        } else {
            EXPECT_EQ(config_->inputMethodCustomCPU, nullptr);
        }
    }
}

// Fills in the pages over two showings, then runs the same check three ways: on the live settings,
// on a new object read from the settings file, and partly on the controls of a third showing. Two
// showings are needed because hosting does not take the player's method or an opponent.
TEST_F(ConfigSheet, ValuesAreWrittenBackToTheSettingsAndReadAgain) {
    // Hosting, where the network page can be edited...
    HostMode();
    ASSERT_TRUE(RunSheet([&](CConfigSheet& sheet) {
        CRulePage& rule = sheet.GetRulePage();
        // Seven characters, but ten columns wide when a kana counts as two: 3 x 2 + 4. The name is
        // accepted, while another seven-character name in a later test is refused for its width.
        Type(Control<QLineEdit>(rule, "1001"), QStringLiteral("たろうTaro"));
        // The word list is an editable combo box, so the path is typed into its inner line edit
        // and need not be one of the entries.
        Type(*Control<QComboBox>(rule, "1027").lineEdit(), QStringLiteral("word\\travel.txt"));

        ChoosePage(sheet, CConfigSheet::kNetworkPage);
        CNetworkPage& network = sheet.GetNetworkPage();
        Type(Control<QLineEdit>(network, "1003"), QStringLiteral("20000"));
        // A click toggles a check box, so the expected values further down are the opposites of
        // the starting ones; here the fixed port ends up off.
        Click(network, "1091");
        Type(Control<QLineEdit>(network, "1119"), QStringLiteral("proxy.example"));
        Type(Control<QLineEdit>(network, "1128"), QStringLiteral("3128"));

        ChoosePage(sheet, CConfigSheet::kScreenPage);
        CScreenPage& screen = sheet.GetScreenPage();
        Click(screen, "1004");
        Click(screen, "1007");
        Type(Control<QLineEdit>(screen, "1016"), QStringLiteral("image\\night.png"));
        Click(screen, "1123");
        Click(screen, "1030");
        // The handler is put in place before the click that opens the colour dialog, because a
        // modal dialog holds up the click until it is closed. The three channels differ, so a swap
        // of red and blue would show: 0x123456 would become 0x563412.
        WhenShown<QColorDialog>([](QColorDialog& dialog) {
            dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
            dialog.accept();
        });
        Click(screen, "1032");

        ChoosePage(sheet, CConfigSheet::kSoundPage);
        CSoundPage& sound = sheet.GetSoundPage();
        Type(Control<QLineEdit>(sound, "1025"), QStringLiteral("bgm\\theme.mid"));
        Click(sound, "1092");

        ChoosePage(sheet, CConfigSheet::kReplayPage);
        CReplayPage& replay = sheet.GetReplayPage();
        Type(Control<QLineEdit>(replay, "1049"), QStringLiteral("replay\\mine.qp"));
        Click(replay, "1093");
        Click(replay, "1037");

        ChoosePage(sheet, CConfigSheet::kRecordPage);
        CRecordPage& record = sheet.GetRecordPage();
        Click(record, "1095");
        Type(Control<QLineEdit>(record, "1028"), QStringLiteral("records\\mine.qk"));
        Type(Control<QLineEdit>(record, "1071"), QStringLiteral("2000"));
        Click(sheet, "1");
    }));
    // ...then single play, where the player's method and the opponent are taken.
    SingleMode();
    // The second OK writes the settings again, and the check comes only after it, so the values
    // from hosting must also survive a showing in which their pages were not touched.
    ASSERT_TRUE(RunSheet([&](CConfigSheet& sheet) {
        Choose(Control<QComboBox>(sheet.GetRulePage(), "1046"), 1);
        ChoosePage(sheet, CConfigSheet::kCPUPage);
        CCPUPage& cpu = sheet.GetCPUPage();
        Click(cpu, "1103");
        Type(Control<QLineEdit>(cpu, "1104"), QStringLiteral("450"));
        Click(cpu, "1112");
        Choose(Control<QComboBox>(cpu, "1046"), 3);
        Click(sheet, "1");
    }));

    // In the settings object at once.
    const auto check = [](PellumConfig& c) {
        EXPECT_EQ(c.GetPlayerName(), u"たろうTaro");
        EXPECT_EQ(c.GetWord(), u"word\\travel.txt");
        EXPECT_EQ(c.port, 20000);
        EXPECT_FALSE(c.portFix);
        EXPECT_EQ(c.GetHTTP()->proxyServer, u"proxy.example");
        EXPECT_EQ(c.GetHTTP()->proxyPort, 3128);
        EXPECT_TRUE(c.fullScreen);
        EXPECT_TRUE(c.displayFPS);
        EXPECT_FALSE(c.bgImage);
        EXPECT_EQ(c.GetBGColor(), Color(0x12, 0x34, 0x56));
        EXPECT_EQ(c.GetBackImage(), u"image\\night.png");
        EXPECT_FALSE(c.bgScroll);
        EXPECT_EQ(c.GetBackSound(), u"bgm\\theme.mid");
        EXPECT_FALSE(c.sound);
        EXPECT_EQ(c.GetReplayName(), u"replay\\mine.qp");
        EXPECT_FALSE(c.saveReplay);
        EXPECT_TRUE(c.replayTimeStanp);
        EXPECT_FALSE(c.recordSingle);
        EXPECT_TRUE(c.recordMulti);
        EXPECT_EQ(c.GetScoreName(), u"records\\mine.qk");
        // The number of ranks is a global variable, not a member of the settings object.
        EXPECT_EQ(g_rankCount, 2000);
        EXPECT_TRUE(c.cpu);
        EXPECT_EQ(c.cpuSpeed, 450);
        EXPECT_FALSE(c.sameInputMethod);
        EXPECT_EQ(c.inputMethod->GetId(), 1);
        EXPECT_EQ(c.inputMethodCPU->GetId(), 3);
    };
    check(*config_);
    // OK also hands the port to the session layer, along with whether that port must be used.
    EXPECT_EQ(app_->play.port, 20000);
    EXPECT_FALSE(app_->play.usePort);

    // Through the settings file into a new settings object.
    config_->writeRule = true;
    config_->writeReplay = true;
    config_->Write();
    // The sheet is deleted before the settings, the same order the probe program uses.
    CConfigSheet::DeleteInstance();
    PellumConfig::DeleteInstance();
    // The global outlives the settings object. Unless it is set back to the default, the 2000 from
    // the first showing would still be there and the check would pass even if Read() did not
    // restore it.
    g_rankCount = PellumConfig::kDefaultRankCount;
    // The old pointer is dangling after DeleteInstance, so the fixture's pointer has to be fetched
    // again before anything else uses it.
    config_ = PellumConfig::GetInstance();
    config_->Read();
    check(*config_);

    // And into the pages of the next showing.
    SingleMode();
    // The controls are only read here, and the sheet is then cancelled, so this showing tests the
    // path from the settings to the pages and nothing else.
    RunSheet([](CConfigSheet& sheet) {
        CRulePage& rule = sheet.GetRulePage();
        EXPECT_EQ(Control<QLineEdit>(rule, "1001").text(), QStringLiteral("たろうTaro"));
        EXPECT_EQ(Control<QComboBox>(rule, "1027").currentText(), QStringLiteral("word\\travel.txt"));
        EXPECT_EQ(Control<QComboBox>(rule, "1046").currentIndex(), 1);
        ChoosePage(sheet, CConfigSheet::kNetworkPage);
        EXPECT_EQ(Control<QLineEdit>(sheet.GetNetworkPage(), "1003").text(), QStringLiteral("20000"));
        EXPECT_FALSE(Control<QCheckBox>(sheet.GetNetworkPage(), "1091").isChecked());
        ChoosePage(sheet, CConfigSheet::kScreenPage);
        EXPECT_TRUE(Control<QRadioButton>(sheet.GetScreenPage(), "1004").isChecked());
        EXPECT_TRUE(Control<QRadioButton>(sheet.GetScreenPage(), "1030").isChecked());
        ChoosePage(sheet, CConfigSheet::kRecordPage);
        EXPECT_EQ(Control<QLineEdit>(sheet.GetRecordPage(), "1071").text(), QStringLiteral("2000"));
        ChoosePage(sheet, CConfigSheet::kCPUPage);
        EXPECT_EQ(Control<QLineEdit>(sheet.GetCPUPage(), "1104").text(), QStringLiteral("450"));
        EXPECT_EQ(Control<QComboBox>(sheet.GetCPUPage(), "1046").currentIndex(), 3);
        Click(sheet, "2");
    });
}

// OK is pressed straight away on the first page. The other pages were not visited, so their paths
// must come through unchanged and not be overwritten by blank or default control contents.
TEST_F(ConfigSheet, PagesNeverShownKeepTheSettingsAsTheyWere) {
    config_->SetBackImage(u"image\\kept.png");
    config_->SetReplayName(u"replay\\kept.qp");
    config_->SetScoreName(u"kept.qk");
    config_->SetBackSound(u"bgm\\kept.wav");
    RunSheet([](CConfigSheet& sheet) { Click(sheet, "1"); });
    EXPECT_EQ(config_->GetBackImage(), u"image\\kept.png");
    EXPECT_EQ(config_->GetReplayName(), u"replay\\kept.qp");
    EXPECT_EQ(config_->GetScoreName(), u"kept.qk");
    EXPECT_EQ(config_->GetBackSound(), u"bgm\\kept.wav");
    EXPECT_EQ(config_->GetWord(), u"word\\word.txt");
}

// The handicap travels one way: OK stores 3.0 in the settings, yet the next showing starts its
// field at 0 and does not load the stored value.
TEST_F(ConfigSheet, HandicapStartsAtZeroInEveryShowing) {
    HostMode();
    RunSheet([](CConfigSheet& sheet) {
        Type(Control<QLineEdit>(sheet.GetRulePage(), "1021"), QStringLiteral("3"));
        Click(sheet, "1");
    });
    EXPECT_DOUBLE_EQ(config_->handicap, 3.0);
    RunSheet([](CConfigSheet& sheet) {
        EXPECT_EQ(Control<QLineEdit>(sheet.GetRulePage(), "1021").text(), QStringLiteral("0"));
        Click(sheet, "2");
    });
}

// The width of the name is checked at OK and not when the page is left: the move to the sound page
// raises no message, and OK then brings the rule page back to the front. An empty name is not an
// error and is replaced by "Player".
TEST_F(ConfigSheet, TooWideANameKeepsTheSheetOpenAndABlankNameBecomesPlayer) {
    MessageBoxes boxes;
    RunSheet([](CConfigSheet& sheet) {
        ChoosePage(sheet, CConfigSheet::kSoundPage);
        ChoosePage(sheet, CConfigSheet::kRulePage);
        // Six kana and one letter make 6 x 2 + 1 = 13 columns, which is over the limit although
        // there are only seven characters.
        Type(Control<QLineEdit>(sheet.GetRulePage(), "1001"), QStringLiteral("あいうえおかa"));
        ChoosePage(sheet, CConfigSheet::kSoundPage);
        Click(sheet, "1");
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(CurrentPage(sheet), CConfigSheet::kRulePage);
        Type(Control<QLineEdit>(sheet.GetRulePage(), "1001"), QString());
        Click(sheet, "1");
    });
    // Exactly one message proves that neither the page change nor the blank name raised another.
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"プレイヤー名が長すぎます。"});
    EXPECT_EQ(config_->GetPlayerName(), u"Player");
    EXPECT_EQ(app_->next, SetupStep::kNone);
}

// Unlike the name, the opponent's speed is checked when its page is left as well as at OK, so the
// sheet refuses both to change page and to close while the value is out of range.
TEST_F(ConfigSheet, ARefusedValueKeepsItsPageCurrentAndTheSheetOpen) {
    MessageBoxes boxes;
    // Starts as false so that the test also fails if the sheet's handler does not get this far.
    bool openAfterOk = false;
    RunSheet([&](CConfigSheet& sheet) {
        ChoosePage(sheet, CConfigSheet::kCPUPage);
        Click(sheet.GetCPUPage(), "1103");
        Type(Control<QLineEdit>(sheet.GetCPUPage(), "1104"), QStringLiteral("0"));
        ChoosePage(sheet, CConfigSheet::kRulePage);
        EXPECT_EQ(CurrentPage(sheet), CConfigSheet::kCPUPage);
        Click(sheet, "1");
        openAfterOk = sheet.isVisible();
        // The upper limit itself is accepted, just as 0, one below the lower limit, was refused.
        Type(Control<QLineEdit>(sheet.GetCPUPage(), "1104"), QStringLiteral("1000"));
        Click(sheet, "1");
    });
    EXPECT_TRUE(openAfterOk);
    // Two equal messages are expected: one from the attempt to go to the rule page and one from
    // OK.
    EXPECT_EQ(boxes.texts, std::vector<std::string>(2, "1 から 1000 までの整数を入力してください。"));
    EXPECT_EQ(config_->cpuSpeed, 1000);
}

// Saving is switched on beforehand so that the clearing can be seen. In a replay the check box is
// both unticked and disabled, and OK writes the cleared value back to the settings.
TEST_F(ConfigSheet, ReplayModeOpensOnTheReplayPageWithSavingCleared) {
    ReplayMode();
    config_->saveReplay = true;
    RunSheet([](CConfigSheet& sheet) {
        EXPECT_EQ(CurrentPage(sheet), CConfigSheet::kReplayPage);
        EXPECT_FALSE(Control<QCheckBox>(sheet.GetReplayPage(), "1037").isChecked());
        EXPECT_FALSE(Control<QWidget>(sheet.GetReplayPage(), "1037").isEnabled());
        Type(Control<QLineEdit>(sheet.GetReplayPage(), "1100"), QStringLiteral("240"));
        // Turns on playing along, which is why AddReplayLocalPlayer and ApplyPlayerSettings appear
        // before StartReplay below.
        Click(sheet.GetReplayPage(), "1112");
        Click(sheet, "1");
    });
    EXPECT_FALSE(config_->saveReplay);
    EXPECT_EQ(config_->turboFPS, 240);
    EXPECT_TRUE(config_->replayLocal);
    EXPECT_EQ(app_->calls, (std::vector<std::string>{"CreateWordProducer", "AddReplayLocalPlayer",
                                                     "ApplyPlayerSettings", "StartReplay"}));
}

TEST_F(ConfigSheet, ProxyTakesEffectWhenItsFieldIsLeftAndCancelPutsBackTheValueOfTheLastUpdate) {
    HostMode();
    // The reference stays good for both showings, since the settings object that owns the client
    // is not replaced between them.
    HTTP& http = *config_->GetHTTP();
    http.proxyServer = u"first.example";
    http.proxyPort = 8080;
    RunSheet([&](CConfigSheet& sheet) {
        ChoosePage(sheet, CConfigSheet::kNetworkPage);
        CNetworkPage& page = sheet.GetNetworkPage();
        Type(Control<QLineEdit>(page, "1119"), QStringLiteral("second.example"));
        Type(Control<QLineEdit>(page, "1128"), QStringLiteral("3128"));
        // Moving the focus to another field is what passes the typed proxy to the client; no OK is
        // needed.
        Control<QLineEdit>(page, "1003").setFocus();
        EXPECT_EQ(http.proxyServer, u"second.example");
        EXPECT_EQ(http.proxyPort, 3128);
        // An out-of-range port waits for the page's check; the client keeps its port.
        Type(Control<QLineEdit>(page, "1128"), QStringLiteral("99999"));
        Control<QLineEdit>(page, "1003").setFocus();
        EXPECT_EQ(http.proxyPort, 3128);
        // Cancel goes through although the port field still holds a value that is out of range.
        Click(sheet, "2");
    });
    EXPECT_EQ(http.proxyServer, u"first.example");
    EXPECT_EQ(http.proxyPort, 8080);

    // A provider selection is an update: the proxy typed by then is what cancel puts back.
    RunSheet([&](CConfigSheet& sheet) {
        ChoosePage(sheet, CConfigSheet::kNetworkPage);
        CNetworkPage& page = sheet.GetNetworkPage();
        Type(Control<QLineEdit>(page, "1119"), QStringLiteral("third.example"));
        // Selecting a provider moves the point that cancel returns to. The proxy goes from first
        // to third, is fixed there by the selection, then goes live as fourth when its field is
        // left; cancel brings back third, not first.
        Control<QListWidget>(page, "1011").setCurrentRow(0);
        Type(Control<QLineEdit>(page, "1119"), QStringLiteral("fourth.example"));
        Control<QLineEdit>(page, "1128").setFocus();
        EXPECT_EQ(http.proxyServer, u"fourth.example");
        Click(sheet, "2");
    });
    EXPECT_EQ(http.proxyServer, u"third.example");
}

TEST_F(ConfigSheet, ChosenProviderIsSelectedForNetworkPlay) {
    JoinMode();
    RunSheet([](CConfigSheet& sheet) {
        ChoosePage(sheet, CConfigSheet::kNetworkPage);
        Control<QListWidget>(sheet.GetNetworkPage(), "1011").setCurrentRow(0);
        Click(sheet, "1");
    });
    // A single entry means the selected provider replaced the default; TCP/IP was not chosen along
    // the way.
    EXPECT_EQ(app_->play.chosen, std::vector<platform::Guid>{kModemProvider});
}

TEST_F(ConfigSheet, ProviderListThatCannotBeHadIsReportedAndTheSheetStillOpens) {
    HostMode();
    // Has to be set before the sheet runs, and the message collector has to exist by then too,
    // because the list is not fetched at the user's request.
    app_->play.listable = false;
    MessageBoxes boxes;
    bool opened = false;
    RunSheet([&](CConfigSheet& sheet) {
        opened = true;
        ChoosePage(sheet, CConfigSheet::kNetworkPage);
        EXPECT_EQ(Control<QListWidget>(sheet.GetNetworkPage(), "1011").count(), 0);
        Click(sheet, "2");
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Can not enum DirectPlay Server."});
}

// An error thrown while a button is handled ends as a message box, and the sheet carries on: the
// OK that follows still completes single play. A cancel would have named the game dialog as the
// next step.
TEST_F(ConfigSheet, AFailingHandlerShowsItsTextAndTheSheetStaysUsable) {
    dialogs_.fail = true;
    MessageBoxes boxes;
    RunSheet([](CConfigSheet& sheet) {
        Click(sheet.GetRulePage(), "1077");
        EXPECT_TRUE(sheet.isVisible());
        Click(sheet, "1");
    });
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"DirectInput の初期化に失敗しました。"});
    EXPECT_EQ(app_->next, SetupStep::kNone);
}

// The method settings and the custom rule are stored when their own dialogs are accepted, so
// cancelling the sheet afterwards does not undo them.
TEST_F(ConfigSheet, MethodSettingsAndCustomRuleStayAcceptedWhenTheSheetIsCancelled) {
    RunSheet([](CConfigSheet& sheet) {
        Click(sheet.GetRulePage(), "1077");
        // Waits for the scoring dialog that the click on "1056" below opens.
        WhenShown<CPointCustomDialog>([](CPointCustomDialog& dialog) {
            Type(Control<QLineEdit>(dialog, "1072"), QStringLiteral("500"));
            Click(dialog, "1");
        });
        Click(sheet.GetRulePage(), "1056");
        Click(sheet, "2");
    });
    EXPECT_EQ(config_->GetInputMethodCustom(0)->GetDescription(), u"言語[英語]");
    EXPECT_EQ(config_->rule.targetScore, 500);
}

TEST_F(ConfigSheet, UploadOpensWithTheScoreFileAsTypedAndTheSettingsClient) {
    std::u16string uploaded;
    HTTP* client = nullptr;
    // Replaces the upload dialog with a function that only notes its arguments, so nothing is
    // sent. The replacement stays on the sheet for both showings.
    Sheet().GetRecordPage().SetUploadDialogRunner([&](QWidget*, const std::u16string& file, HTTP* http) {
        uploaded = file;
        client = http;
    });
    ReplayMode();
    RunSheet([](CConfigSheet& sheet) {
        ChoosePage(sheet, CConfigSheet::kRecordPage);
        // In a replay the path cannot be edited, but the upload still opens with the stored one.
        Click(sheet.GetRecordPage(), "1000");
        Click(sheet, "2");
    });
    EXPECT_EQ(uploaded, u"score.qk");
    EXPECT_EQ(client, config_->GetHTTP());

    SingleMode();
    RunSheet([](CConfigSheet& sheet) {
        ChoosePage(sheet, CConfigSheet::kRecordPage);
        Type(Control<QLineEdit>(sheet.GetRecordPage(), "1028"), QStringLiteral("other.qk"));
        Click(sheet.GetRecordPage(), "1000");
        Click(sheet, "2");
    });
    // The upload takes the text in the field, even though the sheet is cancelled and the stored
    // path stays score.qk.
    EXPECT_EQ(uploaded, u"other.qk");
    EXPECT_EQ(config_->GetScoreName(), u"score.qk");
}

// The sheet's own upload dialog, as the game runs it: opened over the record page for the score
// file as typed, it sends that file's score through the settings' client to the ranking server.
TEST_F(ConfigSheet, TheRecordPageUploadsTheTypedScoreFileThroughItsOwnDialog) {
    // The folder must exist first, as copy_file does not create it. The paths are relative to the
    // current folder, which is where the score file below is written too.
    std::filesystem::create_directories("word");
    std::filesystem::copy_file(QUELLAN_SOURCE_DIR "/assets/word/word.txt", "word/word.txt");
    TempDir::WriteFile("typed.qk",
                       score_test::ScoreFile({{GameFixedValues::kOfficialWordListCrcs[0], 0, 250}}));
    // The lookup answers with the address of the upload script; the upload is accepted.
    LoopbackServer server([](LoopbackServer& self, int fd, int) {
        const std::string request = LoopbackServer::ReadRequest(fd);
        self.Record(request);
        // Searching backwards from position 0 is a test for a prefix: a request starting with "GET
        // " is the lookup and gets the script's address, and any other is taken as the upload. The
        // reply text is sent in the narrow Japanese encoding, not UTF-8.
        LoopbackServer::SendAll(fd, "HTTP/1.0 200 OK\r\n\r\n" + (request.rfind("GET ", 0) == 0
                                                                     ? self.Url("/cgi/upload.pl")
                                                                     : ToNarrow(u"登録しました。", true)));
    });
    // Points the lookup at the loopback server and must be set before the upload starts.
    config_->rankingLocationUrl = FromUtf8(server.Url("/ranking_location.pl"));

    bool opened = false;
    MessageBoxes boxes;
    RunSheet([&opened](CConfigSheet& sheet) {
        ChoosePage(sheet, CConfigSheet::kRecordPage);
        CRecordPage& page = sheet.GetRecordPage();
        Type(Control<QLineEdit>(page, "1028"), QStringLiteral("typed.qk"));
        // A click on a disabled button would open no dialog, and the handler below would wait for
        // nothing. Recording the failure and cancelling lets the sheet close and the test end.
        if (!Control<QWidget>(page, "1000").isEnabled()) {
            ADD_FAILURE() << "スコアアップロード cannot be pressed";
            Click(sheet, "2");
            return;
        }
        WhenShown<CUploadDialog>([&opened, &page](CUploadDialog& dialog) {
            opened = true;
            EXPECT_TRUE(dialog.isModal());
            EXPECT_EQ(dialog.parentWidget(), &page);
            Click(dialog, "1004");
            Type(Control<QLineEdit>(dialog, "1001"), QStringLiteral("taro"));
            Type(Control<QLineEdit>(dialog, "1002"), QStringLiteral("secret7"));
            // Inside the dialog, "1000" sends the score; on the record page the same number is the
            // button that opens the dialog.
            Click(dialog, "1000");
            Click(dialog, "2");
        });
        Click(page, "1000");
        Click(sheet, "2");
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"登録しました。"});
    const std::vector<std::string> requests = server.Requests();
    // The lookup comes first and the upload second. The count is asserted because the next line
    // indexes the second request.
    ASSERT_EQ(requests.size(), 2u);
    const std::string& post = requests[1];
    EXPECT_EQ(post.substr(0, post.find("\r\n")), "POST /cgi/upload.pl HTTP/1.0");
    // The body starts four characters after the beginning of the blank line that ends the headers.
    // It must open with the checksum of the official word list and the 250 stored in the typed
    // score file.
    EXPECT_EQ(post.substr(post.find("\r\n\r\n") + 4).rfind("wordcrc=20145&speed=250&", 0), 0u) << post;
    // The typed file was read (there is no score.qk); the settings keep their path, since the
    // sheet was cancelled.
    EXPECT_EQ(config_->GetScoreName(), u"score.qk");
}

TEST_F(ConfigSheet, ARefusedWordListIsSaidAndTheSheetOpensAgainAsItWasLeft) {
    // Refused once: the second OK goes on, with what was typed before the first.
    for (const bool lobby : {false, true}) {
        SCOPED_TRACE(lobby ? "in the lobby" : "alone");
        TearDown();
        SetUp();
        app_ = std::make_unique<RecordingSetup>();
        app_->lobby = lobby;
        // The number of times the word list is refused: the first CreateWordProducer fails and the
        // second succeeds, so the call appears twice below and the later steps once.
        app_->refuseWordList = 1;
        MessageBoxes boxes;
        int showings = 0;
        int pageShownAgain = -1;
        QString nameShownAgain;
        const bool result = RunSheet([&](CConfigSheet& sheet) {
            ++showings;
            Type(Control<QLineEdit>(sheet.GetRulePage(), "1001"), QStringLiteral("Hanako"));
            ChoosePage(sheet, CConfigSheet::kSoundPage);
            Click(sheet, "1");
            // The handler given to RunSheet serves only the first showing. This one is set up
            // after OK so that it meets the sheet when it opens again.
            WhenShown<CConfigSheet>([&](CConfigSheet& again) {
                ++showings;
                pageShownAgain = CurrentPage(again);
                nameShownAgain = Control<QLineEdit>(again.GetRulePage(), "1001").text();
                Click(again, "1");
            });
        });
        EXPECT_TRUE(result);
        EXPECT_EQ(showings, 2);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"ワードが作成できません"});
        // The sheet reopens on the rule page although OK was pressed on the sound page, but the
        // typed name is still in its field.
        EXPECT_EQ(pageShownAgain, CConfigSheet::kRulePage);
        EXPECT_EQ(nameShownAgain, QStringLiteral("Hanako"));
        EXPECT_EQ(app_->calls,
                  (std::vector<std::string>{"CreateWordProducer", "CreateWordProducer", "HostSession",
                                            "StartSinglePlay", "ApplyPlayerSettings", "ShowKeyArray"}));
        EXPECT_EQ(app_->next, SetupStep::kNone);
        EXPECT_EQ(config_->GetPlayerName(), u"Hanako");
    }
}

// A list that cannot be loaded is handled differently from a refused one: the exception leaves
// RunSheet and the sheet is not shown again. The page values are taken before the list is created,
// so the new name is already in the settings, and no later step is called.
TEST_F(ConfigSheet, AWordListThatCannotBeLoadedLeavesTheStepAfterTheValuesWereTaken) {
    app_->failWordList = true;
    bool thrown = false;
    try {
        RunSheet([](CConfigSheet& sheet) {
            Type(Control<QLineEdit>(sheet.GetRulePage(), "1001"), QStringLiteral("Hanako"));
            Click(sheet, "1");
        });
    } catch (const myexception& e) {
        // The flag makes the test fail if nothing is thrown, as the check of the text would then
        // be skipped.
        thrown = true;
        EXPECT_EQ(ToUtf8(e.what()), "word\\missing.txt がありません。");
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(config_->GetPlayerName(), u"Hanako");
    EXPECT_EQ(app_->calls, std::vector<std::string>{"CreateWordProducer"});
}

} // namespace
