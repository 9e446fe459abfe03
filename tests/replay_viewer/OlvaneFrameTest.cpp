// The main window: first start and settings, menus and status bar, closing while the list loads,
// the about box.
#include "replay_viewer/CMainFrame.h"

#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/ui/VersionDialog.h"
#include "common/version/GameFixedValues.h"
#include "replay_viewer/COlvaneView.h"
#include "replay_viewer/OlvaneCommands.h"
#include "tests/replay_viewer/OlvaneTestSupport.h"
#include "tests/support/ChooseFile.h"
#include "tests/support/WhenShown.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

using namespace olvane_test;
using namespace replay_fixture;
using namespace OlvaneCommands;

namespace {

// The pane is found by its object name, which is its control number in decimal.
QLabel* LoadingPane(const CMainFrame& frame) {
    return frame.findChild<QLabel*>(QString::number(kLoadingPane));
}

TEST(OlvaneFrame, AFirstStartListsReplayBesideTheProgramAndLeavesItsSettingsBehind) {
    GameFolder game;
    Put(game.Replay() / "a.qp", ReplayFile(TwoPlayers()));
    {
        // The inner block destroys the frame before the stored settings are read back below.
        CMainFrame frame(game.ProgramFolder());
        EXPECT_EQ(frame.windowTitle().toStdU16String(), u"Olvane");
        EXPECT_EQ(frame.GetView()->GetFolder(), FromUtf8(game.Replay().string()));
        // The rows are filled in by a load that the new frame starts by itself, so the column can
        // be compared only after it ends.
        ASSERT_TRUE(WaitForLoad(*frame.GetView()));
        EXPECT_EQ(Column(*frame.GetView(), 0), std::vector<std::u16string>{u"a.qp"});
        EXPECT_EQ(frame.GetView()->columnWidth(0), 220);
        EXPECT_EQ(frame.GetView()->columnWidth(7), 120);
    }
    ASSERT_TRUE(std::filesystem::exists(game.Root() / "Olvane_u.ini"));
    const auto stored = OpenApplicationConfig(u"Olvane");
    stored->SetSection(u"Settings");
    for (std::size_t i = 0; i < OlvaneConfig::kColumnCount; ++i) {
        // Keys count from one: i = 0 reads Column1. The fallback of -1 keeps a missing key from
        // passing as a stored default width.
        EXPECT_EQ(stored->GetInt(u"Column" + std::u16string(1, static_cast<char16_t>(u'1' + i)), -1),
                  OlvaneConfig::kDefaultColumns[i]);
    }
    EXPECT_EQ(stored->GetString(u"Path", u""), FromUtf8(game.Replay().string()));
}

TEST(OlvaneFrame, AChosenFolderIsListedAgainAtTheNextStart) {
    GameFolder game;
    Put(game.Root() / "kept" / "k.qp", ReplayFile(TwoPlayers()));
    {
        CMainFrame frame(game.ProgramFolder());
        // Set up before the action is triggered, because the dialog has to be filled in and
        // accepted while the action is still running.
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            ChooseFile(dialog, QString::fromStdString((game.Root() / "kept").string()));
            // QFileDialog declares accept() protected, while QDialog has it public. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog&>(dialog).accept();
        });
        frame.GetView()->GetAction(kChooseFolder)->trigger();
        ASSERT_TRUE(WaitForLoad(*frame.GetView()));
    }
    // Drops the settings held in memory, so the second frame has to get the folder from what the
    // first one stored.
    OlvaneConfig::DeleteInstance();
    CMainFrame next(game.ProgramFolder());
    EXPECT_EQ(next.GetView()->GetFolder(), FromUtf8((game.Root() / "kept").string()));
    ASSERT_TRUE(WaitForLoad(*next.GetView()));
    EXPECT_EQ(Column(*next.GetView(), 0), std::vector<std::u16string>{u"k.qp"});
}

TEST(OlvaneFrame, MenusAndStatusBar) {
    GameFolder game;
    CMainFrame frame(game.ProgramFolder());
    // Each item pairs the action's object name, its command number in decimal, with its text.
    const struct {
        std::u16string title;
        std::vector<std::pair<std::string, std::u16string>> items;
    } menus[] = {
        {u"ファイル(&F)", {{"57665", u"アプリケーションの終了(&X)"}}},
        {u"表示(&V)", {{"59393", u"ステータス バー(&S)"}}},
        {u"操作(&O)",
         {{"32804", u"再生(&R)"}, {"32773", u"ディレクトリ指定(&D)"}, {"32778", u"最新の情報に更新(U)"}}},
        {u"ヘルプ(&H)", {{"57664", u"Olvane のバージョン情報(&A)..."}}},
    };
    const QList<QAction*> bar = frame.menuBar()->actions();
    // Fatal, because the loop below indexes four entries.
    ASSERT_EQ(bar.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto& expected = menus[i];
        EXPECT_EQ(bar[i]->text().toStdU16String(), expected.title);
        std::vector<std::pair<std::string, std::u16string>> items;
        for (QAction* item : bar[i]->menu()->actions()) {
            items.emplace_back(item->objectName().toStdString(), item->text().toStdU16String());
        }
        // Comparing whole lists also catches a changed order or an extra entry, separators
        // included, as these are actions too.
        EXPECT_EQ(items, expected.items) << i;
    }
    // Delete and rename have no entry in the menus above, so the actions are fetched from the view
    // by command.
    const std::pair<int, std::u16string> tips[] = {
        {kPlay, u"リプレイデータを再生"},         {kChooseFolder, u"ディレクトリ指定"},
        {kRefresh, u"最新の情報に更新"},          {kDelete, u"リプレイデータを削除"},
        {kRename, u"リプレイデータの名前を変更"},
    };
    for (const auto& [command, tip] : tips) {
        EXPECT_EQ(frame.GetView()->GetAction(command)->statusTip().toStdU16String(), tip) << command;
    }
    EXPECT_EQ(LoadingPane(frame)->width(), 100);

    // A child widget reports itself visible only once its window is shown, so the checks of the
    // status bar need this first.
    frame.show();
    QAction* statusBarItem = frame.findChild<QAction*>(QStringLiteral("59393"));
    EXPECT_TRUE(statusBarItem->isChecked());
    statusBarItem->trigger();
    EXPECT_FALSE(frame.statusBar()->isVisible());
    statusBarItem->trigger();
    EXPECT_TRUE(frame.statusBar()->isVisible());
    ASSERT_TRUE(WaitForLoad(*frame.GetView()));
}

TEST(OlvaneFrame, ClosingWhileTheListLoadsEndsTheLoaderFirst) {
    GameFolder game;
    // Five files make a load that was cut short, with one row, distinct from a complete one.
    for (const char* name : {"a.qp", "b.qp", "c.qp", "d.qp", "e.qp"}) {
        Put(game.Replay() / name, ReplayFile(TwoPlayers()));
    }
    CMainFrame frame(game.ProgramFolder());
    frame.show();
    COlvaneView& view = *frame.GetView();
    // Lets the frame's own first load finish, so the load held below is the one started here.
    ASSERT_TRUE(WaitForLoad(view));
    EXPECT_EQ(LoadingPane(frame)->text().toStdU16String(), u"");
    {
        HeldLoad held(view);
        view.StartLoader();
        // Without this wait the window might close before the loader is under way, and the test
        // would prove nothing.
        ASSERT_TRUE(held.WaitUntilHeld());
        EXPECT_EQ(LoadingPane(frame)->text().toStdU16String(), CMainFrame::kLoadingText);
        EXPECT_TRUE(frame.close());
    }
    // There is no wait in between: the loader must have ended by the time close() has returned and
    // the hold is gone.
    EXPECT_FALSE(view.IsLoading());
    EXPECT_EQ(LoadingPane(frame)->text().toStdU16String(), u"");
    // Delivers events still in the queue, so a row posted late would show up in the count.
    QApplication::processEvents();
    EXPECT_EQ(view.topLevelItemCount(), 1); // the load ended at its first replay
}

TEST(OlvaneFrame, TheAboutBoxLinksTheMakersName) {
    GameFolder game;
    CMainFrame frame(game.ProgramFolder());
    std::u16string title;
    // Starts false, so the test also fails if the dialog never appears.
    bool hasLink = false;
    WhenShown<VersionDialog>([&](VersionDialog& dialog) {
        title = dialog.windowTitle().toStdU16String();
        hasLink = dialog.findChild<QWidget*>(QString::number(kAboutLink)) != nullptr;
        dialog.accept();
    });
    // The handler has run by the time trigger() returns, so both captured values can be checked
    // right after it.
    frame.findChild<QAction*>(QString::number(kAppAbout))->trigger();
    EXPECT_EQ(title, u"Olvane のバージョン情報");
    EXPECT_TRUE(hasLink);
    EXPECT_EQ(VersionDialog::LinkControlID, kAboutLink);
    EXPECT_EQ(VersionDialog::LinkText, GameFixedValues::kMakerLinkText);
    EXPECT_EQ(VersionDialog::LinkURL, GameFixedValues::kMakerWebPage);
    ASSERT_TRUE(WaitForLoad(*frame.GetView()));
}

} // namespace
