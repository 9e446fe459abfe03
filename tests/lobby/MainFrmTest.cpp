// The lobby window without its login: the saved window place, the chat line path with its daily
// log, system lines, the window's attention request, and closing with and without a session.
#include "lobby/MainFrm.h"
#include "common/foundation/DateTime.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyConnect.h"
#include "lobby/LobbyDoc.h"
#include "lobby/LobbyView.h"
#include "tests/lobby/LobbyTestServer.h"
#include "tests/lobby/LobbyTestSupport.h"
#include "tests/lobby/TestFrame.h"
#include "tests/support/Utf16Le.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextBlock>

#include <filesystem>

namespace {

TEST(MainFrm, SavedWindowPlaceIsUsedOnlyWhenUsable) {
    // The rows fix the ranges, ends included: x from 0 to 2048; y, width and height from 0 to
    // 1536. One value outside rejects the whole place, not just itself: x = 2049 also loses its
    // valid width of 750 and gives (200, 200, 700, 500). The width of 700 tells this fallback from
    // the defaults, which have 750.
    const struct {
        int x, y, width, height;
        QRect place;
    } cases[] = {
        {200, 200, 750, 500, QRect(200, 200, 750, 500)},         // the defaults
        {0, 0, 0, 0, QRect(0, 0, 0, 0)},                         // all at their lower ends
        {2048, 1536, 1536, 1536, QRect(2048, 1536, 1536, 1536)}, // all at their upper ends
        {2049, 200, 750, 500, QRect(200, 200, 700, 500)},
        {-1, 200, 750, 500, QRect(200, 200, 700, 500)},
        {200, 1537, 750, 500, QRect(200, 200, 700, 500)},
        {200, 200, 1537, 500, QRect(200, 200, 700, 500)},
        {200, 200, 750, -1, QRect(200, 200, 700, 500)},
    };
    for (const auto& c : cases) {
        LobbyConfig& config = LobbyConfig::GetInstance();
        config.windowX = c.x;
        config.windowY = c.y;
        config.windowWidth = c.width;
        config.windowHeight = c.height;
        EXPECT_EQ(CMainFrame::WindowRect(config), c.place)
            << c.x << " " << c.y << " " << c.width << " " << c.height;
    }
    // Removes the out-of-range values of the last row, which later tests would otherwise find in
    // the singleton.
    LobbyConfig::DeleteInstance();
}

class Frame : public ::testing::Test {
protected:
    // The name is relative and so leads into the temporary folder that TestFrame makes the current
    // one. Month and day are padded to two digits. The closing test takes an empty result to mean
    // that nothing was logged.
    static std::string TodaysLog() {
        DateTime today;
        today.SetNow();
        char name[32];
        std::snprintf(name, sizeof name, "chat/%04d%02d%02d.log", today.year, today.month, today.day);
        return TempDir::ReadFile(name);
    }
    // The whole text with a newline after each line, so one comparison also proves the order of
    // the lines and the absence of others.
    QString ChatText() const { return frame_->ChatView().document()->toPlainText(); }

    // Must stay the first member: the two below are initialised from it, and members are
    // initialised in the order of their declaration.
    TestFrame window_;
    // Not an owner. The window owns the connection, so this pointer must not be used after
    // frame_.reset().
    LobbyConnect* connection_ = window_.connection;
    // A reference to the pointer inside window_, so a reset in a test destroys the real window and
    // the later reset in ~TestFrame finds nothing left to do.
    std::unique_ptr<CMainFrame>& frame_ = window_.frame;
};

TEST_F(Frame, ChatLinesAreLoggedThenShownAndSystemLinesFollowTheirSetting) {
    frame_->AppendChatLine(0x0000FF, u"[あき] こんにちは");
    frame_->OnAddSystemString(0x808080, u"[message] ようこそ");
    // Keeps system lines out of both the view and the log. It is still off when the last chat line
    // is added, which shows that chat lines do not depend on it.
    LobbyConfig::GetInstance().systemMessage = false;
    frame_->OnAddSystemString(0x808080, u"[message] 見えない");
    // Stops only the log: the next line is still shown.
    LobbyConfig::GetInstance().saveLog = false;
    frame_->AppendChatLine(0x0000FF, u"[あき] 記録しない");

    EXPECT_EQ(ChatText(), QStringLiteral("[あき] こんにちは\n[message] ようこそ\n[あき] 記録しない\n"));
    const std::string log = TodaysLog();
    ASSERT_GE(log.size(), 2u);
    // The file opens with the byte order mark of UTF-16 little-endian.
    EXPECT_EQ(log.substr(0, 2), "\xFF\xFE");
    // The search starts at the space before the line, leaving open what the log writes ahead of
    // it. Lines in the log end in CR LF, those in the view in a bare newline.
    EXPECT_NE(log.find(Utf16Le(u" [あき] こんにちは\r\n", false)), std::string::npos);
    EXPECT_NE(log.find(Utf16Le(u" [message] ようこそ\r\n", false)), std::string::npos);
    EXPECT_EQ(log.find(Utf16Le(u"見えない", false)), std::string::npos);
    EXPECT_EQ(log.find(Utf16Le(u"記録しない", false)), std::string::npos);
}

TEST_F(Frame, AlertAsksForAttentionOnceWhileInactiveAndNeverWhileHidden) {
    // A precondition: the request is meant for a window that is not active, so with an active one
    // the last check would not hold.
    ASSERT_FALSE(frame_->isActiveWindow());
    frame_->SetHidden(true);
    frame_->OnAlert(u"[x] hi");
    EXPECT_FALSE(frame_->IsFlashPending());
    frame_->SetHidden(false);
    LobbyConfig::GetInstance().flashWindow = false;
    frame_->OnAlert(u"[x] hi");
    EXPECT_FALSE(frame_->IsFlashPending());
    // The two refusals are checked first, while nothing is pending. The same call with the window
    // not hidden and the setting on then shows that it does raise the request.
    LobbyConfig::GetInstance().flashWindow = true;
    frame_->OnAlert(u"[x] hi");
    EXPECT_TRUE(frame_->IsFlashPending());
}

TEST_F(Frame, ClosingWithoutASessionSendsNothingAndSavesTheSettings) {
    connection_->SetHandle(u"あき");
    connection_->SetColour(0x123456);
    frame_->Keywords() = {u"対戦", u"C:\\"};
    frame_->close();
    // Destroys the window and the connection with it; from here on only the settings and the log
    // may be looked at.
    frame_.reset();
    EXPECT_TRUE(TodaysLog().empty()) << "no closing line";
    LobbyConfig& config = LobbyConfig::GetInstance();
    // Reads the settings back, so that the checks below cover what closing has stored.
    config.Load();
    EXPECT_EQ(config.playerName, u"あき");
    EXPECT_EQ(config.color, 0x123456);
    EXPECT_EQ(config.GetKeywords(), u"対戦\\nC:\\\\");
    LobbyConfig::DeleteInstance();
}

TEST_F(Frame, ClosingInASessionSaysByeAndLogsTheGreyClosingLine) {
    // Fixes the wording of the closing line, and comes before Login as the environment must not
    // change under running threads.
    UserLanguage language("en");
    LobbyTestServer server;
    connection_->SetHandle(u"aki");
    connection_->SetServer(server.Entry());
    connection_->Login();
    // The server answers only after the join request has come in, as in a real login.
    ASSERT_TRUE(server.NextOf(u"join"));
    server.Send({u"room", u"1", u"2", u"Lobby", u"OFF", u"0"});
    server.Send({u"joinroom", u"Lobby", u"aki"});
    // The replies are handled asynchronously. Closing before the room is known would test another
    // case, since the closing line names the room.
    ASSERT_TRUE(
        WaitUntil([&] { return connection_->IsLoggedIn() && connection_->GetCurrentRoom() == u"Lobby"; }));
    frame_->close();
    EXPECT_TRUE(server.NextOf(u"bye"));
    // The window is closed but not destroyed, so its text can still be read.
    EXPECT_EQ(ChatText(), QStringLiteral("aki quits from Lobby.\n"));
    EXPECT_EQ(frame_->ChatView().document()->begin().begin().fragment().charFormat().foreground().color(),
              QColor(128, 128, 128));
    EXPECT_NE(TodaysLog().find(Utf16Le(u" aki quits from Lobby.\r\n", false)), std::string::npos);
}

} // namespace
