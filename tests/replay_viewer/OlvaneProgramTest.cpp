// The replay viewer program itself on a real display: a first start in a game folder, the list
// on the screen, a replay played with the keyboard, and the settings left behind at the end.
#include "common/foundation/ApplicationConfigIni.h"
#include "platform/Utf8.h"
#include "tests/replay_viewer/OlvaneTestSupport.h"
#include "tests/replay_viewer/ReplayFixtures.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

using namespace olvane_test;
using namespace replay_fixture;

namespace {

TEST(OlvaneOnX, AFirstStartListsTheReplaysAndPlaysOneWithTheKeyboard) {
    XvfbServer display;
    if (!display.Running()) {
        GTEST_SKIP() << "no X display: " << display.Failure();
    }
    Xdotool xdotool(display);
    ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();

    // A game folder as the install makes it: the viewer and the message library beside the game.
    GameFolder game;
    const std::filesystem::path folder = game.Program();
    std::filesystem::copy_file(OLVANE_PROGRAM, folder / "Olvane");
    std::filesystem::copy_file(RESOURCE_LIBRARY, folder / std::filesystem::path(RESOURCE_LIBRARY).filename());
    Put(game.Replay() / "2009-03-07 たろう vs Bob.qp", ReplayFile(TwoPlayers()));
    Put(game.Replay() / "練習" / "ひとり.qp", ReplayFile({{1, u"はなこ", 4, std::vector<int>(95, 1000)}}));
    Put(game.Replay() / "四人戦.qp", ReplayFile({{1, u"Alice", 0, {60000, 60000}},
                                                 {2, u"ぼぶ", 1, {59000, 61000, 100}},
                                                 {3, u"Carol", 2, {90000}},
                                                 {4, u"だいご", 3, {30000, 30000, 30000, 30000}}}));
    Put(game.Replay() / "壊れた.qp", ReplayFile(TwoPlayers()).substr(0, 40));
    // Named in Shift-JIS (あ), as an old archive may unpack it: listed with replacement characters.
    Put(game.Replay() / "sjis-\x82\xA0.qp", ReplayFile(TwoPlayers()));

    const std::string log = (game.Root() / "olvane.log").string();
    auto viewer = display.Start({(folder / "Olvane").string()}, folder.string(), log,
                                {"LD_LIBRARY_PATH=" + folder.string()});
    ASSERT_TRUE(viewer->Started()) << viewer->Failure();
    const std::string window = xdotool.WaitForWindow("^Olvane$");
    ASSERT_FALSE(window.empty()) << TempDir::ReadFile(log);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/olvane.png", window));

    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "End", "Home", "Return"}).exitCode, 0);
    ASSERT_TRUE(game.WaitForPlays(1)) << TempDir::ReadFile(log);
    EXPECT_EQ(game.Plays()[0],
              (std::vector<std::string>{folder.string(),
                                        (game.Replay() / "2009-03-07 たろう vs Bob.qp").string()}));

    // Delete asks first, in a box of its own with Qt's Japanese buttons; Escape answers No.
    ASSERT_EQ(xdotool.Run({"key", "Delete"}).exitCode, 0);
    std::string question;
    ASSERT_TRUE(WaitUntil([&] {
        std::istringstream ids(xdotool.Run({"search", "--onlyvisible", "--name", "^Olvane$"}).output);
        for (std::string id; ids >> id;) {
            if (id != window) {
                question = id;
            }
        }
        return !question.empty();
    })) << TempDir::ReadFile(log);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/olvane-delete.png"));
    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", question}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "Escape"}).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] {
        return xdotool.Run({"search", "--onlyvisible", "--name", "^Olvane$"}).output.find(question) ==
               std::string::npos;
    }));
    EXPECT_TRUE(std::filesystem::exists(game.Replay() / "2009-03-07 たろう vs Bob.qp"));

    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "alt+f"}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "x"}).exitCode, 0);
    EXPECT_EQ(viewer->WaitForExit(std::chrono::seconds(20)), 0) << TempDir::ReadFile(log);

    ApplicationConfigIni stored(FromUtf8((folder / "Olvane_u").string()), false);
    stored.SetSection(u"Settings");
    EXPECT_EQ(stored.GetString(u"Path", u""), FromUtf8(game.Replay().string()));
    EXPECT_EQ(stored.GetInt(u"Column1", -1), 220);
}

} // namespace
