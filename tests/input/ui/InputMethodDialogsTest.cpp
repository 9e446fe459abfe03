// The input-method settings dialogs driven offscreen: language and thumb-key capture, OK and Cancel.
#include "input/InputMethodCustomNICOLA.h"
#include "input/InputMethodCustomQwerty.h"
#include "input/ui/InputMethodConfigDialog.h"
#include "input/ui/InputMethodConfigDialogNICOLA.h"
#include "input/ui/InputMethodDialogsQt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// X11 and Wayland key codes: the evdev code plus 8.
constexpr quint32 kMuhenkan = 94 + 8;
// Henkan arrives as 92 + 8 = 100, yet the last test expects it to be stored as 121 (0x79), so the
// stored thumb-key code is neither the native number nor the evdev one.
constexpr quint32 kHenkan = 92 + 8;
constexpr quint32 kEnter = 28 + 8;
constexpr quint32 kSpace = 57 + 8;

// Runs `script` on the modal dialog once it is shown; the script ends it.
void WhenShown(std::function<void(QWidget&)> script) {
    // The zero-delay timer fires from an event loop, here the one that DoModal runs. WhenShown
    // therefore has to be called before DoModal. The script is captured by value because the
    // parameter is gone by the time the timer fires.
    QTimer::singleShot(0, [script] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A failed ASSERT returns from this lambda, so the null pointer is not dereferenced below.
        ASSERT_NE(dialog, nullptr);
        script(*dialog);
    });
}

// Looks a control up by its object name, which in these dialogs is a number written as text.
// findChild also matches on the type, so a control with the right name but another class counts as
// missing.
template <class T> T& Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) {
        ADD_FAILURE() << "no control " << name;
        // A reference has to be returned, and a script without its control could not end the modal
        // dialog, so the run stops here instead of waiting in DoModal.
        std::abort();
    }
    return *child;
}

// Delivers the key synchronously to the focused control, or to the dialog if nothing has focus. Qt
// passes a key event that a control ignores on to its parent, so the dialog can see it either way.
// The two zeros are the native virtual key and the native modifiers.
void SendKey(QWidget& dialog, QEvent::Type type, int qtKey, quint32 nativeScanCode) {
    QKeyEvent event(type, qtKey, Qt::NoModifier, nativeScanCode, 0, 0);
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    QApplication::sendEvent(target, &event);
}

std::u16string Text(QWidget& dialog, const char* name) {
    return Child<QLineEdit>(dialog, name).text().toStdU16String();
}

// Language 0 belongs to button 1124 and language 1 to 1125. DoModal gives 1 for OK and 2 for
// Cancel. In the case {1, "1124", "2", 2, 1} the click selects Japanese, but Cancel leaves the
// member at 1.
TEST(InputMethodConfigDialog, LanguageChosenAndReadBackOnOk) {
    struct Case {
        int before;
        const char* click;  // the radio button clicked
        const char* finish; // "1" OK or "2" Cancel
        int result;
        int after;
    };
    const Case cases[] = {
        {0, "1125", "1", 1, 1}, {1, "1124", "1", 1, 0}, {1, "1125", "1", 1, 1},
        {0, "1125", "2", 2, 0}, {1, "1124", "2", 2, 1},
    };
    for (const Case& c : cases) {
        CInputMethodConfigDialog dialog;
        dialog.language = c.before;
        // Capturing the loop's locals by reference works because DoModal, further down in the same
        // pass, runs the script before they go out of scope.
        WhenShown([&](QWidget& shown) {
            EXPECT_EQ(shown.windowTitle(), QStringLiteral("設定"));
            EXPECT_TRUE(Child<QRadioButton>(shown, c.before == 0 ? "1124" : "1125").isChecked());
            EXPECT_EQ(Child<QRadioButton>(shown, "1124").text(), QStringLiteral("日本語"));
            EXPECT_EQ(Child<QRadioButton>(shown, "1125").text(), QStringLiteral("英語"));
            Child<QRadioButton>(shown, c.click).click();
            // The member follows the buttons only when OK is pressed.
            EXPECT_EQ(dialog.language, c.before);
            Child<QPushButton>(shown, c.finish).click();
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.language, c.after);
    }
}

// Esc has to give the same result as the Cancel button, 2, and drop the choice made just before
// it. The native code 9 is evdev 1 plus 8.
TEST(InputMethodConfigDialog, EscCancels) {
    CInputMethodConfigDialog dialog;
    dialog.language = 1;
    WhenShown([](QWidget& shown) {
        Child<QRadioButton>(shown, "1124").click();
        SendKey(shown, QEvent::KeyPress, Qt::Key_Escape, 9);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.language, 1);
}

TEST(InputMethodConfigDialogNICOLA, CapturesThumbKeysFromKeyEvents) {
    CInputMethodConfigDialogNICOLA dialog;
    // These values differ from the defaults 123 and 121, so the texts checked below must come from
    // the members set here.
    dialog.leftThumbKey = 57;
    dialog.rightThumbKey = 58;
    WhenShown([&](QWidget& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("NICOLA設定"));
        EXPECT_EQ(Text(shown, "1079"), u"57");
        EXPECT_EQ(Text(shown, "1080"), u"58");
        EXPECT_EQ(Child<QPushButton>(shown, "1081").text(), QStringLiteral("設定(&L)"));
        EXPECT_EQ(Child<QPushButton>(shown, "1082").text(), QStringLiteral("設定(&R)"));

        Child<QPushButton>(shown, "1081").click();
        EXPECT_TRUE(dialog.IsCapturing());
        EXPECT_EQ(Text(shown, "1079"), u"キーを押してください");
        EXPECT_EQ(Text(shown, "1080"), u"58");
        // A click on the other side while a capture runs is ignored; so is OK.
        Child<QPushButton>(shown, "1082").click();
        Child<QPushButton>(shown, "1").click();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(Text(shown, "1080"), u"58");
        // A release, and a key the table has no code for, do not end it.
        SendKey(shown, QEvent::KeyRelease, Qt::Key_A, 38);
        SendKey(shown, QEvent::KeyPress, Qt::Key_unknown, 0);
        EXPECT_TRUE(dialog.IsCapturing());
        // Muhenkan: the left thumb key becomes 123.
        SendKey(shown, QEvent::KeyPress, Qt::Key_Muhenkan, kMuhenkan);
        EXPECT_FALSE(dialog.IsCapturing());
        // The member changes as soon as the capture ends, before OK. The language dialog differs:
        // there the member waits for OK.
        EXPECT_EQ(dialog.leftThumbKey, 123);
        EXPECT_EQ(Text(shown, "1079"), u"123");

        // Enter captured as the right thumb key: 28, and the dialog stays open.
        Child<QPushButton>(shown, "1082").click();
        EXPECT_EQ(Text(shown, "1080"), u"キーを押してください");
        SendKey(shown, QEvent::KeyPress, Qt::Key_Return, kEnter);
        // The press has already ended the capture, so this release arrives with none running. It
        // must neither change the key nor press a default button.
        SendKey(shown, QEvent::KeyRelease, Qt::Key_Return, kEnter);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(dialog.rightThumbKey, 28);
        EXPECT_EQ(Text(shown, "1080"), u"28");
        // Without a capture, keys do nothing to the dialog (Enter is no OK).
        SendKey(shown, QEvent::KeyPress, Qt::Key_Return, kEnter);
        EXPECT_TRUE(shown.isVisible());
        // The same button was ignored while a capture ran; now that none is running it closes the
        // dialog with 1.
        Child<QPushButton>(shown, "1").click();
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.leftThumbKey, 123);
    EXPECT_EQ(dialog.rightThumbKey, 28);
}

// The defaults are the codes that Muhenkan (123) and Henkan (121) give when captured.
TEST(InputMethodConfigDialogNICOLA, DefaultsShownAndEscCancels) {
    CInputMethodConfigDialogNICOLA dialog;
    EXPECT_EQ(dialog.leftThumbKey, 123);
    EXPECT_EQ(dialog.rightThumbKey, 121);
    WhenShown([](QWidget& shown) {
        EXPECT_EQ(Text(shown, "1079"), u"123");
        EXPECT_EQ(Text(shown, "1080"), u"121");
        SendKey(shown, QEvent::KeyPress, Qt::Key_Escape, 9);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// Esc is not taken as a thumb key even while the dialog waits for one. It closes the dialog with 2
// and also ends the capture, which is checked after DoModal has returned.
TEST(InputMethodConfigDialogNICOLA, EscDuringACaptureCancels) {
    CInputMethodConfigDialogNICOLA dialog;
    WhenShown([&](QWidget& shown) {
        Child<QPushButton>(shown, "1082").click();
        SendKey(shown, QEvent::KeyPress, Qt::Key_Escape, 9);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_FALSE(dialog.IsCapturing());
}

// The settings objects open the Qt dialogs through the engine's hook.
class SettingsDialogsTest : public ::testing::Test {
protected:
    // Install is handed the address of a fixture member, so TearDown has to clear the hook before
    // the fixture is destroyed.
    void SetUp() override { InputMethodDialogs::Install(&dialogs); }
    void TearDown() override { InputMethodDialogs::Install(nullptr); }
    InputMethodDialogsQt dialogs;
};

// Two rounds on one settings object: the first stores 1 through OK, the second must open with that
// value selected and keep it when the change to 1124 is cancelled.
TEST_F(SettingsDialogsTest, QwertyLanguageThroughShowConfigDialog) {
    InputMethodCustomQwerty settings;
    WhenShown([](QWidget& shown) {
        Child<QRadioButton>(shown, "1125").click();
        Child<QPushButton>(shown, "1").click();
    });
    settings.ShowConfigDialog();
    EXPECT_EQ(settings.GetLanguage(), 1);
    WhenShown([](QWidget& shown) {
        EXPECT_TRUE(Child<QRadioButton>(shown, "1125").isChecked());
        Child<QRadioButton>(shown, "1124").click();
        Child<QPushButton>(shown, "2").click();
    });
    settings.ShowConfigDialog();
    EXPECT_EQ(settings.GetLanguage(), 1);
}

// A capture changes the dialog's member at once, so the first round shows that the settings take
// the keys over on OK and not on capture. Space is captured, Cancel follows, and 123 and 121
// remain. The second round repeats it with OK.
TEST_F(SettingsDialogsTest, NicolaKeysKeptAfterACancelledCapture) {
    InputMethodCustomNICOLA settings;
    WhenShown([](QWidget& shown) {
        Child<QPushButton>(shown, "1081").click();
        SendKey(shown, QEvent::KeyPress, Qt::Key_Space, kSpace);
        Child<QPushButton>(shown, "2").click();
    });
    settings.ShowConfigDialog();
    EXPECT_EQ(settings.GetLeftThumbKey(), 123);
    EXPECT_EQ(settings.GetRightThumbKey(), 121);
    WhenShown([](QWidget& shown) {
        Child<QPushButton>(shown, "1081").click();
        SendKey(shown, QEvent::KeyPress, Qt::Key_Space, kSpace);
        Child<QPushButton>(shown, "1082").click();
        SendKey(shown, QEvent::KeyPress, Qt::Key_Henkan, kHenkan);
        Child<QPushButton>(shown, "1").click();
    });
    settings.ShowConfigDialog();
    // 0x39 is 57 and 0x79 is 121, the decimal numbers that the description below prints.
    EXPECT_EQ(settings.GetLeftThumbKey(), 0x39);
    EXPECT_EQ(settings.GetRightThumbKey(), 0x79);
    EXPECT_EQ(settings.GetDescription(), u"左親指シフト[57]右親指シフト[121]");
}

} // namespace
