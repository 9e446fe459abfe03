// The lobby window's commands against the test lobby server: the join rule, hosting and joining
// with the game started from the lobby's folder (a stand-in that records its arguments and sends
// the round-start notice), the address check, and hide mode.
#include "lobby/FrameCommands.h"
#include "lobby/ConfigDialog.h"
#include "lobby/GameLauncher.h"
#include "lobby/LoadResourceText.h"
#include "lobby/LobbyCommand.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyConnect.h"
#include "lobby/LobbyDoc.h"
#include "lobby/LobbyNotifierQt.h"
#include "lobby/LobbyView.h"
#include "lobby/MainFrm.h"
#include "lobby/MemberView.h"
#include "lobby/SayBar.h"
#include "tests/lobby/LobbyTestServer.h"
#include "tests/lobby/LobbyTestSupport.h"
#include "tests/lobby/TestFrame.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WhenShown.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include <filesystem>
#include <fstream>

namespace {

// Runs the event loop while it waits, so that the queued notices reach the window.
bool Pump(const std::function<bool()>& condition) {
    // Events are processed before each check of the condition, so a notice that is already queued
    // counts at once. The callers take false to mean that the condition did not come true in time.
    return WaitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

// Answers the next message box with `button` once it shows.
void AnswerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    // Must be called before the step that opens the box, because a modal box holds up its caller.
    // `text` is written later, when the box shows, so it has to live until then.
    WhenShown<QMessageBox>([button, text](QMessageBox& box) {
        // The text is read before the click, which closes the box.
        if (text != nullptr) {
            *text = box.text();
        }
        box.button(button)->click();
    });
}

// The window logged in as "aki" to the test server, in the room "Lobby", with the stand-in game
// under the game's name in its own folder.
class Commands : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the notifier can refer to the window
    // and the connection can be given the notifier.
    Commands() {
        notifier_ = std::make_unique<LobbyNotifierQt>(*frame_);
        connection_->SetNotifier(notifier_.get());
        std::filesystem::copy_file(FAKE_QUELLAN_PATH, game_ / "Quellan");
        frame_->Commands().SetGameFolder(game_.Path().u16string() + u"/");
    }
    ~Commands() override {
        // A game still running polls for this file every 20 ms. Without it the process would go on
        // for up to two minutes after the test.
        std::ofstream(game_ / "quit").put('\n');
        // frame_ refers to the window held by window_, so this destroys the window now, ahead of
        // the LobbyConfig instance and of the notifier, which goes with the members.
        frame_.reset();
        LobbyConfig::DeleteInstance();
    }

    // Plays the server's side of a login: it waits for the client's "join", then announces the
    // room and puts the user in it. The login counts as done once the connection names "Lobby" as
    // its current room.
    void LogIn() {
        connection_->SetHandle(u"aki");
        connection_->SetServer(server_.Entry());
        connection_->Login();
        ASSERT_TRUE(server_.NextOf(u"join"));
        server_.Send({u"room", u"1", u"1", u"Lobby", u"OFF", u"0"});
        server_.Send({u"joinroom", u"Lobby", u"aki"});
        ASSERT_TRUE(Pump([&] { return connection_->GetCurrentRoom() == u"Lobby"; }));
    }

    // The member list: the user, a host "haru", and `connecting` members joining haru's game.
    void SendMembers(int connecting, bool hostPlaying = false) {
        // The third field is the number of members, and nine fields follow for each of them. With
        // two guests that makes 3 + 4 * 9 = 39 fields.
        LobbyTestServer::Message list{u"member", u"9", IntText(2 + connecting)};
        const auto add = [&](std::u16string handle, std::u16string host, std::u16string connect,
                             std::u16string start, std::u16string connectedHost) {
            for (const std::u16string& field :
                 {std::u16string(u"2, 2, 0, 1"), handle, host, connect, start, std::u16string(u"0"),
                  std::u16string(), connectedHost, std::u16string(u"Lv 1(Qwerty) ")}) {
                list.push_back(field);
            }
        };
        add(u"aki", u"", u"", u"", u"");
        add(u"haru", u"host", u"", hostPlaying ? u"start" : u"", u"");
        for (int i = 0; i < connecting; ++i) {
            add(u"guest" + IntText(i), u"", u"connect", hostPlaying ? u"start" : u"", u"haru");
        }
        // The wait looks at the number of members alone. To be sure that a new list has arrived,
        // consecutive calls need different values of `connecting`, even if `hostPlaying` changes
        // too.
        const size_t members = static_cast<size_t>(2 + connecting);
        server_.Send(list);
        ASSERT_TRUE(Pump([&] { return connection_->CopyMembers().size() == members; }));
    }

    // The next message `command` from the lobby, running the event loop meanwhile: for what the
    // window sends from a queued notice.
    std::optional<LobbyTestServer::Message> PumpFor(const std::u16string& command) {
        // Stays empty if the message does not come in time, which the caller has to check.
        std::optional<LobbyTestServer::Message> found;
        Pump([&] {
            // Takes what has already arrived without waiting, so that the event loop gets its turn
            // between looks. Messages with another command are dropped and cannot be waited for
            // afterwards.
            while (auto message = server_.Next(std::chrono::milliseconds(0))) {
                if (message->front() == command) {
                    found = std::move(message);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Brings "haru" into the user's room and selects it in the member view.
    void SelectHaru() {
        // The room keeps "haru" once she has joined, so later calls skip this part and just select
        // her again. Index 0 is the single room that LogIn announced.
        if (connection_->CopyRooms()[0].handles.size() < 2) {
            server_.Send({u"joinroom", u"Lobby", u"haru"});
            ASSERT_TRUE(Pump([&] { return connection_->CopyRooms()[0].handles.size() == 2; }));
            // Refreshes the member view from the room's handles, which the wait below then sees as
            // two entries.
            frame_->OnUpdateMember();
        }
        ASSERT_TRUE(Pump([&] { return frame_->MemberView().topLevelItemCount() == 2; }));
        for (int i = 0; i < frame_->MemberView().topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = frame_->MemberView().topLevelItem(i);
            // Sets the flag on both entries, so a selection left on the user's own entry is
            // cleared as well.
            item->setSelected(item->text(0) == QStringLiteral("haru"));
        }
    }

    static std::u16string IntText(int n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    }

    std::string Recorded(const char* name) const { return TempDir::ReadFile(game_ / name); }

    // The order of the members matters. connection_ and frame_ are taken from window_, which has
    // to come before them. Destruction runs backwards, so the game folder outlasts the window and
    // the server.
    TempDir game_;
    LobbyTestServer server_;
    TestFrame window_;
    LobbyConnect* connection_ = window_.connection;
    std::unique_ptr<CMainFrame>& frame_ = window_.frame;
    std::unique_ptr<LobbyNotifierQt> notifier_;
};

// The host's game holds four: with two members joining, 2 + 1 = 3 still leaves the user a place,
// and with three, 3 + 1 = 4 does not. A game already running refuses the user even when nobody
// else is joining.
TEST_F(Commands, ConnectNeedsAHostWithRoomLeftForTheUser) {
    LogIn();
    const struct {
        int connecting;
        bool hostPlaying;
        bool enabled;
    } cases[] = {
        {0, false, true},  {1, false, true}, {2, false, true}, // 2 + 1 < 4
        {3, false, false},                                     // the game is full
        {0, true, false},                                      // the host's game runs
    };
    for (const auto& c : cases) {
        SendMembers(c.connecting, c.hostPlaying);
        EXPECT_EQ(frame_->Commands().CanConnectTo(u"haru"), c.enabled)
            << c.connecting << " connecting, playing " << c.hostPlaying;
    }
    EXPECT_FALSE(frame_->Commands().CanConnectTo(u"aki")) << "the user's own entry";
    EXPECT_FALSE(frame_->Commands().CanConnectTo(u"guest0")) << "a member who does not host";
    EXPECT_FALSE(frame_->Commands().CanConnectTo(u"nobody"));
}

TEST_F(Commands, HostStartsTheGameFromTheLobbysFolderAndReportsItsRoundAndEnd) {
    LogIn();
    SendMembers(0);
    // Arranged before Run because the command shows a message box before its request goes out.
    AnswerMessageBox(QMessageBox::Ok);
    frame_->Commands().Run(kCommandHost);
    const auto host = server_.NextOf(u"host");
    ASSERT_TRUE(host);
    EXPECT_EQ(*host, (LobbyTestServer::Message{u"host", u"Lobby"}));

    // The server's reply naming the user is what starts the game; the command by itself just sends
    // the request.
    server_.Send({u"host", u"aki"});
    ASSERT_TRUE(Pump([&] { return std::filesystem::exists(game_ / "started.txt"); }));
    const int id = frame_->Commands().Launcher().LobbyId();
    EXPECT_GT(id, 0);
    EXPECT_EQ(Recorded("arguments.txt"), "/lobby\n" + std::to_string(id) + "\n/host\n");
    EXPECT_EQ(Recorded("started.txt"), "sent");
    // The process is already running here, but IsPlaying follows from its notice, which has to
    // pass through the event loop first.
    ASSERT_TRUE(Pump([&] { return frame_->Commands().IsPlaying(); }));
    EXPECT_FALSE(frame_->Commands().IsEnabled(kCommandHost)) << "no second game while one runs";

    // A second "host" from the server while the game runs starts nothing.
    server_.Send({u"host", u"aki"});
    const auto start = PumpFor(u"gamestart");
    ASSERT_TRUE(start);
    // The room's name goes with the message, as it does for "host" and "gameover".
    EXPECT_EQ(*start, (LobbyTestServer::Message{u"gamestart", u"Lobby"}));

    std::ofstream(game_ / "quit").put('\n');
    const auto over = server_.NextOf(u"gameover");
    ASSERT_TRUE(over);
    EXPECT_EQ(*over, (LobbyTestServer::Message{u"gameover", u"Lobby"}));
    EXPECT_TRUE(server_.NextOf(u"change"));
    EXPECT_TRUE(Pump([&] { return !frame_->Commands().IsPlaying(); }));
    EXPECT_TRUE(frame_->Commands().IsEnabled(kCommandHost));
}

// The refused addresses come first on purpose: their check that arguments.txt does not exist holds
// just as long as no earlier case has started the game. A new refused case belongs above the
// accepted one.
TEST_F(Commands, JoiningPassesTheHostsAddressAsOneArgumentAndRefusesOthers) {
    LogIn();
    SendMembers(0);
    const struct {
        std::u16string address;
        bool started;
    } cases[] = {
        {u"-oProxyCommand=touch x", false},
        {u"host.example /host", false},
        {u"192.0.2.7:2302", true},
    };
    for (const auto& c : cases) {
        SelectHaru();
        AnswerMessageBox(QMessageBox::Ok);
        frame_->Commands().Run(kCommandConnect);
        ASSERT_TRUE(server_.NextOf(u"connect"));
        QString shown;
        if (!c.started) {
            // The box that came with the command has been answered by now. This answers a second
            // one, which reports the refused address, and has to be in place before the reply is
            // sent.
            AnswerMessageBox(QMessageBox::Ok, &shown);
        }
        server_.Send({u"connect", u"aki", u"haru", c.address});
        if (c.started) {
            ASSERT_TRUE(Pump([&] { return std::filesystem::exists(game_ / "started.txt"); }));
            // The address must come out as one line of its own, right after /connect, with its
            // port still attached.
            EXPECT_EQ(Recorded("arguments.txt"), "/lobby\n" +
                                                     std::to_string(frame_->Commands().Launcher().LobbyId()) +
                                                     "\n/connect\n192.0.2.7:2302\n");
        } else {
            // `shown` is filled when the box is answered. Waiting for it here also keeps the
            // variable alive until then, since it ends with this pass of the loop.
            ASSERT_TRUE(Pump([&] { return !shown.isEmpty(); })) << "the user is told";
            EXPECT_TRUE(server_.NextOf(u"gameover")) << "the server no longer counts the user as joining";
            EXPECT_FALSE(std::filesystem::exists(game_ / "arguments.txt")) << "nothing started";
        }
    }
}

// The server sends both replies that would start a game, though the user has asked for neither.
TEST_F(Commands, TheGameStartsOnlyAfterTheUsersOwnRequest) {
    LogIn();
    SendMembers(0);
    server_.Send({u"host", u"aki"});
    server_.Send({u"connect", u"aki", u"haru", u"192.0.2.7"});
    server_.Send({u"send", u"haru", u"after"});
    // The messages arrive in order, so once the "connect" reply has marked the user as connecting,
    // the "host" before it has been handled as well.
    ASSERT_TRUE(Pump([&] { return connection_->CopyMembers()[0].connecting; }));
    // One more pass lets notices that are still queued reach the window, so that the checks below
    // do not pass merely because they came too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame_->Commands().IsPlaying());
    EXPECT_FALSE(std::filesystem::exists(game_ / "arguments.txt"));
}

TEST_F(Commands, SaySendsEveryLineThatIsNotEmptyAndShowsItInTheUsersColour) {
    QPlainTextEdit& say = frame_->SayBar().Edit();
    say.setPlainText(QStringLiteral("x"));
    EXPECT_FALSE(frame_->Commands().IsEnabled(kCommandSay)) << "logged out";
    LogIn();
    connection_->SetColour(0x0000FF); // red, as 0x00BBGGRR
    say.clear();
    EXPECT_FALSE(frame_->Commands().IsEnabled(kCommandSay)) << "an empty box";

    // Three lines with an empty one in the middle: two messages go out, "a" and "b", in that
    // order.
    say.setPlainText(QStringLiteral("a\n\nb"));
    frame_->Commands().Run(kCommandSay);
    EXPECT_EQ(server_.NextOf(u"send"), (LobbyTestServer::Message{u"send", u"a", u"Lobby"}));
    EXPECT_EQ(server_.NextOf(u"send"), (LobbyTestServer::Message{u"send", u"b", u"Lobby"}));
    // The room's own notice of the user's arrival may come before them when the machine is slow.
    const QString chat = frame_->ChatView().document()->toPlainText();
    EXPECT_TRUE(chat.endsWith(QStringLiteral("[aki] a\n[aki] b\n"))) << chat.toStdString();
    const QTextBlock said = frame_->ChatView().document()->find(QStringLiteral("[aki] a")).block();
    ASSERT_TRUE(said.isValid());
    // The colour number holds red in its lowest byte, so 0x0000FF has to appear as QColor(255, 0,
    // 0).
    EXPECT_EQ(said.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(say.toPlainText().isEmpty());

    // Line breaks alone enable Say, which sends nothing and empties the box.
    say.setPlainText(QStringLiteral("\n\n"));
    EXPECT_TRUE(frame_->Commands().IsEnabled(kCommandSay));
    frame_->Commands().Run(kCommandSay);
    EXPECT_TRUE(say.toPlainText().isEmpty());

    // Shift+Enter starts a new line; Enter says the text; Enter in an empty box does nothing.
    say.setPlainText(QStringLiteral("c"));
    say.moveCursor(QTextCursor::End);
    QKeyEvent shiftEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&say, &shiftEnter);
    EXPECT_EQ(say.toPlainText(), QStringLiteral("c\n"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The first Enter says "c" and empties the box, so the second, the same event sent again,
    // meets an empty one.
    QCoreApplication::sendEvent(&say, &enter);
    QCoreApplication::sendEvent(&say, &enter);
    EXPECT_TRUE(say.toPlainText().isEmpty()) << "no line break from the second Enter";
    frame_->Commands().Run(kCommandLogout);
    // Next takes the very next message and passes over nothing. That it is "c" proves that neither
    // the box of line breaks nor the second Enter sent anything.
    const auto next = server_.Next();
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, (LobbyTestServer::Message{u"send", u"c", u"Lobby"})) << "only c was sent";
    EXPECT_TRUE(server_.NextOf(u"bye"));
}

// The statuses the server was sent from now until `quiet` passes without one; the other messages
// are passed over.
std::vector<std::u16string> StatusesSent(LobbyTestServer& server, std::chrono::milliseconds quiet) {
    // The quiet time starts anew after each message, so the call lasts at least `quiet`, and
    // longer while messages keep coming. An empty result means that no status was sent in that
    // time.
    std::vector<std::u16string> statuses;
    while (const auto message = server.Next(quiet)) {
        // The status is the fifth field, at index 4. The size is checked first so that a shorter
        // message is passed over.
        if (message->front() == u"change" && message->size() >= 5) {
            statuses.push_back((*message)[4]);
        }
    }
    return statuses;
}

// Hiding replaces the status with resource text 155 and remembers "busy". The test then tries the
// events that must not end hide mode, and checks that Restore sends "busy" exactly once.
TEST_F(Commands, HideLastsUntilRestoreWhichSendsTheSavedStatusBack) {
    // Replaces the real check for a notification area, so that Hide is available whatever the
    // desktop running the test offers.
    frame_->Commands().SetTrayProbe([] { return true; });
    frame_->Commands().Run(kCommandHide);
    EXPECT_FALSE(frame_->IsHidden()) << "nothing while logged out";
    LogIn();
    connection_->SetStatus(u"busy");
    frame_->show();
    frame_->Commands().Run(kCommandHide);
    EXPECT_TRUE(frame_->IsHidden());
    EXPECT_FALSE(frame_->isVisible());
    // Takes the "change" sent for hiding, so that StatusesSent below starts after it and would
    // report just what followed.
    const auto hiding = server_.NextOf(u"change");
    ASSERT_TRUE(hiding);
    ASSERT_GE(hiding->size(), 5u);
    EXPECT_EQ((*hiding)[4], LoadResourceText(155));

    // The activation a closing menu hands back to the window is no restore; nor is the hot key
    // where the tray icon is the way back.
    QApplication::setActiveWindow(frame_.get());
    QCoreApplication::processEvents();
    frame_->Commands().OnHotKey();
    EXPECT_TRUE(frame_->IsHidden());
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_EQ(StatusesSent(server_, std::chrono::milliseconds(300)), std::vector<std::u16string>{})
        << "hide mode ended by itself";

    // Restore ends hide mode at once, with no activation to wait for.
    frame_->Commands().Run(kCommandRestore);
    EXPECT_FALSE(frame_->IsHidden());
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(StatusesSent(server_, std::chrono::milliseconds(300)), std::vector<std::u16string>{u"busy"});
    frame_->Commands().Run(kCommandRestore);
    EXPECT_EQ(StatusesSent(server_, std::chrono::milliseconds(300)), std::vector<std::u16string>{})
        << "a second Restore sends nothing";
}

TEST_F(Commands, HideNeedsAWayBackWhichANotificationAreaGives) {
    LogIn();
    bool tray = false;
    // Captures `tray` by reference, so each assignment in the loop changes what the probe answers
    // the next time it is asked.
    frame_->Commands().SetTrayProbe([&] { return tray; });
    const struct {
        bool tray;
        bool enabled;
    } cases[] = {{false, false}, {true, true}, {false, false}}; // no hot key offscreen
    for (const auto& c : cases) {
        tray = c.tray;
        // The action's enabled state is stored in the action, so it has to be refreshed after the
        // probe's answer changes. IsEnabled and the action must then agree.
        frame_->Commands().UpdateAll();
        EXPECT_EQ(frame_->Commands().IsEnabled(kCommandHide), c.enabled) << "tray " << c.tray;
        EXPECT_EQ(frame_->Commands().Action(kCommandHide)->isEnabled(), c.enabled) << "tray " << c.tray;
    }
    frame_->show();
    // The last case left `tray` false, and this part relies on it: Run must refuse a disabled
    // command by itself, not just leave its menu entry grey.
    frame_->Commands().Run(kCommandHide);
    frame_->Commands().OnHotKey();
    EXPECT_FALSE(frame_->IsHidden()) << "a window that could not come back was hidden";
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(StatusesSent(server_, std::chrono::milliseconds(300)), std::vector<std::u16string>{});
}

// Follows the chosen colour to the three places it has to reach: the connection, the message to
// the server and the palette of the say bar's controls.
TEST_F(Commands, TheSayBarTypesInTheColourTheOptionDialogChose) {
    LogIn();
    connection_->SetColour(0x0000FF); // red, as 0x00BBGGRR
    frame_->SayBar().Attach(*connection_);
    // The colour is chosen as the user chooses it: the colour button, then the colour dialog.
    WhenShown<CConfigDialog>([](CConfigDialog& dialog) {
        // The inner answer has to be arranged before the click on 1006, because that click opens
        // the modal colour dialog and returns after it has closed. OK of the outer dialog can be
        // clicked only then.
        WhenShown<QColorDialog>([](QColorDialog& colours) {
            colours.setCurrentColor(QColor(0, 128, 0));
            colours.accept();
        });
        dialog.findChild<QPushButton*>(QStringLiteral("1006"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    frame_->Commands().Run(kCommandOption);
    // QColor(0, 128, 0) has green 128, which sits in the middle byte: 128 * 256 = 32768, or
    // 0x008000. The server gets the same number as decimal text.
    EXPECT_EQ(connection_->GetColour(), 0x008000);
    const auto change = server_.NextOf(u"change");
    ASSERT_TRUE(change);
    EXPECT_EQ((*change)[3], u"32768");
    const QList<QWidget*> controls = frame_->SayBar().findChildren<QWidget*>();
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(controls.isEmpty());
    for (const QWidget* control : controls) {
        const QPalette& palette = control->palette();
        // Three roles are checked because Qt controls draw their text with different ones: edit
        // fields with Text, buttons with ButtonText and labels with WindowText.
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
            EXPECT_EQ(palette.color(QPalette::Active, role), QColor(0, 128, 0))
                << control->objectName().toStdString() << " role " << role;
        }
    }
}

TEST_F(Commands, IgnoreTogglesTheSelectedMemberAndTurnsIgnoringOn) {
    LogIn();
    SendMembers(0);
    // Switched off first, so that the check after the command shows that Ignore itself turned it
    // on.
    connection_->SetIgnoreFlag(false);
    SelectHaru();
    frame_->Commands().Run(kCommandIgnore);
    EXPECT_TRUE(connection_->GetIgnoreFlag());
    EXPECT_EQ(connection_->GetIgnoreList(), std::vector<std::u16string>{u"haru"});
    // Selects "haru" again for the second run of the command, which has to take her off the list
    // that the first one put her on.
    SelectHaru();
    frame_->Commands().Run(kCommandIgnore);
    EXPECT_TRUE(connection_->GetIgnoreList().empty());
}

} // namespace
