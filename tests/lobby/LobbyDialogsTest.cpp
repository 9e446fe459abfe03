// The lobby's dialogs and customize pages offscreen: their enabling, their limits and the values
// they hand back (the login dialog's preset server, the hide key typed into the key editor, sorted
// lists, the chosen colour and font).
#include "lobby/AddIgnoreDialog.h"
#include "lobby/AddKeywordDialog.h"
#include "lobby/BossKeyMap.h"
#include "lobby/ChatPage.h"
#include "lobby/ConfigDialog.h"
#include "lobby/ConnectDialog.h"
#include "lobby/CustomDialogQuellan.h"
#include "lobby/FindDialog.h"
#include "lobby/GeneralPage.h"
#include "lobby/HotKeyEdit.h"
#include "lobby/IgnorePage.h"
#include "lobby/RoomCreateDialog.h"
#include "lobby/RoomJoinDialog.h"
#include "lobby/SoundPage.h"
#include "tests/support/ChooseFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/WhenShown.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

namespace {

// Looks the control up by its Qt object name, which in these dialogs is the control number as
// text. findChild also checks the type, so a wrong Widget argument fails the same way as a wrong
// id. The check is EXPECT and not ASSERT because ASSERT returns without a value, which a function
// returning a reference can't do.
template <typename Widget> Widget& Control(QWidget& dialog, const char* id) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(id));
    EXPECT_NE(widget, nullptr) << id;
    return *widget;
}

// Drives the dialog through its real controls while it is modal, then checks the fields it hands
// back. The handle switches OK, and the check box switches the password field.
TEST(ConnectDialog, OkNeedsAHandleAndThePasswordNeedsItsCheckBox) {
    CConnectDialog dialog;
    dialog.serverEntries = {u"Quellan[a.example:1]", u"Quellan[b.example:2]"};
    bool checked = false;
    // Registered before DoModal, since that call comes back only after the dialog has closed. The
    // callback therefore has to end by closing the dialog itself.
    WhenShown<CConnectDialog>([&](CConnectDialog& shown) {
        auto& ok = Control<QPushButton>(shown, "1");
        auto& handle = Control<QLineEdit>(shown, "1005");
        auto& password = Control<QLineEdit>(shown, "1003");
        auto& usePassword = Control<QCheckBox>(shown, "1019");
        auto& server = Control<QComboBox>(shown, "1002");
        // Nothing was preset, so the handle is empty and the check box is clear: that is why both
        // controls start disabled.
        EXPECT_FALSE(ok.isEnabled());
        EXPECT_FALSE(password.isEnabled());
        EXPECT_EQ(server.currentText(), QStringLiteral("Quellan[a.example:1]")) << "the first entry";
        handle.setText(QStringLiteral("あき"));
        EXPECT_TRUE(ok.isEnabled());
        usePassword.setChecked(true);
        EXPECT_TRUE(password.isEnabled());
        password.setText(QStringLiteral("secret"));
        // setText obeys the line edit's maximum length, so 16 characters handed over at once are
        // cut to the first 12, just as typing would stop there.
        handle.setText(QStringLiteral("1234567890123456"));
        EXPECT_EQ(handle.text(), QStringLiteral("123456789012")) << "at most 12 characters";
        // Clearing shows that OK follows the text in both directions. The handle has to be filled
        // again afterwards, because click() on a disabled button does nothing and the dialog would
        // stay open.
        handle.clear();
        EXPECT_FALSE(ok.isEnabled());
        handle.setText(QStringLiteral("あき"));
        // Set just before the closing click, so the flag tells a callback that ran to its end from
        // a DoModal that returned 1 for another reason.
        checked = true;
        ok.click();
    });
    // The result 1 is the number of the OK button. The fields are compared after the return, when
    // the dialog has copied its controls back.
    ASSERT_EQ(dialog.DoModal(), 1);
    ASSERT_TRUE(checked);
    EXPECT_EQ(dialog.handle, u"あき");
    EXPECT_EQ(dialog.password, u"secret");
    EXPECT_TRUE(dialog.usePassword);
    EXPECT_EQ(dialog.chosenServer, u"Quellan[a.example:1]");
}

TEST(ConnectDialog, PresetServerIsSelectedOrAdded) {
    // The entry count tells selecting from adding: a preset that matches one of the two servers
    // leaves 2 entries, an unknown one is appended and makes 3. An empty preset adds nothing and
    // leaves the first entry selected.
    const struct {
        std::u16string preset;
        QString selected;
        int entries;
    } cases[] = {
        {u"quellan[b", QStringLiteral("Quellan[b.example:2]"), 2}, // begins with it, case ignored
        {u"Quellan[127.0.0.1:5000]", QStringLiteral("Quellan[127.0.0.1:5000]"), 3},
        {u"", QStringLiteral("Quellan[a.example:1]"), 2},
    };
    for (const auto& c : cases) {
        CConnectDialog dialog;
        dialog.serverEntries = {u"Quellan[a.example:1]", u"Quellan[b.example:2]"};
        dialog.chosenServer = c.preset;
        dialog.handle = u"me";
        WhenShown<CConnectDialog>([&](CConnectDialog& shown) {
            auto& server = Control<QComboBox>(shown, "1002");
            EXPECT_EQ(server.currentText(), c.selected);
            EXPECT_EQ(server.count(), c.entries);
            shown.reject();
        });
        // Rejecting gives 2, the counterpart of the 1 that OK gives.
        EXPECT_EQ(dialog.DoModal(), 2);
        // In the first case the box shows "Quellan[b.example:2]" while chosenServer still holds
        // the shorter "quellan[b", so a copy made on cancel would be noticed.
        EXPECT_EQ(dialog.chosenServer, c.preset) << "cancel hands nothing back";
    }
}

// The preset is matched as a prefix, starting at the second name and wrapping round to the first.
// With Qwerty, Kana, Qwerty JIS and the preset "Qwerty", index 1 fails and index 2 matches, so the
// exact name at index 0 is never reached. With just Qwerty and Kana the search goes 1, then 0.
TEST(CustomDialogQuellan, TheMethodListFollowsTheRadioButtonsAndThePresetNameIsFound) {
    const struct {
        std::vector<std::u16string> names;
        std::u16string preset;
        QString selected;
    } cases[] = {
        {{u"Qwerty", u"Kana", u"NICOLA"}, u"nic", QStringLiteral("NICOLA")},            // case ignored
        {{u"Qwerty", u"Kana", u"Qwerty JIS"}, u"Qwerty", QStringLiteral("Qwerty JIS")}, // from the second on
        {{u"Qwerty", u"Kana"}, u"Qwerty", QStringLiteral("Qwerty")},                    // wrapping round
        {{u"Qwerty", u"Kana"}, u"none", QString()},                                     // no match
    };
    for (const auto& c : cases) {
        CCustomDialogQuellan dialog;
        dialog.names = c.names;
        dialog.chosenName = c.preset;
        // The list is usable on opening even with choice 0. The clicks below then switch it: 1055
        // disables it, 1056 enables it and comes back as choice 1.
        dialog.radioChoice = 0;
        WhenShown<CCustomDialogQuellan>([&c](CCustomDialogQuellan& shown) {
            auto& list = Control<QComboBox>(shown, "1006");
            EXPECT_EQ(list.currentText(), c.selected) << QString::fromStdU16String(c.preset).toStdString();
            EXPECT_TRUE(list.isEnabled()) << "usable as the dialog opens";
            Control<QRadioButton>(shown, "1055").click();
            EXPECT_FALSE(list.isEnabled());
            Control<QRadioButton>(shown, "1056").click();
            EXPECT_TRUE(list.isEnabled());
            // Index 1 is "Kana" in all four name lists, so one expectation after DoModal serves
            // every case, including the one that opened with no selection.
            list.setCurrentIndex(1);
            Control<QPushButton>(shown, "1").click();
        });
        ASSERT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.radioChoice, 1);
        EXPECT_EQ(dialog.chosenName, u"Kana");
    }
}

// Same pattern as the connect dialog, with a limit of 20 on the name. OK depends on the name: it
// is already enabled before the password box is ticked.
TEST(RoomCreateDialog, CreateNeedsANameAndThePasswordItsCheckBox) {
    CRoomCreateDialog dialog;
    WhenShown<CRoomCreateDialog>([](CRoomCreateDialog& shown) {
        auto& ok = Control<QPushButton>(shown, "1");
        auto& name = Control<QLineEdit>(shown, "1005");
        auto& usePassword = Control<QCheckBox>(shown, "1002");
        auto& password = Control<QLineEdit>(shown, "1035");
        EXPECT_FALSE(ok.isEnabled());
        EXPECT_FALSE(password.isEnabled());
        // 21 digits go in and the last "1" is dropped, which leaves the 20 digits ending in "890"
        // that the dialog hands back below.
        name.setText(QStringLiteral("123456789012345678901"));
        EXPECT_EQ(name.text().size(), 20) << "a 21st character cannot be typed";
        EXPECT_TRUE(ok.isEnabled());
        usePassword.setChecked(true);
        EXPECT_TRUE(password.isEnabled());
        password.setText(QStringLiteral("pw"));
        ok.click();
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.name, u"12345678901234567890");
    EXPECT_TRUE(dialog.usePassword);
    EXPECT_EQ(dialog.password, u"pw");
}

TEST(RoomJoinDialog, ARoomWithoutPasswordDisablesThePasswordField) {
    // Both values run, so a field that was always disabled, or always enabled, would fail one of
    // the rounds.
    for (const bool noPassword : {true, false}) {
        CRoomJoinDialog dialog;
        dialog.name = u"上級者部屋";
        dialog.noPassword = noPassword;
        WhenShown<CRoomJoinDialog>([noPassword](CRoomJoinDialog& shown) {
            EXPECT_EQ(Control<QLabel>(shown, "1037").text(), QStringLiteral("上級者部屋"));
            EXPECT_EQ(Control<QLineEdit>(shown, "1035").isEnabled(), !noPassword);
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), 2);
    }
}

TEST(ConfigDialog, ThePasswordFollowsItsCheckBoxAndWhiteIsStoredAsBlack) {
    // Just the exact value 0xFFFFFF turns into 0; its neighbour 0xFFFFFE passes through unchanged,
    // so this is no threshold for light colours.
    EXPECT_EQ(CConfigDialog::ChosenColour(0xFFFFFF), 0);
    EXPECT_EQ(CConfigDialog::ChosenColour(0xFFFFFE), 0xFFFFFE);
    CConfigDialog dialog;
    // The callback never touches the status, so finding it unchanged after OK shows that the text
    // made the trip into the dialog and back.
    dialog.status = u"退席中";
    WhenShown<CConfigDialog>([](CConfigDialog& shown) {
        auto& password = Control<QLineEdit>(shown, "1002");
        EXPECT_FALSE(password.isEnabled());
        Control<QCheckBox>(shown, "1019").setChecked(true);
        EXPECT_TRUE(password.isEnabled());
        password.setText(QStringLiteral("new"));
        Control<QPushButton>(shown, "1").click();
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    // changePassword reports the state of check box 1019, which tells the caller whether the
    // password is meant to be taken.
    EXPECT_TRUE(dialog.changePassword);
    EXPECT_EQ(dialog.password, u"new");
    EXPECT_EQ(dialog.status, u"退席中");
}

// The page is never shown. OnInitDialog moves the fields into the controls and OnOK moves them
// back, so the fields have to be set before the first call and are read after the second.
TEST(SoundPage, TheSoundCheckBoxGovernsTheKeywordControlsAndTheListComesBackSorted) {
    CSoundPage page;
    page.sound = false;
    // On although the sound is off: the keyword controls must stay disabled regardless, and become
    // usable as soon as the sound is switched on.
    page.keywordsOnly = true;
    page.keywords = {u"対戦", u"alice", u"Bob"};
    page.OnInitDialog();
    auto& sound = Control<QCheckBox>(page, "1007");
    auto& list = Control<QListWidget>(page, "1022");
    auto& keywordsOnly = Control<QCheckBox>(page, "1021");
    // Remove, 1025, is left out because it needs a selected row as well and is checked separately
    // below.
    const char* const governed[] = {"1008", "1009", "1021", "1022", "1024"};
    for (const char* id : governed) {
        EXPECT_FALSE(Control<QWidget>(page, id).isEnabled()) << id << " with the sound off";
    }
    sound.click();
    for (const char* id : governed) {
        EXPECT_TRUE(Control<QWidget>(page, id).isEnabled()) << id << " with sound and keywords on";
    }
    EXPECT_FALSE(Control<QPushButton>(page, "1025").isEnabled()) << "Remove needs a selection";
    list.setCurrentRow(0);
    EXPECT_TRUE(Control<QPushButton>(page, "1025").isEnabled());
    // The list and 1024 depend on two boxes. With the sound still on, clearing the keyword box is
    // enough to disable them.
    keywordsOnly.click();
    EXPECT_FALSE(list.isEnabled());
    EXPECT_FALSE(Control<QPushButton>(page, "1024").isEnabled());
    ASSERT_TRUE(page.OnOK());
    // The order is by character code and not alphabetical across case: "B" (0x42) comes before "a"
    // (0x61), and the Japanese word comes last. The list is handed back although it is disabled at
    // this moment.
    EXPECT_EQ(page.keywords, (std::vector<std::u16string>{u"Bob", u"alice", u"対戦"})) << "sorted";
}

TEST(SoundPage, BrowseOffersWaveFilesAndTakesTheChosenPath) {
    TempDir dir;
    CSoundPage page;
    page.sound = true;
    page.OnInitDialog();
    const QString chosen = QString::fromStdString(dir / "ring.wav");
    // Registered before the click on Browse, because that click is what opens the file dialog.
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Sound Files(*.wav) (*.wav)")});
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("wav"));
        ChooseFile(dialog, chosen);
        // QFileDialog makes accept() protected while QDialog has it public. The cast gives access,
        // and as the function is virtual the file dialog's own version still runs.
        static_cast<QDialog&>(dialog).accept();
    });
    Control<QPushButton>(page, "1009").click();
    EXPECT_EQ(Control<QLineEdit>(page, "1008").text(), chosen);
}

// Uses the page without showing it: OnInitDialog fills the controls, clicks change them, and OnOK
// writes the remaining handles back.
TEST(IgnorePage, AddAndListFollowTheCheckBoxAndRemoveTheSelection) {
    CIgnorePage page;
    page.ignore = false;
    page.handles = {u"zed", u"amy"};
    page.OnInitDialog();
    auto& list = Control<QListWidget>(page, "1048");
    EXPECT_FALSE(list.isEnabled());
    EXPECT_FALSE(Control<QPushButton>(page, "1049").isEnabled());
    Control<QCheckBox>(page, "1052").click();
    EXPECT_TRUE(list.isEnabled());
    EXPECT_TRUE(Control<QPushButton>(page, "1049").isEnabled());
    // The check box alone does not enable Remove; a row has to be selected too.
    EXPECT_FALSE(Control<QPushButton>(page, "1050").isEnabled());
    // The handles were given as zed, amy but the list shows them sorted, so zed is in row 1. The
    // assertion below makes sure the right row is removed, which leaves amy.
    list.setCurrentRow(1);
    ASSERT_EQ(list.currentItem()->text(), QStringLiteral("zed"));
    Control<QPushButton>(page, "1050").click();
    ASSERT_TRUE(page.OnOK());
    EXPECT_TRUE(page.ignore);
    EXPECT_EQ(page.handles, std::vector<std::u16string>{u"amy"});
}

// The stored modifiers and those of the key editor are separate sets of bits, and the page
// converts between them: on the way in through OnInitDialog, on the way out through OnOK.
TEST(GeneralPage, TheHideKeyIsStoredInItsSettingsFormAndAnUnmappedKeyIsRefused) {
    CGeneralPage page;
    page.away = false;
    page.hideKey = true;
    page.virtualKey = 66;
    // 3 is Control 2 plus 1 for Alt, as the comparison with the editor's constants below shows.
    page.modifiers = 3;
    page.OnInitDialog();
    EXPECT_FALSE(Control<QSpinBox>(page, "1044").isEnabled()) << "minutes only while away is on";
    Control<QCheckBox>(page, "1043").click();
    EXPECT_TRUE(Control<QSpinBox>(page, "1044").isEnabled());
    auto& key = Control<CHotKeyEdit>(page, "1065");
    EXPECT_EQ(key.VirtualKey(), 66);
    EXPECT_EQ(key.Modifiers(), BossKeyMap::kEditControl | BossKeyMap::kEditAlt);

    // Typed: Ctrl+Shift+F5 is stored as the key 116 and the modifiers Control 2 + Shift 4.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    // Sent straight to the editor, so the test needs neither a visible page nor the keyboard
    // focus.
    QCoreApplication::sendEvent(&key, &f5);
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(page.virtualKey, 116);
    EXPECT_EQ(page.modifiers, 6);

    // A key without a mapping is refused while the hide key is on.
    QKeyEvent unmapped(QEvent::KeyPress, Qt::Key_Massyo, Qt::ControlModifier);
    QCoreApplication::sendEvent(&key, &unmapped);
    EXPECT_TRUE(key.IsUnmapped());
    // Has to be registered before OnOK, which shows the message box and waits for it. The false
    // result means the page does not accept its input.
    WhenShown<QMessageBox>([](QMessageBox& box) { box.accept(); });
    EXPECT_FALSE(page.OnOK());
}

// A label with an access key ("&D") leads to its control: the label shows the key underlined, not
// as a literal "&", and Alt with the key moves the focus there (a key that two controls of one
// page share would not), in both languages of the texts.
TEST(LobbyDialogs, EveryLabelWithAnAccessKeyLeadsToItsControl) {
    // Remembers whether the variable was set at all, so that an unset one can be removed again at
    // the end and not left as an empty text.
    const char* const old = std::getenv("LANGUAGE");
    // Copied, because setenv may invalidate the text that getenv points to. After this the pointer
    // is just compared with null.
    const std::string kept = old != nullptr ? old : "";
    int keyed = 0;
    // The language is set before the dialogs are built, so that their labels get their texts in
    // it. A new set of dialogs is built for each round.
    for (const char* language : {"ja", "en"}) {
        ::setenv("LANGUAGE", language, 1);
        // Declared before the dialogs, so it is destroyed after them: the find dialog is built
        // with a reference to it.
        QTextEdit chat;
        std::vector<std::unique_ptr<QWidget>> dialogs;
        dialogs.push_back(std::make_unique<CConnectDialog>());
        dialogs.push_back(std::make_unique<CConfigDialog>());
        dialogs.push_back(std::make_unique<CAddIgnoreDialog>());
        dialogs.push_back(std::make_unique<CAddKeywordDialog>());
        dialogs.push_back(std::make_unique<CRoomCreateDialog>());
        dialogs.push_back(std::make_unique<CRoomJoinDialog>());
        dialogs.push_back(std::make_unique<CCustomDialogQuellan>());
        dialogs.push_back(std::make_unique<CFindDialog>(chat, nullptr));
        dialogs.push_back(std::make_unique<CGeneralPage>());
        dialogs.push_back(std::make_unique<CSoundPage>());
        dialogs.push_back(std::make_unique<CChatPage>());
        dialogs.push_back(std::make_unique<CIgnorePage>());
        for (const auto& dialog : dialogs) {
            const std::string name = std::string(language) + " " + dialog->metaObject()->className();
            dialog->show();
            dialog->activateWindow();
            // Qt handles access keys, and reports a widget as focused, in the active window.
            // Without this wait the checks below could fail for a dialog that is in order.
            if (!QTest::qWaitForWindowActive(dialog.get())) {
                ADD_FAILURE() << name << " did not become the active window";
                continue;
            }
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                // For a label with "&D" this gives Alt+D; for a text without an access key it is
                // empty and the label is skipped.
                const QKeySequence key = QKeySequence::mnemonic(label->text());
                if (key.isEmpty()) {
                    continue;
                }
                ++keyed;
                QWidget* buddy = label->buddy();
                EXPECT_NE(buddy, nullptr) << name << ": " << label->text().toStdString();
                // A button as buddy is clicked by the key rather than focused: the label of the
                // option dialog's colour button would open the colour dialog.
                if (buddy != nullptr && buddy->isEnabled() &&
                    qobject_cast<QAbstractButton*>(buddy) == nullptr) {
                    // The key goes to the dialog and not to the buddy, so the focus has to arrive
                    // through the label. Disabled buddies are left out because they cannot take
                    // the focus.
                    QTest::keyClick(dialog.get(), key[0].key(), key[0].keyboardModifiers());
                    EXPECT_TRUE(buddy->hasFocus()) << name << ": " << label->text().toStdString();
                }
            }
            // Taken off the screen so that the next dialog can become the active window.
            dialog->hide();
        }
    }
    if (old != nullptr) {
        ::setenv("LANGUAGE", kept.c_str(), 1);
    } else {
        ::unsetenv("LANGUAGE");
    }
    // Guards against passing without checking: if no label had an access key, the loops would run
    // without reaching an expectation.
    EXPECT_GT(keyed, 0);
}

// The weight is compared for equality with Bold. QFont's own bold() is no substitute, as it is
// also true for DemiBold and Black, which must give false here.
TEST(ChatPage, OnlyAFullBoldFontCountsAsBold) {
    const struct {
        QFont::Weight weight;
        bool bold;
    } cases[] = {
        {QFont::Normal, false}, {QFont::DemiBold, false}, {QFont::Bold, true}, {QFont::Black, false}};
    for (const auto& c : cases) {
        CChatPage page;
        QFont font(QStringLiteral("IPAGothic"));
        font.setPointSize(12);
        font.setWeight(c.weight);
        font.setItalic(true);
        // Called directly with a finished font, so no font dialog has to be opened and the page
        // needs no OnInitDialog.
        page.TakeFont(font);
        EXPECT_EQ(page.bold, c.bold) << c.weight;
        EXPECT_EQ(page.size, 12);
        EXPECT_TRUE(page.italic);
        EXPECT_EQ(page.fontName, u"IPAGothic");
    }
}

} // namespace
