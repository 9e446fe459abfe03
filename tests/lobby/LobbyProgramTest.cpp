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
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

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
        // The stand-in game under the game's name, beside the lobby.
        std::filesystem::copy_file(FAKE_QUELLAN_PATH, game_ / "Quellan",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    ~LobbyProgram() override { std::ofstream(game_ / "quit").put('\n'); }

    // A failure shows the program's own log, which says what it did.
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "lobby.log:\n" << TempDir::ReadFile(game_ / "lobby.log") << "\n";
        }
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

    // The lobby in Japanese, without a session bus: its notification area is then the display's own,
    // there only while a test runs a tray host on it.
    void StartLobby(const std::string& name) {
        lobby_ = display_.Start({game_ / "lobby"}, game_.Path().string(),
                                QUELLAN_BINARY_DIR "/xvfb/" + name + ".log",
                                {"LANGUAGE=ja", "LC_ALL", "LANG=ja_JP.UTF-8", "DBUS_SESSION_BUS_ADDRESS",
                                 "XDG_RUNTIME_DIR=" + runtime_.Path().string()});
        ASSERT_TRUE(lobby_->Started()) << lobby_->Failure();
    }

    // Logs in through the login dialog with the handle of the settings; the server's "join".
    LobbyTestServer::Message LogIn() {
        const std::string dialog = WaitForTitle("接続");
        EXPECT_FALSE(dialog.empty()) << "the login dialog did not show; windows: " << WindowNames();
        EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-login.png", dialog));
        EXPECT_EQ(xdotool_.Run({"windowfocus", "--sync", dialog}).exitCode, 0);
        EXPECT_EQ(xdotool_.Run({"key", "Return"}).exitCode, 0);
        const auto join = server_.NextOf(u"join");
        EXPECT_TRUE(join) << "windows: " << WindowNames();
        if (!join) {
            display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-login-failed.png");
        }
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

    // The visible windows whose title is exactly `title` (compared as the window manager would show
    // it: a search by name would also see the title in its older, non-UTF-8 form).
    std::vector<std::string> Titled(const std::string& title) const {
        std::vector<std::string> found;
        const std::string ids = xdotool_.Run({"search", "--onlyvisible", "--name", "."}).output;
        for (size_t at = 0; at < ids.size();) {
            const size_t end = ids.find('\n', at);
            const std::string id = ids.substr(at, end - at);
            if (!id.empty() && xdotool_.Run({"getwindowname", id}).output == title + "\n") {
                found.push_back(id);
            }
            at = end == std::string::npos ? ids.size() : end + 1;
        }
        return found;
    }
    // The first window titled `title` within a bounded wait; empty when none showed.
    std::string WaitForTitle(const std::string& title, size_t count = 1,
                             std::chrono::milliseconds wait = std::chrono::seconds(20)) const {
        std::vector<std::string> found;
        WaitUntil([&] { return (found = Titled(title)).size() >= count; }, wait,
                  std::chrono::milliseconds(50));
        return found.size() >= count ? found.back() : std::string();
    }

    // Answers the lobby's next message box (titled like the main window) with Return.
    bool AnswerMessageBox() {
        const std::string box = WaitForTitle("lobby", 2);
        return !box.empty() && xdotool_.Run({"windowfocus", "--sync", box}).exitCode == 0 &&
               xdotool_.Run({"key", "Return"}).exitCode == 0;
    }

    // Runs an item of the Tool menu by its access key.
    void ToolCommand(const std::string& window, const std::string& key) {
        xdotool_.Run({"windowfocus", "--sync", window});
        xdotool_.Run({"key", "alt+t"});
        xdotool_.Run({"key", key});
    }

    // The names of the visible windows, for a failure's message.
    std::string WindowNames() const {
        std::string names;
        const std::string ids = xdotool_.Run({"search", "--onlyvisible", "--name", "."}).output;
        for (size_t at = 0; at < ids.size();) {
            const size_t end = ids.find('\n', at);
            const std::string id = ids.substr(at, end - at);
            names += '[';
            names += xdotool_.Run({"getwindowname", id}).output;
            names += ']';
            at = end == std::string::npos ? ids.size() : end + 1;
        }
        return names;
    }

    std::string MainWindow() {
        const std::string window = WaitForTitle("lobby");
        EXPECT_FALSE(window.empty()) << "the lobby window did not show";
        return window;
    }

    // Sends the lobby after a login and waits for its window and the other member's line in the
    // chat log: the window, or "" when either did not come.
    std::string EnterLobby() {
        SendLobby();
        const std::string window = MainWindow();
        if (window.empty()) {
            return {};
        }
        const bool chatShown = WaitUntil([&] { return LogHolds(u"[はるか] 対戦しませんか？"); });
        EXPECT_TRUE(chatShown) << "the chat line did not reach the log";
        return chatShown ? window : std::string();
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

    // The status texts of the "change" messages the server receives within `span`; the other
    // messages are passed over.
    std::vector<std::u16string> StatusesWithin(std::chrono::milliseconds span) {
        std::vector<std::u16string> statuses;
        const auto end = std::chrono::steady_clock::now() + span;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            const auto message = server_.Next(left);
            if (!message) {
                break;
            }
            if (message->front() == u"change" && message->size() >= 5) {
                statuses.push_back((*message)[4]);
            }
        }
        return statuses;
    }
    // The status text of the next "change" the server receives; empty when none comes.
    std::optional<std::u16string> NextStatus() {
        const auto change = server_.NextOf(u"change");
        if (!change || change->size() < 5) {
            return std::nullopt;
        }
        return (*change)[4];
    }

    // The lobby's visible windows other than its main window `window`: its tray icon while it hides.
    std::vector<std::string> OtherVisibleWindows(const std::string& window) const {
        std::vector<std::string> found;
        const std::string ids =
            xdotool_.Run({"search", "--onlyvisible", "--pid", std::to_string(lobby_->Pid())}).output;
        for (size_t at = 0; at < ids.size();) {
            const size_t end = ids.find('\n', at);
            const std::string id = ids.substr(at, end - at);
            if (!id.empty() && id != window) {
                found.push_back(id);
            }
            at = end == std::string::npos ? ids.size() : end + 1;
        }
        return found;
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
    const std::string window = EnterLobby();
    ASSERT_FALSE(window.empty());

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

namespace {

TEST_F(LobbyProgram, HostsAGameThatReportsItsRoundAndRefusesABadAddress) {
    WriteSettings();
    StartLobby("lobby-game");
    ASSERT_EQ(LogIn().size(), 9u);
    const std::string window = EnterLobby();
    ASSERT_FALSE(window.empty());

    // Host through the Tool menu, confirmed in its question.
    ToolCommand(window, "h");
    ASSERT_TRUE(AnswerMessageBox()) << WindowNames();
    const auto host = server_.NextOf(u"host");
    ASSERT_TRUE(host);
    EXPECT_EQ(*host, (LobbyTestServer::Message{u"host", u"ロビー"}));
    server_.Send({u"host", u"あき"});
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(game_ / "started.txt"); }));
    const std::string arguments = TempDir::ReadFile(game_ / "arguments.txt");
    EXPECT_EQ(arguments.substr(0, 7), "/lobby\n");
    EXPECT_EQ(arguments.substr(arguments.size() - 6), "/host\n");
    EXPECT_GT(std::atoi(arguments.c_str() + 7), 0) << "the lobby's id: " << arguments;
    EXPECT_EQ(TempDir::ReadFile(game_ / "started.txt"), "sent");
    // The server sees the round start, then, once the game ended, its end and the fresh status.
    std::vector<std::u16string> order;
    const auto take = [&](size_t count) {
        while (order.size() < count) {
            const auto message = server_.Next();
            if (!message) {
                return;
            }
            if (message->front() == u"gamestart" || message->front() == u"gameover" ||
                message->front() == u"change") {
                order.push_back(message->front());
            }
        }
    };
    take(1);
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-hosting.png", window));
    std::ofstream(game_ / "quit").put('\n');
    take(3);
    EXPECT_EQ(order, (std::vector<std::u16string>{u"gamestart", u"gameover", u"change"}));

    // Join はるか's game: the member view takes the focus from the say box (Shift+F6), End selects
    // the last row, はるか; the server answers with an address that is no plain network address.
    // The lobby takes the focus back when the game it started ends, which a busy machine can
    // deliver after these keys: they are given again (a menu left open closed first) until the
    // question shows.
    std::filesystem::remove(game_ / "arguments.txt");
    std::filesystem::remove(game_ / "started.txt");
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
        xdotool_.Run({"windowfocus", "--sync", window});
        if (attempt > 0) {
            xdotool_.Run({"key", "Escape"});
        }
        xdotool_.Run({"key", "shift+F6"});
        xdotool_.Run({"key", "End"});
        ToolCommand(window, "c");
        asked = !WaitForTitle("lobby", 2, std::chrono::seconds(5)).empty();
    }
    ASSERT_TRUE(asked) << WindowNames();
    ASSERT_TRUE(AnswerMessageBox()) << WindowNames();
    const auto connect = server_.NextOf(u"connect");
    ASSERT_TRUE(connect);
    EXPECT_EQ(*connect, (LobbyTestServer::Message{u"connect", u"はるか", u"ロビー"}));
    server_.Send({u"connect", u"あき", u"はるか", u"-oProxyCommand=touch pwned"});
    EXPECT_TRUE(WaitForTitle("lobby", 2).size() > 0) << "the user is told";
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-refused.png"));
    ASSERT_TRUE(AnswerMessageBox());
    EXPECT_TRUE(server_.NextOf(u"gameover"));
    EXPECT_FALSE(std::filesystem::exists(game_ / "arguments.txt")) << "nothing started";

    EXPECT_EQ(Exit(window), 0);
}

} // namespace

namespace {

// The hidden lobby always has a way back. On a desktop without a notification area (no tray host
// runs on this display), Hide is refused until the hot key is on; then Tool > Hide hides the window
// and sends the hiding status once, nothing brings it back by itself, and the hot key restores it
// with the saved status. Closed while hidden, the program ends as it would when shown.
TEST_F(LobbyProgram, WithoutANotificationAreaTheHotKeyBringsTheHiddenWindowBack) {
    WriteSettings();
    StartLobby("lobby-hide-hot-key");
    ASSERT_EQ(LogIn().size(), 9u);
    const std::string window = EnterLobby();
    ASSERT_FALSE(window.empty());

    // No tray and no hot key: the Tool menu's Hide is greyed and its key does nothing.
    ToolCommand(window, "e");
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-hide-greyed.png"));
    xdotool_.Run({"key", "Escape"});
    EXPECT_EQ(StatusesWithin(std::chrono::milliseconds(500)), std::vector<std::u16string>{});
    EXPECT_TRUE(display_.Viewable(window));

    // The hot key is switched on in the Customize sheet (Ctrl+Alt+B, the settings' default key).
    ToolCommand(window, "u");
    const std::string sheet = WaitForTitle("カスタマイズ");
    ASSERT_FALSE(sheet.empty()) << WindowNames();
    xdotool_.Run({"windowfocus", "--sync", sheet});
    xdotool_.Run({"key", "alt+h"});
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-customize-general.png", sheet));
    xdotool_.Run({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return Titled("カスタマイズ").empty(); }));

    // A status of the user's own, which hide mode saves and gives back.
    ToolCommand(window, "p");
    const std::string option = WaitForTitle("オプション");
    ASSERT_FALSE(option.empty()) << WindowNames();
    xdotool_.Run({"windowfocus", "--sync", option});
    xdotool_.Run({"key", "alt+s", "ctrl+a"});
    xdotool_.Run({"type", "--delay", "30", "brb"});
    xdotool_.Run({"key", "Return"});
    EXPECT_EQ(NextStatus(), u"brb");

    // Tool > Hide.
    ToolCommand(window, "e");
    EXPECT_EQ(NextStatus(), u"緊急待避中");
    EXPECT_TRUE(WaitUntil([&] { return !display_.Viewable(window); }));
    EXPECT_EQ(StatusesWithin(std::chrono::seconds(3)), std::vector<std::u16string>{})
        << "hide mode ended by itself";
    EXPECT_FALSE(display_.Viewable(window));
    EXPECT_EQ(OtherVisibleWindows(window), std::vector<std::string>{}) << "no tray icon without a tray";

    // The hot key brings the window back with the saved status.
    ASSERT_EQ(xdotool_.Run({"key", "ctrl+alt+b"}).exitCode, 0);
    EXPECT_EQ(NextStatus(), u"brb");
    EXPECT_TRUE(WaitUntil([&] { return display_.Viewable(window); }));
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-hide-restored.png", window));

    // Hidden by the hot key, then closed as a window manager closes a window.
    ASSERT_EQ(xdotool_.Run({"key", "ctrl+alt+b"}).exitCode, 0);
    EXPECT_EQ(NextStatus(), u"緊急待避中");
    ASSERT_TRUE(WaitUntil([&] { return !display_.Viewable(window); }));
    ASSERT_TRUE(display_.RequestClose(window));
    EXPECT_EQ(lobby_->WaitForExit(std::chrono::seconds(30)), 0);
    EXPECT_TRUE(server_.NextOf(u"bye"));
    EXPECT_TRUE(LogHolds(u"あきがロビーから退席しました\r\n")) << "the closing line";
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(game_.Path());
    const auto config = OpenApplicationConfig(u"Lobby");
    config->SetSection(u"Settings");
    const bool hotKeyKept = config->GetBool(u"UseBossKey", false);
    std::filesystem::current_path(old);
    EXPECT_TRUE(hotKeyKept) << "the settings were written at the end";
}

// With a tray host on the display, Tool > Hide leaves the lobby's icon in the tray; neither time
// nor the hot key brings the window back, and the icon's Restore does, with the saved status.
TEST_F(LobbyProgram, WithATrayTheIconStaysUntilRestore) {
    auto tray =
        display_.Start({"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                        "--width", "64", "--heighttype", "pixel", "--height", "32", "--SetDockType", "false"},
                       runtime_.Path().string(), QUELLAN_BINARY_DIR "/xvfb/lobby-tray-trayer.log");
    ASSERT_TRUE(tray->Started()) << tray->Failure();
    const std::string panel = WaitForTitle("panel");
    ASSERT_FALSE(panel.empty()) << "trayer did not show: " << WindowNames();
    WriteSettings({{u"UseBossKey", u"1"}});
    StartLobby("lobby-hide-tray");
    ASSERT_EQ(LogIn().size(), 9u);
    const std::string window = EnterLobby();
    ASSERT_FALSE(window.empty());

    ToolCommand(window, "e");
    EXPECT_EQ(NextStatus(), u"緊急待避中");
    EXPECT_TRUE(WaitUntil([&] { return !display_.Viewable(window); }));
    std::vector<std::string> icons;
    ASSERT_TRUE(WaitUntil([&] { return (icons = OtherVisibleWindows(window)).size() == 1; }))
        << "the tray icon did not show";
    // The hot key hides; it does not restore where the tray icon is the way back.
    ASSERT_EQ(xdotool_.Run({"key", "ctrl+alt+b"}).exitCode, 0);
    EXPECT_EQ(StatusesWithin(std::chrono::seconds(3)), std::vector<std::u16string>{})
        << "hide mode ended by itself";
    EXPECT_FALSE(display_.Viewable(window));
    EXPECT_EQ(OtherVisibleWindows(window), icons) << "the icon left the tray";
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-tray.png", panel));

    // The icon's menu: Restore.
    ASSERT_EQ(xdotool_.Run({"mousemove", "--window", icons[0], "8", "8"}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"click", "3"}).exitCode, 0);
    EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/lobby-tray-menu.png"));
    xdotool_.Run({"key", "r"});
    EXPECT_EQ(NextStatus(), u"");
    EXPECT_TRUE(WaitUntil([&] { return display_.Viewable(window); }));
    EXPECT_TRUE(WaitUntil([&] { return OtherVisibleWindows(window).empty(); })) << "the icon stayed";
    EXPECT_EQ(StatusesWithin(std::chrono::milliseconds(500)), std::vector<std::u16string>{});

    EXPECT_EQ(Exit(window), 0);
}

} // namespace
