// The game program's records on a real X display: a score file the game cannot read does not stop
// it, the settings sheet's record page opens its file dialog (in Japanese) and the score upload,
// whose upload reaches a ranking server on loopback, and a settings file written by hand is read
// and kept whole.
#include "common/foundation/Crypt.h"
#include "common/foundation/IniFile.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/TextCodeSetup.h"
#include "common/version/GameFixedValues.h"
#include "game/core/Ranking.h"
#include "input/InputMethodFactory.h"
#include "input/InputMethodManager.h"
#include "platform/Utf8.h"
#include "tests/game/core/ScoreFileSupport.h"
#include "tests/game/program/GameFolder.h"
#include "tests/game/program/InstalledGameTest.h"
#include "tests/game/program/SingleRound.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gamefolder::LogHolds;

std::string Scrambled(const std::string& bytes, std::uint32_t seed) {
    std::istringstream in(bytes);
    std::ostringstream out;
    Crypt(seed).Encode(in, out);
    return out.str();
}

class QuellanRecords : public InstalledGameTest {
protected:
    void SetUp() override {
        InstalledGameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(SetupTextCodes());
    }

    // A score file holding one game of `speed` keys a minute on the shipped word list, typed on
    // Qwerty by たろう, scrambled with `seed`.
    static std::string ScoreFile(int speed, std::uint32_t seed) {
        const gamefolder::RecordSettings settings;
        const std::string file =
            score_test::ScoreFile({{GameFixedValues::kOfficialWordListCrcs[0], 0, speed}});
        // Crypt undoes itself: the game's scramble taken off, the other seed's put on.
        return Scrambled(Scrambled(file, GameFixedValues::kScoreFileSeed), seed);
    }

    std::unique_ptr<ChildProcess> StartGame(const std::string& output) {
        std::filesystem::remove(output);
        // "/single" starts at the settings sheet.
        return display_.Start({(game_.Path() / "Quellan").string(), "/single", "/debug"},
                              game_.Path().string(), output);
    }

    // Answers the settings sheet with OK, waits for the round's session to start with the
    // player's level `level` (taken from the score file) and the title to show, then ends the
    // program from the title with Esc; its exit status must be 0.
    void PlayOnToTheTitleAndQuit(ChildProcess& quellan, const std::string& sheet, const std::string& output,
                                 const std::u16string& level, const char* screenshot) {
        const std::string log = (game_.Path() / "Quellan.log").string();
        ASSERT_EQ(xdotool_.Run({"windowfocus", "--sync", sheet}).exitCode, 0);
        ASSERT_EQ(xdotool_.Run({"key", "Return"}).exitCode, 0);
        ASSERT_TRUE(WaitUntil([&] { return LogHolds(log, u"同期処理開始"); }, std::chrono::seconds(30)))
            << TempDir::ReadFile(output);
        EXPECT_TRUE(WaitUntil([&] {
            return LogHolds(log, u"Application: LocalPlayer[たろう] レベル:" + level);
        })) << TempDir::ReadFile(output);
        const std::string window = xdotool_.WaitForWindow("^Quellan$");
        ASSERT_FALSE(window.empty()) << TempDir::ReadFile(output);
        EXPECT_TRUE(
            display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/" + std::string(screenshot), window));
        ASSERT_TRUE(WaitUntil(
            [&] {
                xdotool_.Run({"windowfocus", "--sync", window});
                xdotool_.Run({"key", "Escape"});
                return quellan.WaitForExit(std::chrono::milliseconds(500)).has_value();
            },
            std::chrono::seconds(30)));
        EXPECT_EQ(quellan.WaitForExit(std::chrono::seconds(1)), 0) << TempDir::ReadFile(output);
    }
};

// A score file of another program's seed reads as nothing instead of ending the start-up; the
// exit save then writes the game's own file in its place.
TEST_F(QuellanRecords, AScoreFileScrambledWithAnotherSeedLetsTheGameStart) {
    WriteRoundFiles(game_.Path());
    TempDir::WriteFile((game_.Path() / "score.qk").string(),
                       ScoreFile(250, GameFixedValues::kScoreFileSeed ^ 0x1111));
    const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-foreign-score.out";
    auto quellan = StartGame(output);
    ASSERT_TRUE(quellan->Started()) << quellan->Failure();
    const std::string sheet = xdotool_.WaitForWindow("^設定$");
    ASSERT_FALSE(sheet.empty()) << TempDir::ReadFile(output);
    ASSERT_NO_FATAL_FAILURE(
        PlayOnToTheTitleAndQuit(*quellan, sheet, output, u"0", "quellan-foreign-score.png"));

    const std::string plain =
        Scrambled(TempDir::ReadFile((game_.Path() / "score.qk").string()), GameFixedValues::kScoreFileSeed);
    EXPECT_EQ(plain, "version,wordcrc,name,date,speed,accuracy,complete,total,check,method\r\n");
}

// A settings file written by hand in a text editor (UTF-8, LF line ends, a section of the user's
// own): the game plays with its settings (its player, its rule), and its exit save writes the file
// in the game's own form (UTF-16LE) with every line of it still there.
TEST_F(QuellanRecords, AHandWrittenUtf8SettingsFileIsReadAndKeptWhole) {
    WriteRoundFiles(game_.Path());
    struct Line {
        std::u16string section;
        std::u16string key;
        std::u16string value;
    };
    // The round's settings as WriteRoundFiles gives them, with the lookup addresses and a note.
    const std::vector<Line> lines = {
        {u"Settings", u"CPU", u"1"},
        {u"Settings", u"CPUSpeed", u"20"},
        {u"Settings", u"WinPoint", u"300"},
        {u"Settings", u"CompleteWordPoint", u"100"},
        {u"Settings", u"Word", u"word\\test.txt"},
        {u"Settings", u"InputMethod", u"0"},
        {u"Settings", u"DisplayKeyArray", u"1"},
        {u"Settings", u"KeyArrayWindowX", u"20"},
        {u"Settings", u"KeyArrayWindowY", u"560"},
        {u"Settings", u"WordLocationURL", u"http://lookup.example/word_location.pl"},
        {u"Settings", u"RankingLocationURL", u"http://lookup.example/ranking_location.pl"},
        {u"DirectPlay", u"PlayerName", u"たろう"},
        {u"Mine", u"note", u"手で書いたメモ"},
    };
    std::u16string text = u"; written by hand\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || lines[i].section != lines[i - 1].section) {
            text += u"[" + lines[i].section + u"]\n";
        }
        text += lines[i].key + u"=" + lines[i].value + u"\n";
    }
    const std::filesystem::path settings = game_.Path() / "Quellan_u.ini";
    TempDir::WriteFile(settings.string(), ToUtf8(text));

    const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-utf8-settings.out";
    auto quellan = StartGame(output);
    ASSERT_TRUE(quellan->Started()) << quellan->Failure();
    const std::string sheet = xdotool_.WaitForWindow("^設定$");
    ASSERT_FALSE(sheet.empty()) << TempDir::ReadFile(output);
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-utf8-settings.png", sheet));
    ASSERT_NO_FATAL_FAILURE(
        PlayOnToTheTitleAndQuit(*quellan, sheet, output, u"0", "quellan-utf8-settings-title.png"));
    EXPECT_TRUE(LogHolds((game_.Path() / "Quellan.log").string(), u"Application: GameInfo 勝利点数[300]"));

    const std::string saved = TempDir::ReadFile(settings.string());
    EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
    std::istringstream in(saved);
    IniFile file;
    file.Read(in);
    for (const Line& line : lines) {
        EXPECT_EQ(file.GetValue(line.section, line.key, u"(missing)"), line.value)
            << ToUtf8(line.section + u" " + line.key);
    }
}

// The record page of the settings sheet: "..." opens Qt's file dialog with Qt's Japanese texts,
// and "スコアアップロード" opens the upload dialog, which sends the score file's game to the ranking
// server that the settings name.
TEST_F(QuellanRecords, TheRecordPageOpensItsFileDialogAndTheUploadThatReachesTheServer) {
    LoopbackServer server([](LoopbackServer& self, int fd, int) {
        const std::string request = LoopbackServer::ReadRequest(fd);
        self.Record(request);
        LoopbackServer::SendAll(fd, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" +
                                        (request.rfind("GET ", 0) == 0 ? self.Url("/cgi/upload.pl") + "\r\n"
                                                                       : ToNarrow(u"登録しました。", true)));
    });
    WriteRoundFiles(game_.Path(),
                    u"RankingLocationURL=" + FromUtf8(server.Url("/ranking_location.pl")) + u"\r\n");
    const std::string settings = (game_.Path() / "Quellan_u.ini").string();
    TempDir::WriteFile(settings, TempDir::ReadFile(settings) + Utf16Le(u"[Uploader]\r\n"
                                                                       u"id=taro\r\n"
                                                                       u"Kind=1\r\n"
                                                                       u"InputMethod=0\r\n",
                                                                       false));
    TempDir::WriteFile((game_.Path() / "score.qk").string(), ScoreFile(250, GameFixedValues::kScoreFileSeed));

    const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-upload.out";
    auto quellan = StartGame(output);
    ASSERT_TRUE(quellan->Started()) << quellan->Failure();
    const std::string sheet = xdotool_.WaitForWindow("^設定$");
    ASSERT_FALSE(sheet.empty()) << TempDir::ReadFile(output);
    ASSERT_EQ(xdotool_.Run({"windowfocus", "--sync", sheet}).exitCode, 0);
    // The record page is the sixth tab.
    for (int tab = 0; tab < 5; ++tab) {
        ASSERT_EQ(xdotool_.Run({"key", "ctrl+Tab"}).exitCode, 0);
    }
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-record-page.png", sheet));

    // "..." after the score file's edit (Alt+F): the file dialog's title is Qt's Japanese "開く".
    ASSERT_EQ(xdotool_.Run({"key", "alt+f", "Tab", "space"}).exitCode, 0);
    const std::string files = xdotool_.WaitForWindow("^開く$", std::chrono::seconds(10));
    ASSERT_FALSE(files.empty())
        << "shown: "
        << xdotool_.Run({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}).output;
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-score-file-dialog.png", files));
    ASSERT_EQ(xdotool_.Run({"windowfocus", "--sync", files}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"key", "Escape"}).exitCode, 0);
    ASSERT_TRUE(xdotool_.WaitForWindowGone("^開く$"));

    // "スコアアップロード" after the record count's edit (Alt+N).
    ASSERT_TRUE(WaitUntil([&] { return xdotool_.Run({"windowfocus", "--sync", sheet}).exitCode == 0; }));
    ASSERT_EQ(xdotool_.Run({"key", "alt+n", "Tab", "space"}).exitCode, 0);
    const std::string upload = xdotool_.WaitForWindow("^スコアアップロード$");
    ASSERT_FALSE(upload.empty()) << TempDir::ReadFile(output);
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-upload.png", upload));

    // The handle and the mode come from the settings; the password is typed (after the handle).
    ASSERT_EQ(xdotool_.Run({"windowfocus", "--sync", upload}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"key", "alt+h", "Tab"}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"type", "--delay", "30", "secret7"}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"key", "alt+g"}).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 2; }, std::chrono::seconds(20)))
        << TempDir::ReadFile(output);
    // The server's answer in a message box over the upload dialog.
    const std::string answer = xdotool_.WaitForWindow("^Quellan$", std::chrono::seconds(10));
    ASSERT_FALSE(answer.empty()) << TempDir::ReadFile(output);
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-upload-answer.png", answer));
    ASSERT_EQ(xdotool_.Run({"windowfocus", "--sync", answer}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"key", "Return"}).exitCode, 0);
    ASSERT_TRUE(xdotool_.WaitForWindowGone("^Quellan$"));
    ASSERT_TRUE(WaitUntil([&] { return xdotool_.Run({"windowfocus", "--sync", upload}).exitCode == 0; }));
    ASSERT_EQ(xdotool_.Run({"key", "Escape"}).exitCode, 0);
    ASSERT_TRUE(xdotool_.WaitForWindowGone("^スコアアップロード$"));

    const std::vector<std::string> requests = server.Requests();
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /ranking_location.pl HTTP/1.0");
    const std::string& post = requests[1];
    EXPECT_EQ(post.substr(0, post.find("\r\n")), "POST /cgi/upload.pl HTTP/1.0");
    EXPECT_NE(post.find("\r\nUser-Agent: Quellan uploader\r\n"), std::string::npos) << post;
    const std::string body = post.substr(post.find("\r\n\r\n") + 4);
    EXPECT_EQ(body.rfind("wordcrc=20145&speed=250&accuracy=95&complete=30&date=2024/05/06 07:08:09&", 0), 0u)
        << body;
    EXPECT_NE(body.find("&id=taro&password=secret7&"), std::string::npos) << body;
    EXPECT_NE(body.find("&kind=update&"), std::string::npos) << body;

    // The sheet goes on: the focus leaves "スコアアップロード" (where Return would press it again)
    // for the record count's edit, where Return is the sheet's OK.
    ASSERT_TRUE(WaitUntil([&] { return xdotool_.Run({"windowfocus", "--sync", sheet}).exitCode == 0; }));
    ASSERT_EQ(xdotool_.Run({"key", "alt+n"}).exitCode, 0);
    ASSERT_NO_FATAL_FAILURE(
        PlayOnToTheTitleAndQuit(*quellan, sheet, output, u"2", "quellan-after-upload.png"));
}

} // namespace
