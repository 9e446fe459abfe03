// The real lobby program on a private X display, driven as a person would: it looks up the test
// lobby server, logs in, shows members and rooms, sends a chat line and shows the server's answer.
#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/DateTime.h"
#include "tests/lobby/LobbyTestServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

// A game folder made by the build's own install step, a lobby server and its lookup, and the lobby
// program started there on a private display.
class LobbyProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.Running()) {
            GTEST_SKIP() << "no X display: " << display_.Failure();
        }
        ASSERT_TRUE(xdotool_.Available()) << xdotool_.Failure();
        ::chmod(runtime_.Path().c_str(), 0700);
        // The programs and shared libraries as the game folder holds them.
        ChildProcess install({QUELLAN_CMAKE_COMMAND, "--install", QUELLAN_BINARY_DIR, "--prefix",
                              game_.Path().string(), "--component", "Unspecified"},
                             {});
        ASSERT_EQ(install.WaitForExit(std::chrono::seconds(120)), 0);
        ASSERT_TRUE(std::filesystem::exists(game_ / "lobby"));
    }

    // The lobby's settings file in the game folder: the lookup address of this test, the user's
    // handle, and a window that fits the screenshot.
    void WriteSettings(const std::vector<std::pair<std::u16string, std::u16string>>& more = {}) {
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(game_.Path());
        {
            auto config = OpenApplicationConfigWritable(u"Lobby");
            config->SetSection(u"Settings");
            const std::string url = lookup_.Url("/lobby_location.pl");
            config->SetString(u"LobbyLocationURL", std::u16string(url.begin(), url.end()));
            config->SetString(u"PlayerName", u"あき");
            config->SetInt(u"WindowX", 0);
            config->SetInt(u"WindowY", 0);
            config->SetInt(u"WindowWidth", 960);
            config->SetInt(u"WindowHeight", 600);
            config->SetInt(u"SplitterWidth", 520);
            config->SetInt(u"SplitterHeight", 180);
            config->SetInt(u"MemberColumn1", 120);
            for (const auto& [key, value] : more) {
                config->SetString(key, value);
            }
        }
        std::filesystem::current_path(old);
    }

    void StartLobby(const std::string& name) {
        lobby_ = display_.Start(
            {game_ / "lobby"}, game_.Path().string(), QUELLAN_BINARY_DIR "/xvfb/" + name + ".log",
            {"LANGUAGE=ja", "LC_ALL", "LANG=ja_JP.UTF-8", "XDG_RUNTIME_DIR=" + runtime_.Path().string()});
        ASSERT_TRUE(lobby_->Started()) << lobby_->Failure();
    }

    // Logs in through the login dialog with the handle of the settings; the server's "join".
    LobbyTestServer::Message LogIn() {
        const std::string dialog = xdotool_.WaitForWindow("^接続$");
        EXPECT_FALSE(dialog.empty()) << "the login dialog did not show; windows: " << WindowNames();
        EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-login.png", dialog));
        EXPECT_EQ(xdotool_.Run({"windowfocus", "--sync", dialog}).exitCode, 0);
        EXPECT_EQ(xdotool_.Run({"key", "Return"}).exitCode, 0);
        const auto join = server_.NextOf(u"join");
        EXPECT_TRUE(join);
        return join.value_or(LobbyTestServer::Message{});
    }

    // The lobby as a server shows it after a login: three members, two rooms, the user in the
    // lobby room, a welcome and a line from another member.
    void SendLobby() {
        server_.Send({u"member",         u"9",      u"3", //
                      u"2, 2, 0, 1",     u"あき",   u"",     u"",        u"", u"0",        u"", u"",
                      u"Lv 4(Qwerty) ", //
                      u"2, 2, 0, 1",     u"はるか", u"host", u"",        u"", u"12611584", u"", u"",
                      u"Lv 12(NICOLA) ", //
                      u"2, 2, 0, 1",     u"けんじ", u"",     u"connect", u"", u"32768",    u"", u"はるか",
                      u"Lv 9(Qwerty) "});
        server_.Send({u"room", u"2", u"2", u"ロビー", u"OFF", u"2", u"はるか", u"けんじ", u"2", u"上級者部屋",
                      u"ON", u"0"});
        server_.Send({u"joinroom", u"ロビー", u"あき"});
        server_.Send({u"system", u"ようこそ Quellan ロビーへ"});
        server_.Send({u"send", u"はるか", u"対戦しませんか？ 詳しくは http://www.example.org/rule"});
    }

    // The names of the visible windows, for a failure's message.
    std::string WindowNames() const {
        std::string names;
        const std::string ids = xdotool_.Run({"search", "--onlyvisible", "--name", "."}).output;
        for (size_t at = 0; at < ids.size();) {
            const size_t end = ids.find('\n', at);
            const std::string id = ids.substr(at, end - at);
            names += "[" + xdotool_.Run({"getwindowname", id}).output + "]";
            at = end == std::string::npos ? ids.size() : end + 1;
        }
        return names;
    }

    std::string MainWindow() {
        const std::string window = xdotool_.WaitForWindow("^lobby$");
        EXPECT_FALSE(window.empty()) << "the lobby window did not show";
        return window;
    }

    std::string TodaysLog() const {
        DateTime today;
        today.SetNow();
        char name[32];
        std::snprintf(name, sizeof name, "chat/%04d%02d%02d.log", today.year, today.month, today.day);
        return TempDir::ReadFile(game_ / name);
    }
    bool LogHolds(const std::u16string& text) const {
        return TodaysLog().find(Utf16Le(text, false)) != std::string::npos;
    }

    // Ends the program through its File menu, as a person would; its exit code.
    std::optional<int> Exit(const std::string& window) {
        xdotool_.Run({"windowfocus", "--sync", window});
        xdotool_.Run({"key", "alt+f"});
        xdotool_.Run({"key", "x"});
        return lobby_->WaitForExit(std::chrono::seconds(30));
    }

    XvfbServer display_;
    Xdotool xdotool_{display_};
    TempDir game_;
    TempDir runtime_;
    LobbyTestServer server_;
    LoopbackServer lookup_{
        LoopbackServer::Replies({"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + [this] {
            const std::u16string entry = server_.Entry();
            return std::string(entry.begin(), entry.end());
        }()})};
    std::unique_ptr<ChildProcess> lobby_;
};

TEST_F(LobbyProgram, LogsInShowsTheLobbyAndChats) {
    WriteSettings();
    StartLobby("lobby-chat");
    const LobbyTestServer::Message join = LogIn();
    ASSERT_EQ(join.size(), 9u);
    EXPECT_EQ(join[3], u"Quellan") << "the game name of the looked-up entry";
    EXPECT_EQ(join[4], u"あき");
    SendLobby();
    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitUntil([&] { return LogHolds(u"[はるか] 対戦しませんか？"); }));

    ASSERT_EQ(xdotool_.Run({"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"type", "--delay", "30", "yoroshiku!"}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"key", "Return"}).exitCode, 0);
    const auto said = server_.NextOf(u"send");
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, (LobbyTestServer::Message{u"send", u"yoroshiku!", u"ロビー"}));
    server_.Send({u"send", u"はるか", u"よろしく、あきさん！"});
    EXPECT_TRUE(WaitUntil([&] { return LogHolds(u"[はるか] よろしく、あきさん！\r\n"); }));
    EXPECT_TRUE(LogHolds(u"[あき] yoroshiku!\r\n"));
    EXPECT_TRUE(LogHolds(u"[message] ようこそ Quellan ロビーへ\r\n"));
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-chat.png", window));

    EXPECT_EQ(Exit(window), 0);
    EXPECT_TRUE(server_.NextOf(u"bye"));
    EXPECT_TRUE(LogHolds(u"あきがロビーから退席しました\r\n")) << "the closing line";
    EXPECT_TRUE(std::filesystem::exists(game_ / "Lobby_u.ini"));
}

} // namespace
