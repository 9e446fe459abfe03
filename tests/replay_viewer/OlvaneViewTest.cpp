// The replay list: columns, rows and their order, sorting, and the commands on rows and folder,
// each checked against the files on the disk and the game program it starts.
#include "replay_viewer/COlvaneView.h"

#include "common/foundation/CommonMessage.h"
#include "replay_viewer/CRenameDialog.h"
#include "replay_viewer/OlvaneCommands.h"
#include "replay_viewer/OlvaneConfig.h"
#include "tests/replay_viewer/OlvaneTestSupport.h"
#include "tests/support/ChooseFile.h"
#include "tests/support/WhenShown.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

using namespace olvane_test;
using namespace replay_fixture;
using namespace OlvaneCommands;

namespace {

class OlvaneViewTest : public ::testing::Test {
protected:
    // The game folder member already exists here, so the replay folder is there to write into. All
    // four files have the same content, so they tie on size and time and differ in name only;
    // several tests count on exactly these four rows.
    void SetUp() override {
        const std::string replay = ReplayFile(TwoPlayers());
        for (const char* name : {"game.qp", "other.qp", "sub/a.qp", "sub/b.qp"}) {
            Put(game_.Replay() / name, replay);
        }
    }

    // A list shown for the first time and loaded.
    std::unique_ptr<COlvaneView> Loaded() {
        // Held by pointer so that a test can destroy the list early and look at what it leaves in
        // the settings.
        auto view = std::make_unique<COlvaneView>(game_.ProgramFolder());
        view->resize(1000, 400);
        // Shown before the load, since clicks and row rectangles need a list that is laid out.
        view->show();
        view->OnInitialUpdate();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // the list.
        EXPECT_TRUE(WaitForLoad(*view));
        return view;
    }

    // Compares the first column exactly and gives the first match, so it cannot tell apart two
    // rows that are shown alike. A missing name is recorded as a failure and gives null; callers
    // that use the row at once need the name to be in the list.
    static QTreeWidgetItem* Row(COlvaneView& view, const std::u16string& name) {
        for (int row = 0; row < view.topLevelItemCount(); ++row) {
            if (view.topLevelItem(row)->text(0).toStdU16String() == name) {
                return view.topLevelItem(row);
            }
        }
        ADD_FAILURE() << "no row " << ToUtf8(name);
        return nullptr;
    }

    // Makes the named rows the whole selection. It goes through the items and not through clicks
    // or keys, so the list sees a change of selection but no mouse or key event.
    static void Select(COlvaneView& view, std::initializer_list<std::u16string> names) {
        view.clearSelection();
        for (const std::u16string& name : names) {
            Row(view, name)->setSelected(true);
        }
    }

    // The point is in viewport coordinates, which is what the mouse calls on view.viewport()
    // expect.
    static QPoint Centre(COlvaneView& view, const std::u16string& name) {
        return view.visualItemRect(Row(view, name)).center();
    }

    // A double click as a mouse makes it: a click, then the second press that is a double click.
    static void DoubleClick(COlvaneView& view, QPoint at) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    }

    // A right click on the row: it is selected and remembered, and its context menu opens; the
    // menu's commands (object names) are returned and the menu is closed.
    static std::vector<std::string> RightClick(COlvaneView& view, QPoint at) {
        std::vector<std::string> commands;
        // Registered before the click: the names are returned right after the event is sent, so
        // the menu has to be read and closed while that event is still being handled.
        WhenShown<QMenu>([&](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                commands.push_back(action->objectName().toStdString());
            }
            menu.close();
        });
        QTest::mousePress(view.viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, at);
        // Simulated mouse events bring no context menu event with them, so one is sent by hand at
        // the same point, after the press has reached the row.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
        return commands;
    }

    // The bytes of the name go into the path unchanged, so names that are not valid UTF-8 can be
    // used here too.
    std::string InReplay(const std::string& name) const { return (game_.Replay() / name).string(); }

    // Outlives the lists, which are locals of the test bodies. A list writes its widths to the
    // settings when it is destroyed, and only afterwards does this member discard the settings and
    // delete the folder.
    GameFolder game_;
};

TEST_F(OlvaneViewTest, ColumnsTakeTheirWidthsFromTheSettingsAndGiveThemBack) {
    // Set before the list is made, which takes its widths from here. The eight values all differ,
    // so two swapped columns would show.
    OlvaneConfig::GetInstance()->Column = {200, 60, 150, 80, 101, 102, 103, 104};
    auto view = Loaded();
    const std::vector<std::u16string> headers = {u"名前",        u"サイズ",      u"日付",
                                                 u"総時間",      u"プレイヤー1", u"プレイヤー2",
                                                 u"プレイヤー3", u"プレイヤー4"};
    ASSERT_EQ(view->columnCount(), 8);
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(view->headerItem()->text(column).toStdU16String(),
                  headers[static_cast<std::size_t>(column)]);
        EXPECT_EQ(view->columnWidth(column),
                  OlvaneConfig::GetInstance()->Column[static_cast<std::size_t>(column)]);
        // Size and total time are set to the right, in the header and in the rows alike.
        const bool right = column == 1 || column == 3;
        EXPECT_EQ(bool(view->headerItem()->textAlignment(column) & Qt::AlignRight), right) << column;
        EXPECT_EQ(bool(view->topLevelItem(0)->textAlignment(column) & Qt::AlignRight), right) << column;
    }
    view->setColumnWidth(2, 333);
    // Destroying the list stores the widths: the third becomes 333 instead of 150 and the others
    // come back as they were.
    view.reset();
    EXPECT_EQ(OlvaneConfig::GetInstance()->Column,
              (std::array<int, 8>{200, 60, 333, 80, 101, 102, 103, 104}));
    // The test never set a path, so this is the default folder, stored in full.
    EXPECT_EQ(OlvaneConfig::GetInstance()->Path, FromUtf8(game_.Replay().string()));
}

TEST_F(OlvaneViewTest, TheFolderIsReplayBesideTheProgramUnlessTheSettingsNameOne) {
    // An empty setting gives the replay folder beside the program. A relative one is resolved
    // against the current directory, which is the root and not "game/", so "elsewhere" becomes
    // root/elsewhere. An absolute one is kept but loses its closing slash.
    const struct {
        std::u16string setting;
        std::u16string folder;
    } cases[] = {
        {u"", FromUtf8(game_.Replay().string())},
        {u"elsewhere", FromUtf8((game_.Root() / "elsewhere").string())},
        {u"/var/replays/", u"/var/replays"},
    };
    for (const auto& c : cases) {
        OlvaneConfig::GetInstance()->Path = c.setting;
        COlvaneView view(game_.ProgramFolder());
        view.OnInitialUpdate();
        EXPECT_EQ(view.GetFolder(), c.folder) << ToUtf8(c.setting);
        // The test does not create "elsewhere", so a load from a folder that is not there has to
        // end as well.
        EXPECT_TRUE(WaitForLoad(view));
    }
}

TEST_F(OlvaneViewTest, RowsShowEveryReplayInNameOrder) {
    // A capital Z still sorts last, after "sub/", and the single player leaves the other player
    // columns without a name.
    Put(game_.Replay() / "Zeta.qp", ReplayFile({{1, u"ひとり", 3, {1000}}}));
    // An empty file holds no replay data, yet it gets a row, with a total time of 0 seconds.
    Put(game_.Replay() / "ｂ.qp", "");
    auto view = Loaded();
    // Case and full width do not count (ｂ is B).
    EXPECT_EQ(Column(*view, 0), (std::vector<std::u16string>{u"ｂ.qp", u"game.qp", u"other.qp", u"sub/a.qp",
                                                             u"sub/b.qp", u"Zeta.qp"}));
    const QTreeWidgetItem* row = Row(*view, u"sub/a.qp");
    EXPECT_EQ(row->text(1).toStdU16String(), u"1 KB");
    // Only the form of the date is checked, as its value depends on when the test wrote the file.
    EXPECT_TRUE(row->text(2).contains(
        QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))))
        << row->text(2).toStdString();
    EXPECT_EQ(row->text(3).toStdU16String(), u"61 秒");
    EXPECT_EQ(row->text(4).toStdU16String(), u"たろう(Qwerty)");
    EXPECT_EQ(row->text(5).toStdU16String(), u"Bob(NICOLA)");
    EXPECT_EQ(row->text(6).toStdU16String(), u"");
    EXPECT_EQ(Row(*view, u"Zeta.qp")->text(4).toStdU16String(), u"ひとり(50音かな)");
    EXPECT_EQ(Row(*view, u"ｂ.qp")->text(3).toStdU16String(), u"0 秒");
}

// The loader reads on several threads, so rows arrive in any order; rows that the sort holds
// equal (names differing in case or width only) still stand in the order the walk meets their
// files, in either direction of the name sort.
TEST_F(OlvaneViewTest, RowsTheSortHoldsEqualStandInTheWalksOrderWhateverOrderTheyArriveIn) {
    auto view = Loaded();
    // Plays the loader's part by emitting its signal under the current generation, as if the rows
    // belonged to the finished load. Each row has only a name.
    const auto arrive = [&](std::initializer_list<std::u16string> names) {
        for (const std::u16string& name : names) {
            ReplaySummary row;
            row.name = name;
            emit view->GetLoader().RowFound(view->GetLoader().GetGeneration(), row);
        }
        // Lets rows that were queued enter the list before the test looks at it.
        QApplication::processEvents();
    };
    // The rows of the list among `names`, in list order.
    const auto rowsAmong = [&](std::initializer_list<std::u16string> names) {
        std::vector<std::u16string> rows;
        for (const std::u16string& text : Column(*view, 0)) {
            if (std::find(names.begin(), names.end(), text) != names.end()) {
                rows.push_back(text);
            }
        }
        return rows;
    };
    // The walk lists "X.qp", "x.qp" (the same ignoring case: exact text next), then "Ｘ.qp"; and
    // the folder "SUB" before "sub", where "sub/a.qp" already is.
    arrive({u"Ｘ.qp", u"x.qp", u"X.qp", u"SUB/a.qp"});
    // They arrived in the reverse order, so keeping the order of arrival would fail here.
    EXPECT_EQ(rowsAmong({u"X.qp", u"x.qp", u"Ｘ.qp"}),
              (std::vector<std::u16string>{u"X.qp", u"x.qp", u"Ｘ.qp"}));
    // "sub/a.qp" was loaded from the disk long before, yet the later "SUB/a.qp" goes in front of
    // it.
    EXPECT_EQ(rowsAmong({u"sub/a.qp", u"SUB/a.qp"}), (std::vector<std::u16string>{u"SUB/a.qp", u"sub/a.qp"}));

    QHeaderView* header = view->header();
    // The list starts in ascending name order, so this click turns it to descending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    arrive({u"Ｙ.qp", u"y.qp", u"Y.qp"});
    // Equal rows keep the walk's order here too: a descending sort that simply reversed the
    // ascending one would put "Ｙ.qp" first.
    EXPECT_EQ(rowsAmong({u"Y.qp", u"y.qp", u"Ｙ.qp"}),
              (std::vector<std::u16string>{u"Y.qp", u"y.qp", u"Ｙ.qp"}));
}

TEST_F(OlvaneViewTest, HeaderClicksSortAndLaterRowsFollowTheSort) {
    // Ten and nine KB tell a sort by number from a sort by text, since "10 KB" comes before "9 KB"
    // as text. The content is no replay, but the size column needs none.
    Put(game_.Replay() / "a10.qp", std::string(10 * 1024, 'x'));
    Put(game_.Replay() / "b9.qp", std::string(9 * 1024, 'x'));
    auto view = Loaded();
    // Clicks five pixels inside the section, clear of its edge, where a press could take hold of
    // the column to resize it.
    const auto clickHeader = [&](int column) {
        QHeaderView* header = view->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // Already in ascending name order, so the first click on the name sorts descending.
    clickHeader(0);
    EXPECT_EQ(Column(*view, 0).front(), u"sub/b.qp");
    EXPECT_EQ(Column(*view, 0).back(), u"a10.qp");

    // A click on another column starts ascending, whatever direction the previous column had.
    clickHeader(1);
    const std::vector<std::u16string> bySize = {u"1 KB", u"1 KB", u"1 KB", u"1 KB", u"9 KB", u"10 KB"};
    EXPECT_EQ(Column(*view, 1), bySize);

    // Reloaded rows are inserted where the chosen sort puts them.
    view->StartLoader();
    ASSERT_TRUE(WaitForLoad(*view));
    EXPECT_EQ(Column(*view, 1), bySize);
    // The second click on the same column reverses it, so the 10 KB file comes first.
    clickHeader(1);
    EXPECT_EQ(Column(*view, 0).front(), u"a10.qp");
}

TEST_F(OlvaneViewTest, EnterPlaysTheSelectedReplayInTheGameBesideTheViewer) {
    auto view = Loaded();
    Select(*view, {u"sub/a.qp"});
    QTest::keyClick(view.get(), Qt::Key_Return);
    // The game is a process of its own and writes its line some time after the key press, so the
    // test waits for the record.
    ASSERT_TRUE(game_.WaitForPlays(1));
    // The game gets the replay's full path as its one argument and the viewer's current directory.
    EXPECT_EQ(game_.Plays()[0], (std::vector<std::string>{game_.Root().string(), InReplay("sub/a.qp")}));
}

TEST_F(OlvaneViewTest, PlayNeedsASelectedRowAndReportsAGameThatCannotStart) {
    auto view = Loaded();
    // The action follows the selection: off with no row selected, on with one, and off again once
    // the selection is cleared.
    QAction* play = view->GetAction(kPlay);
    EXPECT_FALSE(play->isEnabled());
    Select(*view, {u"game.qp"});
    EXPECT_TRUE(play->isEnabled());
    QTest::keyClick(view.get(), Qt::Key_Return); // remembered and played
    ASSERT_TRUE(game_.WaitForPlays(1));
    view->clearSelection();
    EXPECT_FALSE(play->isEnabled());

    // Without the game every start that is tried shows its failure at once, so an empty list of
    // messages means nothing was started.
    std::filesystem::remove(game_.Program() / "Quellan");
    MessageBoxes boxes;
    // The handler, the menu action and the Enter key are each tried with nothing selected. A row
    // was played before, so this also shows that a remembered row alone is not enough.
    view->OnPlay();
    play->trigger();
    QTest::keyClick(view.get(), Qt::Key_Return);
    Select(*view, {u"other.qp"});
    // A row is selected just before, and a double click on the empty area still must not play it.
    DoubleClick(*view, QPoint(20, view->viewport()->height() - 5)); // below the rows
    EXPECT_TRUE(boxes.texts.empty());

    Select(*view, {u"other.qp"});
    play->trigger();
    // The box is answered while trigger() runs, so its text is already there without a wait.
    // Exactly one means that the failure is reported once.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], GetCommonMessage(102));
    EXPECT_EQ(boxes.titles[0], u"Olvane");
}

TEST_F(OlvaneViewTest, TheMenuPlaysTheDoubleClickedRowNotTheOneSelectedLater) {
    auto view = Loaded();
    // The double click plays the row and also makes it the one that the menu's command refers to.
    DoubleClick(*view, Centre(*view, u"sub/b.qp"));
    ASSERT_TRUE(game_.WaitForPlays(1));
    // A single click moves the selection, as the next checks confirm, but not the remembered row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Centre(*view, u"sub/a.qp"));
    ASSERT_EQ(view->selectedItems().size(), 1);
    EXPECT_EQ(view->selectedItems()[0]->text(0).toStdU16String(), u"sub/a.qp");
    view->GetAction(kPlay)->trigger();
    ASSERT_TRUE(game_.WaitForPlays(2));
    // Both runs must name sub/b.qp; playing the selected row would have put sub/a.qp in the
    // second.
    for (const auto& play : game_.Plays()) {
        EXPECT_EQ(play, (std::vector<std::string>{game_.Root().string(), InReplay("sub/b.qp")}));
    }
}

TEST_F(OlvaneViewTest, TheContextMenuOpensOnRowsOnly) {
    auto view = Loaded();
    // The comparison covers the order of the entries as well as which ones there are.
    EXPECT_EQ(RightClick(*view, Centre(*view, u"other.qp")),
              (std::vector<std::string>{"32804", "32776", "32771"}));
    // The right click alone has selected and remembered the row, so Play is enabled and plays it.
    EXPECT_TRUE(view->GetAction(kPlay)->isEnabled());
    view->GetAction(kPlay)->trigger();
    ASSERT_TRUE(game_.WaitForPlays(1));
    EXPECT_EQ(game_.Plays()[0].back(), InReplay("other.qp"));

    bool shown = false;
    // Four rows leave the bottom of a list 400 pixels high empty, so this point is on no row.
    const QPoint below(20, view->viewport()->height() - 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, view->viewport()->mapToGlobal(below));
    // Here the test has to prove that no menu opens, so a timer looks for one. It would also run
    // inside an open menu's event loop and close the menu, so a failure is reported instead of
    // blocking the test.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(widget) != nullptr && widget->isVisible()) {
                shown = true;
                widget->close();
            }
        }
    });
    probe.start(10);
    QApplication::sendEvent(view->viewport(), &event);
    // Long enough for several ticks of the 10 ms timer, in case a menu opens only after the event
    // has been handled.
    QTest::qWait(50);
    EXPECT_FALSE(shown);
}

TEST_F(OlvaneViewTest, RenameRefusesNamesThatWouldMisbehave) {
    auto view = Loaded();
    // The right click makes game.qp the row that OnRename works on, for all the cases below.
    RightClick(*view, Centre(*view, u"game.qp"));
    const std::u16string refusedCharacters = CRenameDialog::kRefusedCharactersText;
    // The refusals are of three kinds: a character that is not allowed, an empty name, and a name
    // already taken in the folder. "sub" is a folder and ".." the parent, so anything that exists
    // counts as taken, not only files.
    const struct {
        std::u16string name;
        std::u16string message;
    } cases[] = {
        {u"a&b.qp", refusedCharacters},
        {u"a/b.qp", refusedCharacters},
        {u"a\\b.qp", refusedCharacters},
        {u"100%.qp", refusedCharacters},
        {u"$HOME.qp", refusedCharacters},
        {u"\"q\".qp", refusedCharacters},
        {u"<b>.qp", refusedCharacters},
        {u"", CRenameDialog::kEmptyNameText},
        {u"other.qp", std::u16string(u"'other.qp' ") + CRenameDialog::kExistingNameText},
        {u"sub", std::u16string(u"'sub' ") + CRenameDialog::kExistingNameText},
        {u"..", std::u16string(u"'..' ") + CRenameDialog::kExistingNameText},
    };
    for (const auto& c : cases) {
        // Filled in by the callback, which runs inside OnRename, and checked after OnRename has
        // returned.
        std::vector<std::u16string> shown;
        bool stayedOpen = false;
        std::u16string oldName;
        WhenShown<CRenameDialog>([&](CRenameDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdU16String(), u"名前の変更");
            oldName = dialog.findChild<QLineEdit*>(QString::number(kRenameOldName))->text().toStdU16String();
            dialog.findChild<QLineEdit*>(QString::number(kRenameNewName))
                ->setText(QString::fromStdU16String(c.name));
            {
                // Lives only around the click. The message box opens and is answered while click()
                // runs, and the texts are copied before this object goes.
                MessageBoxes boxes;
                dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
                shown = boxes.texts;
            }
            // Read before the dialog is closed: a refused name has to leave it open for another
            // try.
            stayedOpen = dialog.isVisible();
            // Button "1" accepts and button "2" cancels. Without the cancel the dialog would stay
            // open and OnRename would not return.
            dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
        });
        view->OnRename();
        EXPECT_EQ(oldName, u"game.qp");
        // Exactly one message for each name, so one refusal must not lead to a second.
        EXPECT_EQ(shown, std::vector<std::u16string>{c.message}) << ToUtf8(c.name);
        EXPECT_TRUE(stayedOpen) << ToUtf8(c.name);
        EXPECT_TRUE(std::filesystem::exists(InReplay("game.qp")));
        EXPECT_EQ(Row(*view, u"game.qp")->text(0).toStdU16String(), u"game.qp");
    }
}

TEST_F(OlvaneViewTest, RenameMovesTheFileWithinItsFolderAndTheRowFollows) {
    auto view = Loaded();
    RightClick(*view, Centre(*view, u"sub/a.qp"));
    WhenShown<CRenameDialog>([](CRenameDialog& dialog) {
        // The dialog offers the name without its folder, so the user can change only the last part
        // of "sub/a.qp".
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QString::number(kRenameNewName))->text().toStdU16String(),
                  u"a.qp");
        dialog.findChild<QLineEdit*>(QString::number(kRenameNewName))->setText(QStringLiteral("第 1 戦.qp"));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    view->OnRename();
    EXPECT_FALSE(std::filesystem::exists(InReplay("sub/a.qp")));
    EXPECT_TRUE(std::filesystem::exists(InReplay("sub/第 1 戦.qp")));
    // The row keeps the "sub/" in front and the values already read from the file, such as the
    // total time.
    EXPECT_EQ(Row(*view, u"sub/第 1 戦.qp")->text(3).toStdU16String(), u"61 秒");
    // The renamed row is still the remembered one, and Play has to use its new path. The spaces in
    // the name also show that the path arrives as one argument: split up, its last field would be
    // only "戦.qp".
    view->GetAction(kPlay)->trigger();
    ASSERT_TRUE(game_.WaitForPlays(1));
    EXPECT_EQ(game_.Plays()[0].back(), InReplay("sub/第 1 戦.qp"));
}

TEST_F(OlvaneViewTest, ARenameTheDiskRefusesIsReportedAndTheRowStays) {
    auto view = Loaded();
    RightClick(*view, Centre(*view, u"other.qp"));
    std::filesystem::remove(InReplay("other.qp")); // gone behind the list's back
    WhenShown<CRenameDialog>([](CRenameDialog& dialog) {
        dialog.findChild<QLineEdit*>(QString::number(kRenameNewName))->setText(QStringLiteral("new.qp"));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    MessageBoxes boxes;
    view->OnRename();
    ASSERT_EQ(boxes.texts.size(), 1u);
    // rfind with position 0 tests for a prefix, so only the beginning of the message is compared.
    EXPECT_EQ(boxes.texts[0].rfind(COlvaneView::kRenameFailedText, 0), 0u) << ToUtf8(boxes.texts[0]);
    // Row itself records a failure when the row is gone.
    EXPECT_NE(Row(*view, u"other.qp"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(InReplay("new.qp")));
}

// A replay whose name is not valid UTF-8 is listed with replacement characters, but its name
// leads to no file (or, here, to another file shown alike), so it is never played, renamed or
// deleted: each command says why.
TEST_F(OlvaneViewTest, ARowWhoseNameIsNotUtf8IsListedButNeverPlayedRenamedOrDeleted) {
    // The bytes FF and FE never occur in valid UTF-8, so each is shown as U+FFFD.
    Put(game_.Replay() / "\xFF.qp", ReplayFile(TwoPlayers()));
    // Here the bad byte is in the folder's name and the file's own name is valid; the whole
    // relative path counts.
    Put(game_.Replay() / "sub" / "\xFE" / "c.qp", ReplayFile(TwoPlayers()));
    // A file whose name is valid UTF-8 and looks the same.
    Put(game_.Replay() / "\uFFFD.qp", ReplayFile({{1, u"はなこ", 4, {1000}}}));
    auto view = Loaded();
    const std::u16string shown = u"\uFFFD.qp";
    const std::u16string refused = u"'\uFFFD.qp'\n" + std::u16string(COlvaneView::kNameNotUtf8Text);
    QTreeWidgetItem* bad = nullptr;
    QTreeWidgetItem* twin = nullptr;
    // Row cannot help here, as two rows have the same text. The first player tells them apart: たろう
    // for the bad name, はなこ for the valid one.
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = view->topLevelItem(i);
        if (row->text(0).toStdU16String() == shown) {
            (row->text(4).startsWith(QStringLiteral("たろう")) ? bad : twin) = row;
        }
    }
    ASSERT_NE(bad, nullptr);
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(Row(*view, u"sub/\uFFFD/c.qp"), nullptr);
    EXPECT_EQ(bad->text(3).toStdU16String(), u"61 秒"); // read all the same

    {
        MessageBoxes boxes;
        view->clearSelection();
        bad->setSelected(true);
        QTest::keyClick(view.get(), Qt::Key_Return);
        EXPECT_EQ(boxes.texts, std::vector<std::u16string>{refused});
        // The twin plays: the one play the game ever gets is the twin's.
        view->clearSelection();
        twin->setSelected(true);
        QTest::keyClick(view.get(), Qt::Key_Return);
        ASSERT_TRUE(game_.WaitForPlays(1));
        EXPECT_EQ(game_.Plays(),
                  (std::vector<std::vector<std::string>>{{game_.Root().string(), InReplay("\uFFFD.qp")}}));
    }
    {
        MessageBoxes boxes;
        // Takes the point from the item itself, since Centre searches by name and could find the
        // twin.
        RightClick(*view, view->visualItemRect(bad).center());
        view->OnRename(); // no rename dialog: the message instead
        EXPECT_EQ(boxes.texts, std::vector<std::u16string>{refused});
    }
    {
        MessageBoxes boxes(QMessageBox::Yes);
        view->clearSelection();
        bad->setSelected(true);
        // Two bad rows are deleted together, to see that a single report names both of them.
        Row(*view, u"sub/\uFFFD/c.qp")->setSelected(true);
        view->GetAction(kDelete)->trigger();
        // The first text is the question, answered Yes, and the second is the report of what
        // failed.
        ASSERT_EQ(boxes.texts.size(), 2u);
        // In list order: U+FFFD sorts after the letters.
        EXPECT_EQ(boxes.texts[1], std::u16string(COlvaneView::kDeleteFailedText) + u"\nsub/\uFFFD/c.qp: " +
                                      COlvaneView::kNameNotUtf8Text + u"\n" + shown + u": " +
                                      COlvaneView::kNameNotUtf8Text);
    }
    // Four files from SetUp and three from this test: no row has left the list.
    EXPECT_EQ(view->topLevelItemCount(), 7);
    for (const char* name : {"\xFF.qp", "\uFFFD.qp", "sub/\xFE/c.qp"}) {
        EXPECT_TRUE(std::filesystem::exists(InReplay(name))) << name;
    }
}

TEST_F(OlvaneViewTest, DeleteAsksFirstAndNoLeavesEverything) {
    auto view = Loaded();
    // One row is asked about by name, several by their number only.
    const struct {
        std::initializer_list<std::u16string> rows;
        std::u16string question;
    } cases[] = {
        {{u"sub/a.qp"}, u"'sub/a.qp'を削除しますか？"},
        {{u"game.qp", u"sub/b.qp", u"other.qp"}, u"これら3個のリプレイデータを削除しますか？"},
    };
    for (const auto& c : cases) {
        Select(*view, c.rows);
        MessageBoxes boxes(QMessageBox::No);
        view->GetAction(kDelete)->trigger();
        // Only the question is shown; a No is followed by no further message.
        EXPECT_EQ(boxes.texts, std::vector<std::u16string>{c.question});
        EXPECT_EQ(view->topLevelItemCount(), 4);
        for (const char* name : {"game.qp", "other.qp", "sub/a.qp", "sub/b.qp"}) {
            EXPECT_TRUE(std::filesystem::exists(InReplay(name)));
        }
    }
}

TEST_F(OlvaneViewTest, YesDeletesTheFilesAndTheListFollowsWhatReallyHappened) {
    auto view = Loaded();
    // A folder took other.qp's place: it cannot be deleted as a file, so its row stays. sub/b.qp is
    // gone already: its row goes.
    std::filesystem::remove(InReplay("other.qp"));
    // Creates a folder called "other.qp" with a file inside it.
    Put(game_.Replay() / "other.qp" / "inside", "x");
    std::filesystem::remove(InReplay("sub/b.qp"));
    Select(*view, {u"game.qp", u"other.qp", u"sub/b.qp"});
    MessageBoxes boxes(QMessageBox::Yes);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    // The question and one report. The report lists only other.qp: a file that is already gone is
    // not counted as a failure.
    ASSERT_EQ(boxes.texts.size(), 2u);
    // The reason is the system's own text for trying to remove a folder as if it were a file.
    EXPECT_EQ(boxes.texts[1], std::u16string(COlvaneView::kDeleteFailedText) + u"\nother.qp: " +
                                  FromUtf8(std::strerror(EISDIR)));
    EXPECT_EQ(Column(*view, 0), (std::vector<std::u16string>{u"other.qp", u"sub/a.qp"}));
    EXPECT_FALSE(std::filesystem::exists(InReplay("game.qp")));
    EXPECT_TRUE(std::filesystem::exists(InReplay("sub/a.qp")));
}

TEST_F(OlvaneViewTest, RowsArrivingWhileDeleteAsksDoNotChangeWhatIsDeleted) {
    // Two replays, read in no fixed order: the load is held at the first that arrives, which is
    // selected, and the list is sorted so that the other, arriving while the question is open,
    // goes in front of it.
    Put(game_.Replay() / "z.qp", "");
    Put(game_.Replay() / "ｂ.qp", "");
    for (const char* name : {"game.qp", "other.qp", "sub/a.qp", "sub/b.qp"}) {
        std::filesystem::remove(InReplay(name));
    }
    auto view = Loaded();
    // Made after the first load has ended, so the load it holds is the one that StartLoader begins
    // next.
    HeldLoad held(*view);
    view->StartLoader();
    ASSERT_TRUE(held.WaitUntilHeld());
    ASSERT_TRUE(WaitUntil([&] {
        // The held row reaches the list through the event queue, which has to be handled here for
        // the row to appear.
        QApplication::processEvents();
        return view->topLevelItemCount() == 1;
    }));
    const std::u16string first = Column(*view, 0).front();
    const std::u16string second = first == u"z.qp" ? u"ｂ.qp" : u"z.qp";
    // Names start out ascending, ｂ before z. If z came first, ｂ will go in front of it without
    // further help; if ｂ came first, only a descending sort puts z in front.
    if (first == u"ｂ.qp") {
        // By name, descending: z before ｂ (B).
        QHeaderView* header = view->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    }
    Select(*view, {first});
    held.Release();
    ASSERT_TRUE(WaitUntil([&] { return !view->GetLoader().IsRunning(); })); // the second waits in the queue
    MessageBoxes boxes(QMessageBox::Yes);
    // The question's event loop handles the queued second row, so the list changes between the
    // question and the deletion.
    view->OnDelete();
    EXPECT_EQ(boxes.texts, std::vector<std::u16string>{u"'" + first + u"'を削除しますか？"});
    // Deleting by row number would hit the second replay, which now stands where the selected one
    // was.
    EXPECT_EQ(Column(*view, 0), std::vector<std::u16string>{second});
    EXPECT_FALSE(std::filesystem::exists(InReplay(ToUtf8(first))));
    EXPECT_TRUE(std::filesystem::exists(InReplay(ToUtf8(second))));
}

TEST_F(OlvaneViewTest, TheDeleteKeyWithoutSelectionDoesNothing) {
    auto view = Loaded();
    view->clearSelection();
    MessageBoxes boxes(QMessageBox::Yes);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    // Gives the 10 ms timer of the boxes time to catch a question that opens late.
    QTest::qWait(30);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(view->topLevelItemCount(), 4);
}

TEST_F(OlvaneViewTest, ChoosingAFolderReloadsFromItAndPutsTheCurrentDirectoryBack) {
    Put(game_.Root() / "other" / "x.qp", ReplayFile(TwoPlayers()));
    auto view = Loaded();
    std::string openedAt;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        openedAt = dialog.directory().absolutePath().toStdString();
        EXPECT_EQ(dialog.windowTitle().toStdU16String(), u"フォルダの選択");
        ChooseFile(dialog, QString::fromStdString((game_.Root() / "other").string()));
        // accept() is protected in QFileDialog but public in its base class, so it is called
        // through QDialog.
        static_cast<QDialog&>(dialog).accept();
    });
    view->GetAction(kChooseFolder)->trigger();
    // The dialog opens at the folder that the list is showing.
    EXPECT_EQ(openedAt, game_.Replay().string());
    EXPECT_EQ(std::filesystem::current_path(), game_.Root());
    EXPECT_EQ(view->GetFolder(), FromUtf8((game_.Root() / "other").string()));
    ASSERT_TRUE(WaitForLoad(*view));
    // Nothing is left of the four rows from the previous folder.
    EXPECT_EQ(Column(*view, 0), std::vector<std::u16string>{u"x.qp"});

    // Cancelling has to leave the folder, the rows and the current directory as they are.
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    view->OnChooseFolder();
    EXPECT_EQ(std::filesystem::current_path(), game_.Root());
    EXPECT_EQ(view->GetFolder(), FromUtf8((game_.Root() / "other").string()));
    EXPECT_EQ(view->topLevelItemCount(), 1);
}

TEST_F(OlvaneViewTest, ReloadingWhileALoadRunsStopsItBeforeTheListIsRefilled) {
    for (int i = 0; i < 40; ++i) {
        Put(game_.Replay() / ("many" + std::to_string(i) + ".qp"), "");
    }
    auto view = Loaded();
    {
        // Holds only the load that starts next, recognised by its generation; the load after it
        // runs freely.
        HeldLoad held(*view);
        view->GetAction(kRefresh)->trigger();
        ASSERT_TRUE(held.WaitUntilHeld());
        EXPECT_TRUE(view->IsLoading());
        // The held load ends only when it is cancelled, as Release is never called. The second
        // refresh therefore has to cancel it, and waiting for it to finish by itself would hang.
        view->GetAction(kRefresh)->trigger();
    }
    ASSERT_TRUE(WaitForLoad(*view));
    // Every file once: the row the stopped load had found is not added to the new list.
    EXPECT_EQ(view->topLevelItemCount(), 44);
    const std::vector<std::u16string> names = Column(*view, 0);
    // 44 is the forty files made here and the four from SetUp. The set adds that no name occurs
    // twice, since a repeated row could otherwise make up for a missing one.
    EXPECT_EQ(std::set<std::u16string>(names.begin(), names.end()).size(), names.size());
}

} // namespace
