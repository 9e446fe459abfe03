// The word list maker's main window: command routing between the views, the word count pane, the
// settings, the recent-file list, the question before changes are lost, and the keys.
#include "word_tools/maker/MainFrm.h"

#include "common/foundation/ApplicationConfig.h"
#include "tests/support/ChooseFile.h"
#include "tests/support/WaitUntil.h"
#include "tests/word_tools/maker/TessikTestSupport.h"
#include "word_tools/maker/LeftView.h"
#include "word_tools/maker/TessikCommands.h"
#include "word_tools/maker/TessikConfig.h"
#include "word_tools/maker/TessikView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QSplitter>
#include <QTest>

#include <array>

namespace {

using namespace tessik_test;
using namespace TessikCommands;

// Fixture for the frame tests. The helpers work on frame_, doc_ and recent_ from TessikTest, and a
// test may destroy frame_ and build it again to see what a restart keeps.
class TessikFrame : public TessikTest {
protected:
    // Asks through the same routing that a command takes. A command that nobody handles counts as
    // disabled, whatever the state holds; enabled is read only after RouteCommand has returned
    // true and filled it in.
    CommandState StateOf(int command) {
        CommandState state;
        state.enabled = frame_->RouteCommand(command, &state) && state.enabled;
        return state;
    }
    // Routing depends on the focused view, and a widget gets the focus only in an active window,
    // so the window is waited for first. A failed ASSERT here leaves only this helper; the test
    // goes on after the call.
    void Activate(QWidget* view) {
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
        view->setFocus();
        ASSERT_TRUE(WaitUntil([view] {
            // Focus changes arrive as events, so each poll has to process them or the wait could
            // run out.
            QApplication::processEvents();
            return view->hasFocus();
        }));
    }
    // Updates the command UI before reading the pane, so that the text belongs to the document as
    // it is now.
    std::u16string WordCountText() {
        frame_->UpdateCommandUI();
        return frame_->GetWordCountPane()->text().toStdU16String();
    }
};

TEST_F(TessikFrame, TheWordCommandsReachTheWordViewWhileThePartListIsActive) {
    // The empty line separates the parts: part 0 holds 亜 and 犬, part 1 holds 絵.
    ASSERT_TRUE(
        frame_->OpenDocumentFile(WriteList("l.txt", {u"亜", u"あ", u"犬", u"いぬ", u"", u"絵", u"え"})));
    Activate(frame_->GetLeftView());
    ASSERT_EQ(frame_->GetActiveView(), frame_->GetLeftView());
    // The selected part (1) is not the one whose words are shown (0), so the result of Delete
    // tells which of the two selections was used.
    frame_->GetLeftView()->item(1)->setSelected(true);
    frame_->GetWordView()->topLevelItem(0)->setSelected(true);

    // Copy, cut and paste are the part list's, which keeps them disabled.
    QApplication::clipboard()->setText(QStringLiteral("猫\r\nねこ\r\n"));
    // The clipboard already holds a whole word with its reading, so an empty clipboard cannot be
    // why paste is disabled.
    for (int command : {kEditCopy, kEditCut, kEditPaste}) {
        EXPECT_FALSE(StateOf(command).enabled) << command;
    }
    EXPECT_TRUE(StateOf(kWordEdit).enabled);
    EXPECT_TRUE(StateOf(kPartDelete).enabled);
    // Delete deletes the selected words, not the selected part.
    QTest::keyClick(frame_.get(), Qt::Key_Delete);
    // Only 亜 has gone from part 0. Deleting the selected part would have removed 絵 and left 亜 in
    // place.
    EXPECT_EQ(Parts(), (Pairs{{{u"犬", u"いぬ"}}, {{u"絵", u"え"}}}));

    // With the word view active, the clipboard commands are its own.
    Activate(frame_->GetWordView());
    // The earlier selection went with the deleted word, so 犬 is selected to give copy and cut
    // something to work on.
    frame_->GetWordView()->topLevelItem(0)->setSelected(true);
    for (int command : {kEditCopy, kEditCut, kEditPaste}) {
        EXPECT_TRUE(StateOf(command).enabled) << command;
    }
    // The part commands still reach the part list.
    EXPECT_TRUE(frame_->ExecuteCommand(kPartAdd));
    EXPECT_EQ(doc_.GetStore().GetPartCount(), 3u);
}

TEST_F(TessikFrame, DisabledCommandsDoNotRun) {
    EXPECT_FALSE(StateOf(kEditUndo).enabled);
    EXPECT_FALSE(frame_->ExecuteCommand(kEditUndo));
    EXPECT_FALSE(frame_->ExecuteCommand(kPartDelete));
    EXPECT_FALSE(frame_->ExecuteCommand(12345)); // nobody's
    // Set up before the command runs, because the edit dialog has to be answered while
    // ExecuteCommand is still in progress.
    AnswerEditDialog(u"犬", u"いぬ");
    EXPECT_TRUE(frame_->ExecuteCommand(kWordAdd));
    EXPECT_TRUE(StateOf(kEditUndo).enabled);
    EXPECT_FALSE(StateOf(kEditRedo).enabled);
    EXPECT_TRUE(frame_->ExecuteCommand(kEditUndo));
    EXPECT_TRUE(StateOf(kEditRedo).enabled);
    // StateOf asks the routing directly; the actions in the menus show the new state only after
    // this update.
    frame_->UpdateCommandUI();
    EXPECT_TRUE(frame_->GetAction(kEditRedo)->isEnabled());
    EXPECT_FALSE(frame_->GetAction(kEditUndo)->isEnabled());
}

TEST_F(TessikFrame, TheWordCountPaneShowsThePartsWords) {
    EXPECT_EQ(WordCountText(), u"ワード数 0");
    ASSERT_TRUE(frame_->OpenDocumentFile(WriteList("l.txt", {u"亜", u"あ", u"犬", u"いぬ"})));
    // Four lines are two words, each a display text followed by its reading.
    EXPECT_EQ(WordCountText(), u"ワード数 2");
    frame_->OnFileNew();
    EXPECT_EQ(WordCountText(), u"ワード数 0");
    EXPECT_EQ(frame_->GetWordCountPane()->objectName(), QStringLiteral("200"));
    EXPECT_EQ(frame_->GetWordCountPane()->width(), 100);
}

// The part list's width and the word view's two column widths as the settings hold them.
using Widths = std::array<int, 3>;
// Call this after the frame is destroyed, since that is when it writes its widths. A missing value
// reads as 0, which no expected width here equals.
Widths SavedWidths() {
    const auto store = OpenApplicationConfig(u"Tessik");
    store->SetSection(u"Settings");
    return {store->GetInt(u"ListWidth", 0), store->GetInt(u"Column1", 0), store->GetInt(u"Column2", 0)};
} // the store's lock goes with it

TEST_F(TessikFrame, TheWidthsStartAt200AndWhatTheUserSetIsUsedNextTime) {
    // The old frame goes before the settings file does, so that nothing it writes on its way out
    // can bring the file back.
    frame_.reset();
    std::filesystem::remove(dir_ / "Tessik_u.ini");
    MakeFrame();
    frame_->show();
    // The layout has given the panes their real sizes only once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    EXPECT_EQ(frame_->GetLeftView()->width(), 200);
    EXPECT_EQ(frame_->GetWordView()->columnWidth(0), 200);
    EXPECT_EQ(frame_->GetWordView()->columnWidth(1), 200);

    frame_->findChild<QSplitter*>(QStringLiteral("splitter"))->setSizes({150, 400});
    frame_->GetWordView()->setColumnWidth(0, 120);
    frame_->GetWordView()->setColumnWidth(1, 90);
    // Destroying the frame saves the widths; the next one reads them back when it is made.
    frame_.reset();
    EXPECT_EQ(SavedWidths(), (Widths{150, 120, 90}));

    MakeFrame();
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    EXPECT_EQ(frame_->GetLeftView()->width(), 150);
    EXPECT_EQ(frame_->GetWordView()->columnWidth(0), 120);
    EXPECT_EQ(frame_->GetWordView()->columnWidth(1), 90);
}

// A start whose file does not open ends before the window is shown; the widths the user set
// survive it.
TEST_F(TessikFrame, AWindowNeverShownKeepsTheSavedWidths) {
    frame_.reset();
    {
        // The block ends the store's life before a frame or SavedWidths opens the same settings.
        const auto store = OpenApplicationConfigWritable(u"Tessik");
        store->SetSection(u"Settings");
        // All three values differ from the default of 200, so a frame that wrote its defaults
        // would be noticed.
        store->SetInt(u"ListWidth", 300);
        store->SetInt(u"Column1", 150);
        store->SetInt(u"Column2", 120);
    }
    // A folder exists under its name but cannot be read as a list, so it tests a different failure
    // from the missing file.
    std::filesystem::create_directory(dir_ / "folder.txt");
    for (const char* name : {"missing.txt", "folder.txt"}) { // "... がありません。"
        SCOPED_TRACE(name);
        frame_ = std::make_unique<CMainFrame>(doc_, recent_);
        {
            MessageCatcher messages;
            EXPECT_FALSE(frame_->OpenDocumentFile(FromUtf8(dir_ / name)));
            EXPECT_EQ(messages.Texts().size(), 1u);
        }
        frame_.reset();
        EXPECT_EQ(SavedWidths(), (Widths{300, 150, 120}));
    }
}

TEST_F(TessikFrame, ClosingAModifiedDocumentAsksFirst) {
    AnswerEditDialog(u"犬", u"いぬ");
    frame_->GetWordView()->OnWordAdd();
    frame_->show();
    {
        // Cancel must leave the window open. The block ends this catcher before the next one
        // answers Yes.
        MessageCatcher question(QMessageBox::Cancel);
        EXPECT_FALSE(frame_->close());
        EXPECT_EQ(question.Texts(), std::vector<std::u16string>{u"無題 への変更を保存しますか？"});
    }
    EXPECT_TRUE(frame_->isVisible());

    // Yes saves under a name asked for; the document then belongs to that file.
    const std::u16string path = FromUtf8(dir_ / "saved.txt");
    MessageCatcher question(QMessageBox::Yes);
    // Registered before close(), which returns only after the dialog has been answered. The
    // document is untitled, so saving has to ask for a name.
    WhenShown<QFileDialog>([&path](QFileDialog& dialog) {
        ChooseFile(dialog, QString::fromStdU16String(path));
        static_cast<QDialog&>(dialog).accept(); // as the Save button does
    });
    EXPECT_TRUE(frame_->close());
    EXPECT_EQ(TempDir::ReadFile(dir_ / "saved.txt"), ListBytes({u"犬", u"いぬ"}));
    EXPECT_EQ(doc_.GetPathName(), path);
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(recent_.GetEntries(), std::vector<std::u16string>{path});
}

TEST_F(TessikFrame, OpenedFilesGoIntoTheRecentFileListKeptInTheProfile) {
    const std::u16string a = WriteList("a.txt", {u"犬", u"いぬ"});
    const std::u16string b = WriteList("b.txt", {u"猫", u"ねこ"});
    ASSERT_TRUE(frame_->OpenDocumentFile(a));
    ASSERT_TRUE(frame_->OpenDocumentFile(b));
    // Opening a again moves its entry from second place to the front instead of adding another: b,
    // a becomes a, b.
    ASSERT_TRUE(frame_->OpenDocumentFile(a));
    EXPECT_EQ(recent_.GetEntries(), (std::vector<std::u16string>{a, b}));
    recent_.WriteList();
    // A separate list object shows that the entries come from the profile and not from memory.
    RecentFileList read(4);
    read.ReadList();
    EXPECT_EQ(read.GetEntries(), (std::vector<std::u16string>{a, b}));

    // An entry whose file is gone leaves the list when it fails to open.
    std::filesystem::remove(dir_ / "b.txt");
    MessageCatcher missing;
    // Index 1 is b, the older of the two entries.
    EXPECT_FALSE(frame_->OpenRecentFile(1));
    EXPECT_EQ(recent_.GetEntries(), std::vector<std::u16string>{a});
    // At most four, newest first.
    for (const char* name : {"c.txt", "d.txt", "e.txt", "f.txt"}) {
        ASSERT_TRUE(frame_->OpenDocumentFile(WriteList(name, {u"犬", u"いぬ"})));
    }
    // Four more files after a make five, so a drops out and f, e, d, c remain.
    EXPECT_EQ(recent_.GetEntries().size(), 4u);
    EXPECT_EQ(recent_.GetEntries().front(), FromUtf8(dir_ / "f.txt"));
}

TEST_F(TessikFrame, KeysReachTheirCommands) {
    ASSERT_TRUE(frame_->OpenDocumentFile(WriteList("l.txt", {u"亜", u"あ", u"犬", u"いぬ"})));
    Activate(frame_->GetWordView());
    // Ctrl+A selects every word, Ctrl+C copies them, Shift+Delete cuts, Ctrl+Z and Alt+Backspace undo.
    QTest::keyClick(frame_.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(frame_->GetWordView()->selectedItems().size(), 2);
    QTest::keyClick(frame_.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdU16String(), u"亜\r\nあ\r\n犬\r\nいぬ\r\n");
    QTest::keyClick(frame_.get(), Qt::Key_Delete, Qt::ShiftModifier);
    // Cutting the last word leaves its part behind: one empty part, not an empty list.
    EXPECT_EQ(Parts(), (Pairs{{}}));
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Parts().at(0).size(), 2u);
    // Ctrl+Y redoes the cut, which gives Alt+Backspace something to undo.
    QTest::keyClick(frame_.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Parts(), (Pairs{{}}));
    QTest::keyClick(frame_.get(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Parts().at(0).size(), 2u);
    // F6 moves to the other pane.
    QTest::keyClick(frame_.get(), Qt::Key_F6);
    EXPECT_EQ(frame_->GetActiveView(), frame_->GetLeftView());
    QTest::keyClick(frame_.get(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(frame_->GetActiveView(), frame_->GetWordView());
}

} // namespace
