// The login dialog: its enabling, the preset server, and the values it hands back.
#include "lobby/ConnectDialog.h"
#include "tests/support/WhenShown.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The id is the control's object name, a number written as text. findChild matches the class too,
// so asking for the wrong widget type finds nothing.
template <typename Widget> Widget& Control(QWidget& dialog, const char* id) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(id));
    EXPECT_NE(widget, nullptr) << id;
    return *widget;
}

TEST(ConnectDialog, OkNeedsAHandleAndThePasswordNeedsItsCheckBox) {
    CConnectDialog dialog;
    dialog.serverEntries = {u"Quellan[a.example:1]", u"Quellan[b.example:2]"};
    // Set as the script's last step before OK. Checking it after DoModal shows that the script ran
    // to its end.
    bool checked = false;
    // Has to be arranged before DoModal, which does not return until the dialog is closed.
    WhenShown<CConnectDialog>([&](CConnectDialog& shown) {
        auto& ok = Control<QPushButton>(shown, "1");
        auto& handle = Control<QLineEdit>(shown, "1005");
        auto& password = Control<QLineEdit>(shown, "1003");
        auto& usePassword = Control<QCheckBox>(shown, "1019");
        auto& server = Control<QComboBox>(shown, "1002");
        EXPECT_FALSE(ok.isEnabled());
        EXPECT_FALSE(password.isEnabled());
        EXPECT_EQ(server.currentText(), QStringLiteral("Quellan[a.example:1]")) << "the first entry";
        handle.setText(QStringLiteral("あき"));
        EXPECT_TRUE(ok.isEnabled());
        usePassword.setChecked(true);
        EXPECT_TRUE(password.isEnabled());
        password.setText(QStringLiteral("secret"));
        // The text has 16 characters and the field keeps the first 12, even when it is set from
        // code and not typed.
        handle.setText(QStringLiteral("1234567890123456"));
        EXPECT_EQ(handle.text(), QStringLiteral("123456789012")) << "at most 12 characters";
        handle.clear();
        EXPECT_FALSE(ok.isEnabled());
        // Clearing the field disabled OK, and click() on a disabled button does nothing. Without a
        // handle here the dialog would stay open.
        handle.setText(QStringLiteral("あき"));
        checked = true;
        ok.click();
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    ASSERT_TRUE(checked);
    EXPECT_EQ(dialog.handle, u"あき");
    EXPECT_EQ(dialog.password, u"secret");
    EXPECT_TRUE(dialog.usePassword);
    EXPECT_EQ(dialog.chosenServer, u"Quellan[a.example:1]");
}

// With two entries in the list, "quellan[b" selects the second and the count stays 2. A full
// address that matches neither is added as a third entry and selected. An empty preset falls back
// to the first entry.
TEST(ConnectDialog, PresetServerIsSelectedOrAdded) {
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
        // chosenServer works in both directions: it is the preset before DoModal and the choice
        // after OK.
        dialog.chosenServer = c.preset;
        dialog.handle = u"me";
        WhenShown<CConnectDialog>([&](CConnectDialog& shown) {
            auto& server = Control<QComboBox>(shown, "1002");
            EXPECT_EQ(server.currentText(), c.selected);
            EXPECT_EQ(server.count(), c.entries);
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), 2);
        // In the first case the box shows "Quellan[b.example:2]" while the member must still hold
        // the shorter "quellan[b".
        EXPECT_EQ(dialog.chosenServer, c.preset) << "cancel hands nothing back";
    }
}

} // namespace
