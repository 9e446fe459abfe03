// The game program on a real X display, installed into a game folder as `make run` installs it:
// a single round against the computer typed with synthetic keys, and the score file and the
// history holding that round after the program ended.
#include "common/foundation/TextCodeSetup.h"
#include "game/core/History.h"
#include "game/core/Ranking.h"
#include "tests/game/program/GameFolder.h"
#include "tests/game/program/InstalledGameTest.h"
#include "tests/game/program/SingleRound.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using gamefolder::LogCount;
using gamefolder::LogHolds;

class QuellanProgram : public InstalledGameTest {};

TEST_F(QuellanProgram, ASingleRoundAgainstTheComputerIsTypedAndKeptInTheRecords) {
    ASSERT_TRUE(std::filesystem::exists(game_.Path() / "Quellan"));

    // One word to type, three to win, against a slow computer.
    WriteRoundFiles(game_.Path());

    // Started from another folder: the game finds its files in its own.
    const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-round.out";
    std::filesystem::remove(output);
    // "/single" starts at the settings sheet: single play needs no game-mode dialog.
    auto quellan = display_.Start({(game_.Path() / "Quellan").string(), "/single", "/debug"},
                                  game_.Path().parent_path().string(), output);
    ASSERT_TRUE(quellan->Started()) << quellan->Failure();
    const std::string log = game_ / "Quellan.log";
    // The game's log stays in the build folder for a look after the test.
    struct KeepLog {
        std::string from;
        ~KeepLog() {
            std::error_code error;
            std::filesystem::copy_file(from, QUELLAN_BINARY_DIR "/xvfb/quellan-round.log",
                                       std::filesystem::copy_options::overwrite_existing, error);
            std::filesystem::copy_file(std::filesystem::path(from).parent_path() / "score.qk",
                                       QUELLAN_BINARY_DIR "/xvfb/score.qk",
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
    } keepLog{log};

    ASSERT_NO_FATAL_FAILURE(TypeSingleRound(display_, xdotool_, *quellan, game_.Path(), output, true));
    EXPECT_GE(LogCount(log, u"Application: プレイヤー[たろう] 1 文字成功"), 6);

    // The exit save: the round in the score file and in the history.
    ASSERT_TRUE(SetupTextCodes());
    const gamefolder::RecordSettings settings;
    std::ifstream scoreFile(game_ / "score.qk", std::ios::binary);
    ASSERT_TRUE(scoreFile.is_open());
    Ranking ranking;
    ranking.Read(scoreFile);
    ASSERT_EQ(ranking.GetCount(), 1u);
    EXPECT_EQ(ranking.GetEntry(0).name, u"たろう");
    EXPECT_EQ(ranking.GetEntry(0).complete, 3);
    EXPECT_GT(ranking.GetEntry(0).speed, 0);
    std::ifstream historyFile(game_ / "history.qk", std::ios::binary);
    ASSERT_TRUE(historyFile.is_open());
    History history;
    history.Read(historyFile);
    EXPECT_EQ(history.GetRecordCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(game_ / "score.qk.tmp"));
    EXPECT_TRUE(LogHolds(log, u"----------- end -----------"));
}

} // namespace
