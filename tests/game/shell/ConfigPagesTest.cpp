// The settings pages on their own, offscreen: which controls each page enables, the values each
// refuses with its message, the player name's width, the custom scoring dialog, the file and
// colour choosers and the computer opponent following the player's method.
#include "common/foundation/StringHelper.h"
#include "game/shell/CCPUPage.h"
#include "game/shell/CNetworkPage.h"
#include "game/shell/CPointCustomDialog.h"
#include "game/shell/CRecordPage.h"
#include "game/shell/CReplayPage.h"
#include "game/shell/CRulePage.h"
#include "game/shell/CScreenPage.h"
#include "game/shell/CSoundPage.h"
#include "platform/Utf8.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/ChooseFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <memory>

namespace {

using namespace shelltest;

// Whether each named control of `page` is enabled.
std::map<std::string, bool> EnabledStates(QWidget& page, const std::vector<const char*>& ids) {
    // The result is keyed by id, so the order of `ids` does not matter for the comparison with
    // Expect, and a failure prints the id beside its state. In Qt isEnabled() is also false when a
    // parent widget is disabled, so a control inside a disabled group counts as disabled.
    std::map<std::string, bool> states;
    for (const char* id : ids) {
        states[id] = Control<QWidget>(page, id).isEnabled();
    }
    return states;
}

// Builds the map that EnabledStates should give, pairing the two lists by position: enabled[0]
// belongs to ids[0] and so on. `enabled` needs at least as many entries as `ids`, because the
// index is not checked. When a control is added to a test's list, its state must go in at the same
// position.
std::map<std::string, bool> Expect(const std::vector<const char*>& ids, const std::vector<bool>& enabled) {
    std::map<std::string, bool> states;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        states[ids[i]] = enabled[i];
    }
    return states;
}

// Shows a page as the sheet does when it first appears.
template <class Page> std::unique_ptr<Page> Shown(const std::function<void(Page&)>& setUp) {
    // The members are filled by `setUp` before the page is shown or initialised, so that
    // OnInitDialog and OnSetActive already work on the test's values. A member changed after Shown
    // returns has missed both calls.
    auto page = std::make_unique<Page>();
    setUp(*page);
    page->show();
    page->OnInitDialog();
    page->OnSetActive();
    // The caller owns the page. Tests that link two pages or keep a pointer to one must hold on to
    // this unique_ptr for as long as the pointer is used.
    return page;
}

using ConfigPages = ShellTest;

// Runs all four combinations of host and replay. The rule's controls (1067, 1056) need the host
// outside a replay, and the word list's (1027, 1026, 1042, 1111) only need no replay. A guest in a
// normal game therefore has the first two off and the next four on, while the last three ids stay
// on throughout.
TEST_F(ConfigPages, RulePageEnablesTheRuleForTheHostAndTheWordListOutsideReplays) {
    struct Case {
        bool host;
        bool replay;
        bool rule;
        bool word;
    };
    // The order here is the order of the expected states below: two controls for `rule`, four for
    // `word`, then three that are enabled in every case.
    const std::vector<const char*> ids = {"1067", "1056", "1027", "1026", "1042",
                                          "1111", "1001", "1046", "1021"};
    for (const Case& c : {Case{true, false, true, true}, Case{false, false, false, true},
                          Case{true, true, false, false}, Case{false, true, false, false}}) {
        auto page = Shown<CRulePage>([&](CRulePage& p) {
            p.config = config_;
            p.hostFlag = c.host;
            p.replayFlag = c.replay;
        });
        EXPECT_EQ(EnabledStates(*page, ids),
                  Expect(ids, {c.rule, c.rule, c.word, c.word, c.word, c.word, true, true, true}))
            << "host " << c.host << " replay " << c.replay;
    }
}

// Goes through the five methods by list row, which is also the inputMethodId the page must hold at
// once. The settings button 1077 is enabled only for rows 0, 2 and 4. Then the settings of row 4
// are changed through the button.
TEST_F(ConfigPages, MethodSettingsButtonFollowsTheSelectedMethodAndChangesItsSettingsAtOnce) {
    auto page = Shown<CRulePage>([&](CRulePage& p) { p.config = config_; });
    QComboBox& methods = Control<QComboBox>(*page, "1046");
    ASSERT_EQ(methods.count(), 5);
    const std::vector<std::string> names = {"Qwerty", "JISかな", "NICOLA", "50音かな", "Dvorak"};
    const std::vector<bool> hasSettings = {true, false, true, false, true};
    for (int id = 0; id < 5; ++id) {
        Choose(methods, id);
        EXPECT_EQ(methods.itemText(id).toStdString(), names[id]);
        EXPECT_EQ(Control<QPushButton>(*page, "1077").isEnabled(), hasSettings[id]) << names[id];
        EXPECT_EQ(page->inputMethodId, id);
    }
    Choose(methods, 4);
    Click(*page, "1077");
    // The click must have opened exactly one dialog; the loop above only selects methods and must
    // not open one.
    EXPECT_EQ(dialogs_.shown, 1);
    // Read from the configuration with no OnApply in between, so the change has to be stored as
    // soon as the dialog ends. Method 0 has a language setting too and must keep its own, which
    // shows that the settings are held per method.
    EXPECT_EQ(config_->GetInputMethodCustom(4)->GetDescription(), u"言語[英語]");
    EXPECT_EQ(config_->GetInputMethodCustom(0)->GetDescription(), u"言語[日本語]");
}

// Checks the filter, the order and the spelling of the offered word lists. Of the six entries made
// in the folder only a.txt and b.TXT qualify: the suffix is matched without regard to case, but
// the name is shown as it is on disk.
TEST_F(ConfigPages, WordListOffersTheOfficialServerThenTheTextFilesOfTheWordFolder) {
    // A folder whose name ends in .txt, which must not be offered as a list. The call also creates
    // program/word itself, where the files below go.
    std::filesystem::create_directories("program/word/sub.txt");
    // b.TXT is written before a.txt, while the list is expected in the order a, b. In c.txt.bak
    // the .txt is not the last suffix, so the file must be left out.
    for (const char* name : {"b.TXT", "a.txt", "notes.csv", "c.txt.bak", "README"}) {
        TempDir::WriteFile(std::string("program/word/") + name, "x");
    }
    auto page = Shown<CRulePage>([&](CRulePage& p) {
        p.config = config_;
        // The page gets an absolute folder ending in a slash. It is the same folder as the
        // relative "program/" above, as long as the current directory does not change in between.
        p.programFolder = FromUtf8(std::filesystem::current_path().string() + "/program/");
        p.wordList = QStringLiteral("http://example.invalid/list.txt");
    });
    QComboBox& words = Control<QComboBox>(*page, "1027");
    QStringList items;
    for (int i = 0; i < words.count(); ++i) {
        items << words.itemText(i);
    }
    // The server's entry comes first, ahead of the sorted files. File entries are written relative
    // to the program folder and with a backslash, the form the settings use.
    EXPECT_EQ(items, (QStringList{"[公式ワードサーバ]", "word\\a.txt", "word\\b.TXT"}));
    // The stored value shows although it is none of the items.
    EXPECT_EQ(words.currentText(), QStringLiteral("http://example.invalid/list.txt"));
}

// Covers all four combinations: 1011, 1091 and 1003 are enabled only when `network` is true and
// `lobby` is false. The last two ids, 1119 and 1128, stay enabled in every case.
TEST_F(ConfigPages, NetworkPageEnablesProvidersAndPortOnlyForNetworkPlayOutsideTheLobby) {
    struct Case {
        bool network;
        bool lobby;
        bool enabled;
    };
    const std::vector<const char*> ids = {"1011", "1091", "1003", "1119", "1128"};
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false},
                          Case{false, true, false}}) {
        auto page = Shown<CNetworkPage>([&](CNetworkPage& p) {
            p.networkEnabled = c.network;
            p.lobbyMode = c.lobby;
            p.http = config_->GetHTTP();
            // Fill takes the providers from the play object, so it runs in the set-up, before the
            // page is shown.
            p.Fill(app_->play);
        });
        EXPECT_EQ(EnabledStates(*page, ids), Expect(ids, {c.enabled, c.enabled, c.enabled, true, true}))
            << "network " << c.network << " lobby " << c.lobby;
    }
}

// Two of the four providers carry the same TCP/IP id, at rows 0 and 2, and row 2 must be the one
// selected at the start. Afterwards the selection is moved by hand to see that the port controls
// follow the provider.
TEST_F(ConfigPages, NetworkPageChoosesTheLastTcpIpProviderAndPortsOnlyForTcpIp) {
    app_->play.servers = {{u"DirectPlay8 TCP/IP Service Provider", platform::session::kTcpIpProvider},
                          {u"DirectPlay8 Modem Service Provider", kModemProvider},
                          {u"DirectPlay8 TCP/IP サービス プロバイダ", platform::session::kTcpIpProvider},
                          {u"DirectPlay8 Serial Service Provider", kModemProvider}};
    auto page = Shown<CNetworkPage>([&](CNetworkPage& p) {
        p.networkEnabled = true;
        p.http = config_->GetHTTP();
        p.Fill(app_->play);
    });
    QListWidget& list = Control<QListWidget>(*page, "1011");
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(page->chosenProvider, platform::session::kTcpIpProvider);

    // Leaving TCP/IP must change the chosen provider and switch off both 1091 and 1003 at once,
    // without the page being activated again.
    list.setCurrentRow(1);
    EXPECT_EQ(page->chosenProvider, kModemProvider);
    EXPECT_FALSE(Control<QWidget>(*page, "1091").isEnabled());
    EXPECT_FALSE(Control<QWidget>(*page, "1003").isEnabled());
    // Row 0 is the other TCP/IP entry. It must switch the controls on again just as row 2 did, so
    // the decision goes by the provider's id and not by the row chosen at the start.
    list.setCurrentRow(0);
    EXPECT_EQ(page->chosenProvider, platform::session::kTcpIpProvider);
    EXPECT_TRUE(Control<QWidget>(*page, "1091").isEnabled());
    EXPECT_TRUE(Control<QWidget>(*page, "1003").isEnabled());
}

// When the providers cannot be listed, the page still opens: it reports the failure once, shows an
// empty list, keeps the provider it was given and leaves the port disabled.
TEST_F(ConfigPages, NetworkPageSaysWhenNoProviderCanBeListed) {
    app_->play.listable = false;
    // Must exist before the page is built, because the message comes while Shown is still running.
    MessageBoxes boxes;
    auto page = Shown<CNetworkPage>([&](CNetworkPage& p) {
        p.networkEnabled = true;
        p.chosenProvider = kModemProvider;
        p.http = config_->GetHTTP();
        p.Fill(app_->play);
    });
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Can not enum DirectPlay Server."});
    EXPECT_EQ(Control<QListWidget>(*page, "1011").count(), 0);
    // An empty list has no row to choose from, so the provider set beforehand has to survive.
    // Overwriting it here would lose the stored choice.
    EXPECT_EQ(page->chosenProvider, kModemProvider);
    EXPECT_FALSE(Control<QWidget>(*page, "1003").isEnabled());
}

// Two independent rules: the background kind decides between the colour button 1032 and the
// picture's controls 1016, 1024 and 1123, and the chart box 1052 needs window mode outside a
// replay. The case {1, 0, true, ...} is a window in a replay: colour on, picture off, chart off.
// 1007 is enabled in all cases.
TEST_F(ConfigPages, ScreenPageEnablesTheBackgroundKindsControlsAndTheChartOnlyInAWindowOutsideReplays) {
    struct Case {
        int mode; // 0 full screen, 1 window
        int kind; // 0 colour, 1 picture
        bool replay;
        bool colour;
        bool picture;
        bool chart;
    };
    const std::vector<const char*> ids = {"1032", "1016", "1024", "1123", "1052", "1007"};
    for (const Case& c : {Case{1, 0, false, true, false, true}, Case{1, 1, false, false, true, true},
                          Case{0, 1, false, false, true, false}, Case{1, 0, true, true, false, false},
                          Case{0, 0, true, true, false, false}}) {
        auto page = Shown<CScreenPage>([&](CScreenPage& p) {
            p.screenMode = c.mode;
            p.backgroundKind = c.kind;
            p.replayFlag = c.replay;
        });
        EXPECT_EQ(EnabledStates(*page, ids),
                  Expect(ids, {c.colour, c.picture, c.picture, c.picture, c.chart, true}))
            << "mode " << c.mode << " kind " << c.kind << " replay " << c.replay;
    }
    // Clicks change the states at once.
    auto page = Shown<CScreenPage>([](CScreenPage& p) {
        p.screenMode = 1;
        p.backgroundKind = 0;
    });
    // Chooses the picture as background. The colour button goes off and the three picture controls
    // come on, while the chart box stays as it was because the mode is still a window.
    Click(*page, "1031");
    EXPECT_EQ(EnabledStates(*page, ids), Expect(ids, {false, true, true, true, true, true}));
    // Chooses full screen, which must take the chart box away at once.
    Click(*page, "1004");
    EXPECT_FALSE(Control<QWidget>(*page, "1052").isEnabled());
}

// Starts once without and once with sound, and then clicks the sound box, so both directions of
// the switch are covered. The three music controls follow it; the box 1092 itself must stay
// enabled or sound could not be turned on again.
TEST_F(ConfigPages, SoundPageEnablesTheMusicOnlyWithSound) {
    const std::vector<const char*> ids = {"bgmLabel", "1025", "1026", "1092"};
    for (int sound : {0, 1}) {
        auto page = Shown<CSoundPage>([&](CSoundPage& p) { p.sound = sound; });
        EXPECT_EQ(EnabledStates(*page, ids), Expect(ids, {sound == 1, sound == 1, sound == 1, true}));
        Click(*page, "1092");
        // The click has inverted the box, so the expectation is inverted as well: for sound 0 the
        // music controls go from disabled to enabled, for sound 1 the other way.
        EXPECT_EQ(EnabledStates(*page, ids), Expect(ids, {sound == 0, sound == 0, sound == 0, true}));
    }
}

// The recording box 1037 is enabled outside replays, and 1093 needs that box to be checked too.
// The four playback controls 1100 to 1112 are enabled only in a replay, where `save` has no
// influence: both replay cases expect the same states. 1049 and 1036 are always enabled.
TEST_F(ConfigPages, ReplayPageEnablesRecordingOutsideReplaysAndPlaybackSettingsInThem) {
    struct Case {
        bool replay;
        int save;
        bool saveBox;
        bool stamp;
        bool playback;
    };
    const std::vector<const char*> ids = {"1037", "1093", "1107", "1100", "1102", "1112", "1049", "1036"};
    for (const Case& c : {Case{false, 1, true, true, false}, Case{false, 0, true, false, false},
                          Case{true, 1, false, false, true}, Case{true, 0, false, false, true}}) {
        auto page = Shown<CReplayPage>([&](CReplayPage& p) {
            p.replayFlag = c.replay;
            p.saveReplay = c.save;
        });
        EXPECT_EQ(EnabledStates(*page, ids), Expect(ids, {c.saveBox, c.stamp, c.playback, c.playback,
                                                          c.playback, c.playback, true, true}))
            << "replay " << c.replay << " save " << c.save;
    }
    auto page = Shown<CReplayPage>([](CReplayPage& p) { p.saveReplay = 0; });
    // The first click checks the recording box and the second clears it again; 1093 has to follow
    // both times.
    Click(*page, "1037");
    EXPECT_TRUE(Control<QWidget>(*page, "1093").isEnabled());
    Click(*page, "1037");
    EXPECT_FALSE(Control<QWidget>(*page, "1093").isEnabled());
}

// The conditions build on one another: `allowed` enables the box 1103, that box being checked
// enables 1104, 1105 and 1112, and clearing 1112 enables the method's controls 1046 and 1108. With
// allowed 1, cpu 1 and same 1, the first four are on and the last two off.
TEST_F(ConfigPages, CpuPageIsUsableOnlyWhenAllowedAndItsMethodOnlyWithoutTheSameMethodBox) {
    struct Case {
        bool allowed;
        int cpu;
        int same;
        std::vector<bool> enabled; // 1103, 1104, 1105, 1112, 1046, 1108
    };
    const std::vector<const char*> ids = {"1103", "1104", "1105", "1112", "1046", "1108"};
    for (const Case& c : {Case{false, 1, 0, {false, false, false, false, false, false}},
                          Case{true, 0, 0, {true, false, false, false, false, false}},
                          Case{true, 1, 1, {true, true, true, true, false, false}},
                          Case{true, 1, 0, {true, true, true, true, true, true}}}) {
        auto page = Shown<CCPUPage>([&](CCPUPage& p) {
            p.allowed = c.allowed;
            p.cpuOn = c.cpu;
            p.sameMethod = c.same;
        });
        EXPECT_EQ(EnabledStates(*page, ids), Expect(ids, c.enabled))
            << "allowed " << c.allowed << " cpu " << c.cpu << " same " << c.same;
    }
    // `cpuOn` is left at its default, and the first click below relies on that being off. The
    // clicks then open the chain step by step: 1103 frees the speed box, and clearing 1112 frees
    // the method list.
    auto page = Shown<CCPUPage>([](CCPUPage& p) {
        p.allowed = true;
        p.sameMethod = 1;
    });
    Click(*page, "1103");
    EXPECT_TRUE(Control<QWidget>(*page, "1104").isEnabled());
    Click(*page, "1112");
    EXPECT_TRUE(Control<QWidget>(*page, "1046").isEnabled());
}

// In a replay the first five controls are disabled, and only the count 1071 and the upload button
// 1000 remain.
TEST_F(ConfigPages, RecordPageKeepsOnlyTheCountAndTheUploadInReplays) {
    const std::vector<const char*> ids = {"1095", "1094", "1044", "1028", "1029", "1071", "1000"};
    for (bool replay : {false, true}) {
        auto page = Shown<CRecordPage>([&](CRecordPage& p) {
            p.replayFlag = replay;
            // A runner that does nothing is enough here: the upload button is enabled because a
            // runner is set, and the test never presses it.
            p.SetUploadDialogRunner([](QWidget*, const std::u16string&, HTTP*) {});
        });
        EXPECT_EQ(EnabledStates(*page, ids),
                  Expect(ids, {!replay, !replay, !replay, !replay, !replay, true, true}))
            << "replay " << replay;
    }
    // Without an upload dialog to open, the button cannot be pressed.
    auto page = Shown<CRecordPage>([](CRecordPage&) {});
    EXPECT_FALSE(Control<QWidget>(*page, "1000").isEnabled());
}

// Types each text into its field and asks the page to be left with OnKillActive. A value in range
// must be taken without a message and reach its member; one outside must keep the page and give
// exactly one message.
TEST_F(ConfigPages, ValuesOutsideTheirRangesAreRefusedWithTheirMessages) {
    auto rule = Shown<CRulePage>([&](CRulePage& p) { p.config = config_; });
    auto network = Shown<CNetworkPage>([&](CNetworkPage& p) {
        p.networkEnabled = true;
        p.http = config_->GetHTTP();
        p.Fill(app_->play);
    });
    // The field 1100 is enabled only in a replay, just as 1104 below needs `allowed` and `cpuOn`,
    // and 1003 above needs `networkEnabled`.
    auto replay = Shown<CReplayPage>([](CReplayPage& p) { p.replayFlag = true; });
    auto record = Shown<CRecordPage>([](CRecordPage&) {});
    auto cpu = Shown<CCPUPage>([](CCPUPage& p) {
        p.allowed = true;
        p.cpuOn = 1;
    });
    // Each `id` also has to be a key of `member` below, because the value is looked up with at(),
    // which throws for an unknown key.
    struct Case {
        ConfigPage* page;
        const char* id;
        const char* text;
        const char* message; // "" when the value is taken
    };
    const char* handicap = "-9 から 9 までの数値を入力してください。";
    const char* port = "0 から 65535 までの整数を入力してください。";
    const char* turbo = "60 から 300 までの整数を入力してください。";
    const char* count = "1000 から 65536 までの整数を入力してください。";
    const char* speed = "1 から 1000 までの整数を入力してください。";
    // Both ends of a range are tried, and mostly the first value beyond them: 60 and 300 are
    // taken, 59 and 301 refused. Text that is no number gets a different message from a number out
    // of range. "80a" must not be read as 80, and 99999999999 does not fit a 32-bit int, so it
    // gets the "enter an integer" message and not the one naming the range. "inf" is refused as
    // not a number, while spaces around 2.5 are accepted.
    const Case cases[] = {
        {rule.get(), "1021", "-9", ""},
        {rule.get(), "1021", "9", ""},
        {rule.get(), "1021", " 2.5 ", ""},
        {rule.get(), "1021", "9.1", handicap},
        {rule.get(), "1021", "-10", handicap},
        {rule.get(), "1021", "abc", "数値を入力してください。"},
        {rule.get(), "1021", "", "数値を入力してください。"},
        {rule.get(), "1021", "inf", "数値を入力してください。"},
        {network.get(), "1003", "0", ""},
        {network.get(), "1003", "65535", ""},
        {network.get(), "1003", "65536", port},
        {network.get(), "1003", "-1", port},
        {network.get(), "1003", "80a", "整数を入力してください。"},
        {network.get(), "1003", "99999999999", "整数を入力してください。"},
        {network.get(), "1128", "8080", ""},
        {network.get(), "1128", "70000", port},
        {replay.get(), "1100", "60", ""},
        {replay.get(), "1100", "300", ""},
        {replay.get(), "1100", "59", turbo},
        {replay.get(), "1100", "301", turbo},
        {record.get(), "1071", "1000", ""},
        {record.get(), "1071", "65536", ""},
        {record.get(), "1071", "999", count},
        {record.get(), "1071", "65537", count},
        {cpu.get(), "1104", "1", ""},
        {cpu.get(), "1104", "1000", ""},
        {cpu.get(), "1104", "0", speed},
        {cpu.get(), "1104", "1001", speed},
    };
    // What each member holds after its field was taken.
    const std::map<std::string, std::function<double()>> member = {
        {"1021", [&] { return rule->handicap; }},     {"1003", [&] { return network->port; }},
        {"1128", [&] { return network->proxyPort; }}, {"1100", [&] { return replay->turboFPS; }},
        {"1071", [&] { return record->rankCount; }},  {"1104", [&] { return cpu->speed; }},
    };
    // The cases share the five pages and run in order, so a page must be left in a valid state for
    // the next one.
    for (const Case& c : cases) {
        // New for each case, so that `texts` holds only the messages this case caused.
        MessageBoxes boxes;
        QLineEdit& edit = Control<QLineEdit>(*c.page, c.id);
        const QString before = edit.text();
        Type(edit, QString::fromUtf8(c.text));
        const bool taken = c.page->OnKillActive();
        const bool valid = std::string(c.message).empty();
        EXPECT_EQ(taken, valid) << c.id << " [" << c.text << "]";
        EXPECT_EQ(boxes.texts, valid ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.id << " [" << c.text << "]";
        if (valid) {
            // The member must already hold the value after OnKillActive, with no OnApply. The
            // expected number is read from the same text after trimming, so " 2.5 " has to give
            // 2.5.
            EXPECT_DOUBLE_EQ(member.at(c.id)(), QString::fromUtf8(c.text).trimmed().toDouble()) << c.id;
        } else {
            Type(edit, before); // the next case starts from a page that leaves
        }
    }
}

// Both fields start one step inside their limit, and the key is pressed twice. The first press
// reaches the limit and the second must change nothing: 8, 9, 9 upwards and 61, 60, 60 downwards.
TEST_F(ConfigPages, ArrowsStepTheNumberWithinTheRange) {
    auto rule = Shown<CRulePage>([&](CRulePage& p) {
        p.config = config_;
        p.handicap = 8;
    });
    QLineEdit& handicap = Control<QLineEdit>(*rule, "1021");
    EXPECT_EQ(handicap.text(), QStringLiteral("8"));
    QTest::keyClick(&handicap, Qt::Key_Up);
    QTest::keyClick(&handicap, Qt::Key_Up);
    EXPECT_EQ(handicap.text(), QStringLiteral("9"));
    auto replay = Shown<CReplayPage>([](CReplayPage& p) {
        p.replayFlag = true;
        p.turboFPS = 61;
    });
    QLineEdit& turbo = Control<QLineEdit>(*replay, "1100");
    QTest::keyClick(&turbo, Qt::Key_Down);
    QTest::keyClick(&turbo, Qt::Key_Down);
    EXPECT_EQ(turbo.text(), QStringLiteral("60"));
}

// The width is counted in half-width cells: a character counts 1 or 2, and names up to 12 cells
// are accepted. The same cases are used twice, first for the bare count and then through the
// page's OK.
TEST_F(ConfigPages, PlayerNameWidthCountsHalfWidthCellsAndRefusesMoreThanTwelve) {
    struct Case {
        std::u16string name;
        int width;
    };
    // Traced by hand: six kana at 2 and one letter at 1 make 13, one too many. The six characters
    // from 0x5B to 0x60 are ASCII but count 2 each, which makes 12. In the fifth name all seven
    // characters count 1, the no-break space and the yen sign included, although the ordinary
    // space counts 2.
    const Case cases[] = {
        {u"abcdefghijkl", 12},     // twelve ASCII letters
        {u"あいうえおかa", 13},    // six Japanese characters and a letter
        {u"            ", 24},     // twelve spaces: the space counts 2
        {u"[\\]^_`", 12},          // 0x5B to 0x60 count 2
        {u"!Zaz~\u00a0\u00a5", 7}, // the ends of the half-width ranges, and the yen sign
        {u"ｱｲｳｴｵｶ", 12},           // half-width katakana count 2 like every other character
        {u"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRulePage::PlayerNameWidth(c.name), c.width) << ToUtf8(c.name);
    }
    for (const Case& c : cases) {
        // A new page for each name, so that a refused name cannot affect the next case.
        auto page = Shown<CRulePage>([&](CRulePage& p) { p.config = config_; });
        MessageBoxes boxes;
        Type(Control<QLineEdit>(*page, "1001"), QString::fromStdU16String(c.name));
        // 12 is still accepted, and so is the empty name with width 0; only 13 and 24 in the table
        // are refused. A refusal shows as OnApply returning false together with one message.
        EXPECT_EQ(page->OnApply(), c.width <= 12) << ToUtf8(c.name);
        EXPECT_EQ(boxes.texts.empty(), c.width <= 12) << ToUtf8(c.name);
        if (c.width > 12) {
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"プレイヤー名が長すぎます。"});
        }
    }
}

// The two pages know each other by pointer: the opponent's page reads the player's method from the
// rule page, and the rule page passes a new choice on. The test switches the box 1112 off and on
// again to see when the method is followed.
TEST_F(ConfigPages, CpuMethodFollowsThePlayersWhileTheSameMethodBoxIsOn) {
    // Declared ahead of `rule`, so it is destroyed after it: the rule page keeps a pointer to this
    // page, which stays valid for the rule page's whole life.
    std::unique_ptr<CCPUPage> cpu;
    auto rule = Shown<CRulePage>([&](CRulePage& p) {
        p.config = config_;
        p.inputMethodId = 1;
    });
    cpu = Shown<CCPUPage>([&](CCPUPage& p) {
        p.allowed = true;
        p.cpuOn = 1;
        p.sameMethod = 1;
        // Deliberately different from the player's method 1. With the same-method box on, the page
        // must replace 3 by 1 while it is being shown.
        p.method = 3;
        p.rulePage = rule.get();
    });
    // Can only be set now, since the opponent's page needed the rule page first. Choices made in
    // the rule page reach the opponent through this pointer.
    rule->cpuPage = cpu.get();
    EXPECT_EQ(cpu->method, 1);
    EXPECT_EQ(Control<QComboBox>(*cpu, "1046").currentIndex(), 1);

    Choose(Control<QComboBox>(*rule, "1046"), 2);
    EXPECT_EQ(cpu->method, 2);
    // The member has followed the player's choice already; the list is checked after the page
    // becomes active, as when the user turns to it.
    cpu->OnSetActive();
    EXPECT_EQ(Control<QComboBox>(*cpu, "1046").currentIndex(), 2);

    // Off: the opponent keeps its own choice.
    Click(*cpu, "1112");
    // With the box off the two lists are separate: the opponent takes 4, the player then moves to
    // 0, and OK must store the 4.
    Choose(Control<QComboBox>(*cpu, "1046"), 4);
    Choose(Control<QComboBox>(*rule, "1046"), 0);
    ASSERT_TRUE(cpu->OnApply());
    EXPECT_EQ(cpu->method, 4);
    // On again: the player's method at once, and at OK.
    Click(*cpu, "1112");
    // Checking the box again drops the opponent's own choice 4 and shows the player's 0 without
    // waiting for OK.
    EXPECT_EQ(Control<QComboBox>(*cpu, "1046").currentIndex(), 0);
    ASSERT_TRUE(rule->OnApply());
    ASSERT_TRUE(cpu->OnApply());
    EXPECT_EQ(cpu->method, 0);
}

// Presses each browse button twice. The first time a path is accepted and must appear in the
// field; the second time the dialog is cancelled and the field must keep that path. The dialog's
// filter, default suffix and starting folder are checked while it is open.
TEST_F(ConfigPages, BrowseButtonsOpenTheirFileKindsAndTakeTheChosenPath) {
    // The dialogs are expected to start in these folders, so they have to exist first. The score
    // file has no folder of its own and starts in the current directory.
    for (const char* folder : {"word", "image", "bgm", "replay"}) {
        std::filesystem::create_directory(folder);
    }
    const std::string here = std::filesystem::current_path().string();
    auto rule = Shown<CRulePage>([&](CRulePage& p) { p.config = config_; });
    auto screen = Shown<CScreenPage>([](CScreenPage& p) { p.backgroundKind = 1; });
    auto sound = Shown<CSoundPage>([](CSoundPage&) {});
    auto replay = Shown<CReplayPage>([](CReplayPage&) {});
    auto record = Shown<CRecordPage>([](CRecordPage&) {});
    struct Case {
        ConfigPage* page;
        const char* button;
        const char* edit; // empty: the word combo
        const char* filter;
        const char* suffix;
        std::string folder;
        const char* chosen;
    };
    const Case cases[] = {
        {rule.get(), "1026", "", "Word Files(*.txt) (*.txt)", "txt", here + "/word", "mine.txt"},
        {screen.get(), "1024", "1016", "Image Files(*.bmp;*.png) (*.bmp *.png)", "bmp", here + "/image",
         "sky.png"},
        {sound.get(), "1026", "1025", "Sound Files(*.wav;*.mid) (*.wav *.mid)", "wav", here + "/bgm",
         "song.mid"},
        {replay.get(), "1036", "1049", "Replay Files(*.qp) (*.qp)", "qp", here + "/replay", "game.qp"},
        {record.get(), "1029", "1028", "Score Files(*.qk) (*.qk)", "qk", here, "best.qk"},
    };
    for (const Case& c : cases) {
        const std::string chosen = c.folder + "/" + c.chosen;
        // Set before the click, because the dialog opens during the click and this handler is what
        // ends it. The value can therefore be read right after Click returns.
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog.nameFilters(), QStringList{QString::fromUtf8(c.filter)});
            EXPECT_EQ(dialog.defaultSuffix().toStdString(), c.suffix);
            EXPECT_EQ(dialog.directory().absolutePath().toStdString(), c.folder);
            ChooseFile(dialog, QString::fromStdString(chosen));
            // QFileDialog declares accept() protected, while it is public in QDialog. The call
            // through the base class is virtual and still runs the file dialog's own version.
            static_cast<QDialog&>(dialog).accept();
        });
        Click(*c.page, c.button);
        // The word list is a combo box and has no line edit, so an empty `edit` means that the
        // text is read from 1027.
        const QString shown = std::string(c.edit).empty() ? Control<QComboBox>(*c.page, "1027").currentText()
                                                          : Control<QLineEdit>(*c.page, c.edit).text();
        EXPECT_EQ(shown.toStdString(), chosen) << c.button;
        // A cancelled choice changes nothing.
        WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        Click(*c.page, c.button);
        // Moves the field's text into the page's member; the checks after the loop read those
        // members. Running it after the cancelled choice also shows that cancelling did not clear
        // the path.
        EXPECT_TRUE(c.page->OnApply());
    }
    EXPECT_EQ(ToUtf8(rule->wordListWide), here + "/word/mine.txt");
    EXPECT_EQ(ToUtf8(screen->backgroundImageWide), here + "/image/sky.png");
    EXPECT_EQ(ToUtf8(sound->backgroundMusicWide), here + "/bgm/song.mid");
    EXPECT_EQ(ToUtf8(replay->replayFileWide), here + "/replay/game.qp");
    EXPECT_EQ(ToUtf8(record->scoreFileWide), here + "/best.qk");
}

// The dialog must start on the page's colour. An accepted colour is stored at once, without
// OnApply, and a cancelled dialog leaves the stored one alone.
TEST_F(ConfigPages, ColourButtonOpensTheColourDialogOnTheCurrentColour) {
    auto page = Shown<CScreenPage>([](CScreenPage& p) {
        p.backgroundKind = 0;
        p.backgroundColor = Color(0x12, 0x34, 0x56);
    });
    WhenShown<QColorDialog>([](QColorDialog& dialog) {
        EXPECT_EQ(dialog.currentColor(), QColor(0x12, 0x34, 0x56));
        dialog.setCurrentColor(QColor(200, 100, 50));
        dialog.accept();
    });
    Click(*page, "1032");
    EXPECT_EQ(page->backgroundColor, Color(200, 100, 50));
    // The swatch shows the colour: its middle pixel.
    const QImage face = Control<QWidget>(*page, "1032").grab().toImage();
    EXPECT_EQ(QColor(face.pixel(face.width() / 2, face.height() / 2)), QColor(200, 100, 50));
    WhenShown<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
    Click(*page, "1032");
    EXPECT_EQ(page->backgroundColor, Color(200, 100, 50));
}

// ---- The custom scoring dialog ----

// Runs the dialog on `rule`; `act` runs on the shown dialog and ends it.
int RunCustomDialog(Rule& rule, const std::function<void(CPointCustomDialog&)>& act) {
    // The dialog works on its own `rule` member, filled before it opens.
    CPointCustomDialog dialog;
    dialog.rule = rule;
    // Must come before DoModal, which returns only after `act` has ended the dialog.
    WhenShown<CPointCustomDialog>(act);
    const int result = dialog.DoModal();
    // Written back whatever the result was, so a test that cancels can see whether the dialog had
    // changed its rule before OK.
    rule = dialog.rule;
    return result;
}

// In mode 1 of perWordMode the place points 1057 to 1060 are all enabled and the partial points
// box 1066 is not. In mode 0 the box is enabled and only the first place's points remain.
TEST_F(ConfigPages, CustomRuleShowsTheRuleAndEnablesPartialPointsOrLowerPlacesByTheWordMode) {
    Rule rule;
    rule.winnerMode = 1;
    rule.perWordMode = 1;
    rule.missPenalty = 7;
    rule.noMissBonus = 9;
    rule.placePoints = {100, 50, 20, 10};
    rule.targetScore = 1500;
    const int result = RunCustomDialog(rule, [](CPointCustomDialog& d) {
        EXPECT_EQ(Control<QLineEdit>(d, "1072").text(), QStringLiteral("1500"));
        EXPECT_TRUE(Control<QRadioButton>(d, "1054").isChecked());
        EXPECT_TRUE(Control<QRadioButton>(d, "1064").isChecked());
        EXPECT_EQ(Control<QLineEdit>(d, "1010").text(), QStringLiteral("7"));
        EXPECT_EQ(Control<QLineEdit>(d, "1062").text(), QStringLiteral("9"));
        EXPECT_EQ(Control<QLineEdit>(d, "1060").text(), QStringLiteral("10"));
        const std::vector<const char*> ids = {"1066", "1057", "1058", "1059", "1060"};
        EXPECT_EQ(EnabledStates(d, ids), Expect(ids, {false, true, true, true, true}));
        // Switches to mode 0 in the open dialog; the states must turn round at once.
        Click(d, "1063");
        EXPECT_EQ(EnabledStates(d, ids), Expect(ids, {true, true, false, false, false}));
        // Button 2 cancels. The mode clicked just before must not reach the rule, so perWordMode
        // is still 1 afterwards.
        Click(d, "2");
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(rule.perWordMode, 1);

    // Modes outside 0 and 1 show the first choice.
    rule.winnerMode = 5;
    // The two values lie on either side of the range, 5 above and -1 below, and both must fall
    // back to the buttons for 0.
    rule.perWordMode = -1;
    RunCustomDialog(rule, [](CPointCustomDialog& d) {
        EXPECT_TRUE(Control<QRadioButton>(d, "1053").isChecked());
        EXPECT_TRUE(Control<QRadioButton>(d, "1063").isChecked());
        Click(d, "2");
    });
}

// Starts from a rule that differs from the defaults in mode, points and target, presses the
// defaults button 1073 and accepts with button 1.
TEST_F(ConfigPages, CustomRuleDefaultsSetTheMissPenaltyToTen) {
    Rule rule;
    rule.winnerMode = 1;
    rule.perWordMode = 1;
    rule.partialPoints = true;
    rule.placePoints = {1, 2, 3, 4};
    rule.targetScore = 1;
    ASSERT_EQ(RunCustomDialog(rule,
                              [](CPointCustomDialog& d) {
                                  Click(d, "1073");
                                  // The defaults put perWordMode back to 0, so the second place's
                                  // points must be disabled already while the dialog is open.
                                  EXPECT_FALSE(Control<QWidget>(d, "1058").isEnabled());
                                  Click(d, "1");
                              }),
              1);
    // Only three fields are spelled out. The others, such as winnerMode and partialPoints, are
    // compared with those of a newly made Rule, so a change to Rule's own defaults changes this
    // expectation too.
    Rule expected;
    expected.missPenalty = 10;
    expected.placePoints = {100, 0, 0, 0};
    expected.targetScore = 3000;
    EXPECT_EQ(rule, expected);
}

// A refused value must give its message and leave the dialog open, so that the value can be
// corrected and accepted. The second half accepts a full set of changes and checks the fields one
// by one.
TEST_F(ConfigPages, CustomRuleRefusesValuesOutsideTheirRangesAndStaysOpen) {
    struct Case {
        const char* id;
        const char* text;
        const char* message;
    };
    const char* points = "0 から 1000 までの整数を入力してください。";
    const char* target = "1 から 9999 までの整数を入力してください。";
    for (const Case& c :
         {Case{"1072", "0", target}, Case{"1072", "10000", target}, Case{"1010", "1001", points},
          Case{"1062", "-1", points}, Case{"1057", "1001", points}, Case{"1060", "2000", points},
          Case{"1010", "ten", "整数を入力してください。"}}) {
        Rule rule;
        // The points for the fourth place, 1060, can only be edited in this mode.
        rule.perWordMode = 1;
        MessageBoxes boxes;
        bool stayed = false;
        const int result = RunCustomDialog(rule, [&](CPointCustomDialog& d) {
            Type(Control<QLineEdit>(d, c.id), QString::fromUtf8(c.text));
            Click(d, "1");
            // Read right after the refused OK; by the time RunCustomDialog returns, the dialog is
            // closed in any case.
            stayed = d.isVisible();
            // 1000 lies in both ranges, 0 to 1000 and 1 to 9999, so one correction fits whichever
            // field the case spoiled.
            Type(Control<QLineEdit>(d, c.id), QStringLiteral("1000"));
            Click(d, "1");
        });
        EXPECT_TRUE(stayed) << c.id << " " << c.text;
        // Exactly one message: the corrected value must pass the second OK without another.
        EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message}) << c.id << " " << c.text;
        EXPECT_EQ(result, 1);
    }
    // Every field written back after OK.
    Rule rule;
    RunCustomDialog(rule, [](CPointCustomDialog& d) {
        Type(Control<QLineEdit>(d, "1072"), QStringLiteral("9999"));
        Click(d, "1054");
        // Comes before the click on 1066, because the partial points box is enabled only in this
        // mode.
        Click(d, "1063");
        Click(d, "1066");
        // This value, the 9999 above and the 0 below are the ends of their ranges and must be
        // accepted.
        Type(Control<QLineEdit>(d, "1010"), QStringLiteral("1000"));
        Type(Control<QLineEdit>(d, "1062"), QStringLiteral("0"));
        Type(Control<QLineEdit>(d, "1057"), QStringLiteral("250"));
        Click(d, "1");
    });
    EXPECT_EQ(rule.targetScore, 9999);
    EXPECT_EQ(rule.winnerMode, 1);
    EXPECT_EQ(rule.perWordMode, 0);
    EXPECT_TRUE(rule.partialPoints);
    EXPECT_EQ(rule.missPenalty, 1000);
    EXPECT_EQ(rule.noMissBonus, 0);
    EXPECT_EQ(rule.GetPlacePoints(0), 250);
}

// The rule edited in the dialog goes into the configuration when the dialog is accepted, not at
// the sheet's OK, and the text box 1067 shows its new description.
TEST_F(ConfigPages, EditedRuleReplacesTheConfiguredRuleAtOnceAndShowsItsDescription) {
    auto page = Shown<CRulePage>([&](CRulePage& p) { p.config = config_; });
    WhenShown<CPointCustomDialog>([](CPointCustomDialog& d) {
        Type(Control<QLineEdit>(d, "1072"), QStringLiteral("1234"));
        Click(d, "1");
    });
    Click(*page, "1056");
    EXPECT_EQ(config_->rule.targetScore, 1234);
    const QString shown = Control<QPlainTextEdit>(*page, "1067").toPlainText();
    // QPlainTextEdit returns its line breaks as a single LF, while the description uses CR LF, so
    // the description is converted before the two are compared.
    EXPECT_EQ(shown.toStdU16String(), ReplaceAll(config_->rule.GetDescription(), u"\r\n", u"\n"));
    EXPECT_TRUE(shown.contains(QStringLiteral("1234")));

    WhenShown<CPointCustomDialog>([](CPointCustomDialog& d) {
        // 99 is within the allowed range, so it is the cancel below that keeps 1234 and not a
        // refused value.
        Type(Control<QLineEdit>(d, "1072"), QStringLiteral("99"));
        Click(d, "2");
    });
    Click(*page, "1056");
    EXPECT_EQ(config_->rule.targetScore, 1234);
}

} // namespace
