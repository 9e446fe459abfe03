// The lobby connection against a lobby server on loopback: the bytes of the login, every server
// message with its lists and notices, the commands, the keep-alive and away logic, broken
// connections, hostile messages, and the ends of a session.
#include "lobby/LobbyConnect.h"
#include "common/foundation/Crypt.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/exec_error.h"
#include "common/version/GameFixedValues.h"
#include "lobby/GameProfileManager.h"
#include "lobby/IdleSourceRozi.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyMessageReader.h"
#include "tests/lobby/LobbyTestServer.h"
#include "tests/lobby/LobbyTestSupport.h"
#include "tests/support/UnansweringListener.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <future>
#include <sstream>

using namespace std::chrono_literals;

namespace {

using Message = LobbyTestServer::Message;

constexpr char kDisconnected[] = "Disconnected from the server.  Please login again.";
constexpr char kLoginFailed[] = "Failed to login to the server.";
constexpr char kNoMember[] = "Failed to find the member.";
constexpr char kNoRoom[] = "Failed to fiind the room.";
// The beginning of a recorded system line, with its colour. It is a character array, so one side
// of each joining has to be a std::string.
constexpr char kSystem[] = "AddSystemString(8421504) ";

// The exceptions carry their text in UTF-16; the comparisons are made in UTF-8.
std::string What(const myexception& failure) {
    return ToUtf8(failure.what());
}

// One logged-in session: a server, a connection with the handle "me" that ignores "troll", and
// the connection's notices. The connection goes first when the session ends.
class Session {
public:
    // Handle, ignore list and server are set before Login because the login uses them at once: the
    // handle goes into the join message and the entry names host and port. The default game
    // "Other" has no profile, so level and version stay empty. Waiting for the join means that the
    // server has the connection before a test sends anything.
    explicit Session(LobbyConnect::Timing timing = {}, const std::u16string& game = u"Other") {
        // The idle source works on the session's own state object, so a test can change the idle
        // time while the connection's thread is asking for it.
        connect = std::make_unique<LobbyConnect>(std::make_unique<FakeIdleSource>(idle), timing);
        connect->SetNotifier(&notices);
        connect->SetHandle(u"me");
        connect->SetIgnoreList({u"troll"});
        connect->SetServer(server.Entry(game));
        connect->Login();
        join = server.NextOf(u"join");
    }

    // Waits until the connection has handled everything the server sent so far: a system line
    // sent last has arrived. The line is taken out of the notices again.
    void Settle() {
        // The counter makes each line unique, so a line left from an earlier call cannot end a
        // later wait. The method works because the connection handles messages in the order they
        // arrive: once this line shows, the earlier ones are done. It cannot be used after a
        // message that ends the receive thread.
        const std::string text = "sync " + std::to_string(++syncs_);
        server.Send({u"system", FromUtf8(text)});
        // A failed ASSERT leaves only this method, not the test that called it, so the test goes
        // on and reports its own differences too.
        ASSERT_TRUE(notices.WaitFor(kSystem + std::string("[message] ") + text)) << text;
        notices.Remove(kSystem + std::string("[message] ") + text);
    }

    // Members are destroyed in reverse order. The connection stands after the server, the notices
    // and the idle state because its threads may use them until it is gone; moving it up would let
    // them outlive what they use.
    LobbyTestServer server;
    RecordingNotifier notices;
    FakeIdleSource::State idle;
    std::optional<Message> join;
    std::unique_ptr<LobbyConnect> connect;

private:
    int syncs_ = 0;
};

// The pieces with `separator` between them.
std::string Joined(const std::vector<std::string>& pieces, const std::string& separator) {
    // Empty pieces keep their separators, so fields stay countable: "a", "" and "b" with "|" give
    // "a||b". An empty list gives an empty text.
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += pieces[i];
    }
    return text;
}

// Members as "handle|flags|colour|status|game information|connected host|game version", flags
// M (is me), H (hosting), C (connecting), P (playing); joined by "; ".
std::string Render(const std::vector<LobbyMember>& members) {
    std::vector<std::string> rows;
    for (const LobbyMember& m : members) {
        // A flag that is not set leaves no gap, so a member who is only playing has "P" and one
        // with none has an empty second field.
        std::string flags;
        flags += m.isMe ? "M" : "";
        flags += m.hosting ? "H" : "";
        flags += m.connecting ? "C" : "";
        flags += m.playing ? "P" : "";
        rows.push_back(Joined({ToUtf8(m.handle), flags, std::to_string(m.colour), ToUtf8(m.status),
                               ToUtf8(m.gameInformation), ToUtf8(m.connectedHost), ToUtf8(m.gameVersion)},
                              "|"));
    }
    return Joined(rows, "; ");
}

// Rooms as "name*(handle,handle)", the star for a password; joined by "; ".
std::string Render(const std::vector<LobbyRoom>& rooms) {
    // The current room at the start has an empty name and so begins straight with its bracket, as
    // in "(me,alice)". Handles keep their order and may repeat.
    std::vector<std::string> rows;
    for (const LobbyRoom& r : rooms) {
        std::vector<std::string> handles;
        for (const std::u16string& h : r.handles) {
            handles.push_back(ToUtf8(h));
        }
        std::string row = ToUtf8(r.name);
        row += r.hasPassword ? "*" : "";
        row += "(";
        row += Joined(handles, ",");
        row += ")";
        rows.push_back(row);
    }
    return Joined(rows, "; ");
}

// The lists every case of the message table starts from.
const Message kMembers = {u"member",     u"9",     u"3",                                               //
                          u"2, 2, 0, 1", u"me",    u"",  u"", u"", u"0",        u"",     u"", u"Lv 1", //
                          u"v1",         u"alice", u"",  u"", u"", u"255",      u"here", u"", u"Lv 3", //
                          u"v1",         u"troll", u"",  u"", u"", u"16711680", u"",     u"", u""};
// The first number counts the rooms. Each room then brings its own number of fields, those fields
// (name and password mark), its number of handles and the handles. So "2", "den", "ON", "1",
// "troll" is one room of two fields holding one handle.
const Message kRooms = {u"room",  u"2", u"2",   u"",   u"OFF", u"2",    u"me",
                        u"alice", u"2", u"den", u"ON", u"1",   u"troll"};
// The starting members in the form Render gives them. A case then spells out only the member its
// message changes and takes the others from here.
const std::string kMe = "me|M|0||Lv 1||2, 2, 0, 1";
const std::string kAlice = "alice||255|here|Lv 3||v1";
const std::string kTroll = "troll||16711680||||v1";
const std::string kBaseMembers = kMe + "; " + kAlice + "; " + kTroll;
const std::string kBaseRooms = "(me,alice); den*(troll)";

// The expected lists are the complete state after the message and not just its change, so a
// message that also touches another member or room fails. The notices are expected in their exact
// order.
struct MessageCase {
    const char* name;
    std::vector<Message> before; // sent after the starting lists, their notices not checked
    Message message;
    std::string members;
    std::string rooms;
    std::vector<std::string> notices;
    bool endsReceiving = false; // the message ends the receive thread
};

// Many messages refresh both lists, with the rooms first; cases that use this constant check that
// order as well.
const std::vector<std::string> kBoth = {"UpdateRoom", "UpdateMember"};

// The rows show the rules. An ignored member still changes the lists but causes no line and no
// alert. The user's own host and connect first notify the window and raise no alert. Lines about
// rooms appear only for the current room, which starts as the one with the empty name and changes
// with the user's own joinroom. A lookup of an unknown member or room that fails shows a message
// and ends the receiving, whereas bye and quitroom with an unknown name only refresh the window.
// Messages with counts that do not fit change nothing.
const MessageCase kMessageCases[] = {
    {"connected", {}, {u"connected"}, kBaseMembers, kBaseRooms, {}},
    {"error", {}, {u"error", u"Bad handle"}, kBaseMembers, kBaseRooms, {"ShowMessage Bad handle"}},
    {"system",
     {},
     {u"system", u"a", u"b"},
     kBaseMembers,
     kBaseRooms,
     {kSystem + std::string("[message] a"), kSystem + std::string("[message] b")}},
    {"join",
     {},
     {u"join", u"v2", u"bob", u"123", u"st", u"gi"},
     kBaseMembers + "; bob||123|st|gi||v2",
     kBaseRooms,
     {}},
    {"join of the user",
     {},
     {u"join", u"v3", u"me", u"1", u"", u""},
     kBaseMembers + "; me|M|1||||v3",
     kBaseRooms,
     {}},
    {"change",
     {},
     {u"change", u"alice", u"alicia", u"5", u"away", u"gi2", u"v2"},
     kMe + "; alicia||5|away|gi2||v2; " + kTroll,
     kBaseRooms,
     kBoth},
    {"change without a game version",
     {},
     {u"change", u"alice", u"alice", u"255", u"here", u"Lv 3"},
     kMe + "; alice||255|here|Lv 3||; " + kTroll,
     kBaseRooms,
     kBoth},
    {"change renaming the user keeps is-me",
     {},
     {u"change", u"me", u"me2", u"0", u"", u"Lv 1", u"v9"},
     "me2|M|0||Lv 1||v9; " + kAlice + "; " + kTroll,
     kBaseRooms,
     kBoth},
    {"change of an unknown member",
     {},
     {u"change", u"ghost", u"g", u"0", u"", u""},
     kBaseMembers,
     kBaseRooms,
     {"ShowMessage " + std::string(kNoMember)},
     true},
    {"member with extra fields",
     {},
     {u"member", u"10", u"1", u"v", u"zed", u"host", u"connect", u"start", u"7", u"s", u"me", u"g", u"extra"},
     "zed|HCP|7|s|g|me|v",
     kBaseRooms,
     kBoth},
    {"member with no members", {}, {u"member", u"9", u"0"}, "", kBaseRooms, kBoth},
    {"bye", {}, {u"bye", u"alice", u"x"}, kMe + "; " + kTroll, kBaseRooms, kBoth},
    {"bye of an unknown member", {}, {u"bye", u"ghost"}, kBaseMembers, kBaseRooms, kBoth},
    {"send",
     {},
     {u"send", u"alice", u"hi"},
     kBaseMembers,
     kBaseRooms,
     {"AddString(255) [alice] hi", "Alert hi"}},
    {"send by the user", {}, {u"send", u"me", u"hi"}, kBaseMembers, kBaseRooms, {}},
    {"send by an ignored member", {}, {u"send", u"troll", u"hi"}, kBaseMembers, kBaseRooms, {}},
    {"send by an unknown member", {}, {u"send", u"ghost", u"hi"}, kBaseMembers, kBaseRooms, {}},
    {"host",
     {},
     {u"host", u"alice"},
     kMe + "; alice|H|255|here|Lv 3||v1; " + kTroll,
     kBaseRooms,
     {kSystem + std::string("alice created a session."), "Alert alice created a session.", "UpdateMember"}},
    {"host by the user",
     {},
     {u"host", u"me"},
     "me|MH|0||Lv 1||2, 2, 0, 1; " + kAlice + "; " + kTroll,
     kBaseRooms,
     {"Host", kSystem + std::string("me created a session."), "UpdateMember"}},
    {"host by an ignored member",
     {},
     {u"host", u"troll"},
     kMe + "; " + kAlice + "; troll|H|16711680||||v1",
     kBaseRooms,
     {"UpdateMember"}},
    {"host by an unknown member",
     {},
     {u"host", u"ghost"},
     kBaseMembers,
     kBaseRooms,
     {kSystem + std::string("ghost created a session."), "Alert ghost created a session.",
      "ShowMessage " + std::string(kNoMember)},
     true},
    {"connect",
     {},
     {u"connect", u"alice", u"me", u"198.51.100.4"},
     kMe + "; alice|C|255|here|Lv 3|me|v1; " + kTroll,
     kBaseRooms,
     {kSystem + std::string("alice connected to the seccion \"me\"."),
      "Alert alice connected to the seccion \"me\".", "UpdateMember"}},
    {"connect by the user",
     {},
     {u"connect", u"me", u"alice", u"192.0.2.7"},
     "me|MC|0||Lv 1|alice|2, 2, 0, 1; " + kAlice + "; " + kTroll,
     kBaseRooms,
     {"Connect 192.0.2.7", kSystem + std::string("me connected to the seccion \"alice\"."), "UpdateMember"}},
    {"gamestart",
     {},
     {u"gamestart", u"alice"},
     kMe + "; alice|P|255|here|Lv 3||v1; " + kTroll,
     kBaseRooms,
     kBoth},
    {"gameover clears the match state",
     {{u"member", u"9", u"1", u"v1", u"alice", u"host", u"connect", u"start", u"255", u"here", u"me",
       u"Lv 3"}},
     {u"gameover", u"alice"},
     kAlice,
     kBaseRooms,
     kBoth},
    {"createroom with a password",
     {},
     {u"createroom", u"new", u"ON"},
     kBaseMembers,
     kBaseRooms + "; new*()",
     {"UpdateRoom"}},
    {"createroom without",
     {},
     {u"createroom", u"open", u"on"},
     kBaseMembers,
     kBaseRooms + "; open()",
     {"UpdateRoom"}},
    {"destroyroom", {}, {u"destroyroom", u"den"}, kBaseMembers, "(me,alice)", {"UpdateRoom"}},
    {"joinroom of the current room",
     {},
     {u"joinroom", u"", u"alice"},
     kBaseMembers,
     "(me,alice,alice); den*(troll)",
     {kSystem + std::string("alice joined."), "Alert alice joined.", "UpdateRoom", "UpdateMember"}},
    {"joinroom of the user changes the current room",
     {},
     {u"joinroom", u"den", u"me"},
     kBaseMembers,
     "(me,alice); den*(troll,me)",
     {kSystem + std::string("me joined to den ."), "UpdateRoom", "UpdateMember"}},
    {"joinroom after the user's",
     {{u"joinroom", u"den", u"me"}},
     {u"joinroom", u"den", u"alice"},
     kBaseMembers,
     "(me,alice); den*(troll,me,alice)",
     {kSystem + std::string("alice joined to den ."), "Alert alice joined to den .", "UpdateRoom",
      "UpdateMember"}},
    {"joinroom of another room",
     {},
     {u"joinroom", u"den", u"alice"},
     kBaseMembers,
     "(me,alice); den*(troll,alice)",
     kBoth},
    {"joinroom of an ignored member",
     {},
     {u"joinroom", u"", u"troll"},
     kBaseMembers,
     "(me,alice,troll); den*(troll)",
     kBoth},
    {"joinroom of an unknown room",
     {},
     {u"joinroom", u"nowhere", u"alice"},
     kBaseMembers,
     kBaseRooms,
     {"ShowMessage " + std::string(kNoRoom)},
     true},
    {"quitroom of the current room",
     {},
     {u"quitroom", u"", u"alice"},
     kBaseMembers,
     "(me); den*(troll)",
     {kSystem + std::string("alice quits from ."), "UpdateRoom"}},
    {"quitroom of another room",
     {},
     {u"quitroom", u"den", u"troll"},
     kBaseMembers,
     "(me,alice); den*()",
     {"UpdateRoom"}},
    {"quitroom by the user",
     {},
     {u"quitroom", u"", u"me"},
     kBaseMembers,
     "(alice); den*(troll)",
     {kSystem + std::string("me quits from ."), "UpdateRoom", "UpdateMember"}},
    {"quitroom of an unknown room",
     {},
     {u"quitroom", u"ghost", u"alice"},
     kBaseMembers,
     kBaseRooms,
     {"UpdateRoom"}},
    {"room with five fields and two members",
     {},
     {u"room", u"1", u"5", u"big", u"ON", u"x", u"y", u"z", u"2", u"me", u"alice"},
     kBaseMembers,
     "big*(me,alice)",
     {"UpdateRoom"}},
    {"room with a name only",
     {},
     {u"room", u"2", u"1", u"solo", u"0", u"0", u"0"},
     kBaseMembers,
     "solo(); ()",
     {"UpdateRoom"}},
    {"room with no rooms", {}, {u"room", u"0"}, kBaseMembers, "", {"UpdateRoom"}},
    {"disconnected", {}, {u"disconnected", u"bye"}, "", "", kBoth, true},
    {"shutdown",
     {},
     {u"shutdown", u"maintenance"},
     "",
     kBaseRooms,
     {"UpdateRoom", "UpdateMember", "ShowMessage maintenance"},
     true},
    {"an unknown message", {}, {u"hello", u"x"}, kBaseMembers, kBaseRooms, {}},
    // Messages whose counts do not fit are ignored, the lists as they were.
    {"too few arguments", {}, {u"host"}, kBaseMembers, kBaseRooms, {}},
    {"change with four arguments", {}, {u"change", u"alice", u"a", u"1", u"s"}, kBaseMembers, kBaseRooms, {}},
    {"member groups shorter than the fields read",
     {},
     {u"member", u"3", u"2", u"v", u"a", u"", u"v", u"b", u""},
     kBaseMembers,
     kBaseRooms,
     {}},
    {"member groups beyond the message",
     {},
     {u"member", u"9", u"5", u"v", u"a", u"", u"", u"", u"0", u"", u"", u""},
     kBaseMembers,
     kBaseRooms,
     {}},
    {"member with a negative count", {}, {u"member", u"9", u"-1"}, kBaseMembers, kBaseRooms, {}},
    {"room groups beyond the message",
     {},
     {u"room", u"2", u"2", u"r", u"ON", u"0"},
     kBaseMembers,
     kBaseRooms,
     {}},
    {"room with a negative field count", {}, {u"room", u"1", u"-1", u"0"}, kBaseMembers, kBaseRooms, {}},
    {"room members beyond the message",
     {},
     {u"room", u"1", u"2", u"r", u"ON", u"3", u"a"},
     kBaseMembers,
     kBaseRooms,
     {}},
    {"room with a huge count",
     {},
     {u"room", u"2147483647", u"2147483647", u"x"},
     kBaseMembers,
     kBaseRooms,
     {}},
};

class LobbyConnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's profile is registered as the lobby's settings object does.
        LobbyConfig::DeleteInstance();
        // Only the side effect is wanted here: creating the settings object registers the game's
        // factory, without which "Quellan" would give a connection no profile.
        LobbyConfig::GetInstance();
    }
    void TearDown() override { LobbyConfig::DeleteInstance(); }

    // The expected lines and error texts are English, so the language is fixed for the fixture. A
    // test for Japanese makes a second such object, which then decides.
    UserLanguage english_{"en"};
    WorkingFolder folder_;
};

TEST_F(LobbyConnectTest, EveryServerMessageChangesTheListsAndTellsTheWindow) {
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server and connection, because some messages end the session and
        // others change the lists or the current room.
        Session session;
        session.server.Send(kMembers);
        session.server.Send(kRooms);
        for (const Message& before : c.before) {
            session.server.Send(before);
        }
        // The starting messages must be handled before the notices are cleared; otherwise a late
        // notice of theirs would be counted for the message under test.
        session.Settle();
        session.notices.Clear();
        session.server.Send(c.message);
        // After a message that ends the receive thread no sync line would be handled, so the wait
        // is for the expected number of notices instead. These cases each expect at least one.
        if (c.endsReceiving) {
            ASSERT_TRUE(session.notices.WaitForCount(c.notices.size()));
        } else {
            session.Settle();
        }
        EXPECT_EQ(session.notices.Notices(), c.notices);
        EXPECT_EQ(Render(session.connect->CopyMembers()), c.members);
        EXPECT_EQ(Render(session.connect->CopyRooms()), c.rooms);
    }
}

TEST_F(LobbyConnectTest, TheLoggedInFlagFollowsConnectedAndTheSessionsEnd) {
    Session session;
    // Login returns before the server's answer has been handled, so the flag is read only after
    // the connection has caught up.
    session.Settle();
    EXPECT_TRUE(session.connect->IsLoggedIn());
    session.server.Send({u"disconnected"});
    // The member refresh is the second of the two notices that "disconnected" gives, so waiting
    // for it leaves the first behind as well.
    ASSERT_TRUE(session.notices.WaitFor("UpdateMember"));
    EXPECT_FALSE(session.connect->IsLoggedIn());

    Session shutDown;
    shutDown.Settle();
    shutDown.server.Send({u"shutdown", u"closing"});
    ASSERT_TRUE(shutDown.notices.WaitFor("ShowMessage closing"));
    EXPECT_FALSE(shutDown.connect->IsLoggedIn());
    // The socket client is gone: every later write is a broken connection.
    try {
        shutDown.connect->Send(u"anyone?");
        // FAIL records the failure and returns without throwing, so the handler below sees only
        // what Send threw.
        FAIL() << "sent";
    } catch (const NetworkHelper::network_error& failure) {
        EXPECT_EQ(What(failure), kDisconnected);
    }
}

TEST_F(LobbyConnectTest, TheLinesOfTheWindowAreInTheUsersLanguage) {
    UserLanguage japanese("ja");
    struct Case {
        std::vector<Message> messages;
        std::string line;
    };
    // The fourth row needs two messages: alice's joining of "den" gives a line only once the user
    // is in that room. In the last row the room's name is empty, which leaves two blanks side by
    // side.
    const Case cases[] = {
        {{{u"host", u"alice"}}, "aliceがセッションを作成しました"},
        {{{u"connect", u"alice", u"me", u"192.0.2.1"}}, "aliceがmeのセッションに接続しました"},
        {{{u"joinroom", u"", u"alice"}}, "aliceが参加しました"},
        {{{u"joinroom", u"den", u"me"}, {u"joinroom", u"den", u"alice"}}, "aliceが den に参加しました"},
        {{{u"quitroom", u"", u"alice"}}, "aliceが  から退席しました"},
    };
    // No server is involved here. HandleMessage runs on the test's own thread, so the notices are
    // complete when it returns and nothing has to be waited for.
    for (const Case& c : cases) {
        RecordingNotifier notices;
        FakeIdleSource::State idle;
        LobbyConnect connect(std::make_unique<FakeIdleSource>(idle), {});
        connect.SetNotifier(&notices);
        connect.SetHandle(u"me");
        for (const Message& m : {kMembers, kRooms}) {
            // The command is split from the arguments as the reader would deliver them. The number
            // in the middle is 0 throughout this test, although the arguments are many; the
            // handling goes by the arguments themselves.
            connect.HandleMessage(LobbyMessage{m[0], 0, Message(m.begin() + 1, m.end())});
        }
        for (const Message& m : c.messages) {
            connect.HandleMessage(LobbyMessage{m[0], 0, Message(m.begin() + 1, m.end())});
        }
        bool found = false;
        // The line is searched for among the notices, because the starting lists and the refreshes
        // leave others around it.
        for (const std::string& notice : notices.Notices()) {
            found = found || notice == kSystem + c.line;
        }
        EXPECT_TRUE(found) << c.line;
    }
}

TEST_F(LobbyConnectTest, TheVersionTagAndJoinGoFirstByteForByte) {
    // With the game's profile: the level from the score file of the current directory.
    TempDir::WriteFile(folder_.Dir() / "score.qk", "");
    struct Case {
        const char* language;
        std::u16string game;
        std::string tag;
    };
    // The tag goes out as plain single bytes, "006e" or "006j" by language and not by game. What
    // follows is big-endian UTF-16, each part closed by a line feed: the command, the argument
    // count 8, and then 104, the version, the game, the handle, the password, the colour, the
    // status and the level. Version and level are empty here, which leaves two line feeds in a
    // row.
    const Case cases[] = {{"en", u"Quellan", "006e"}, {"ja", u"Quellan", "006j"}, {"en", u"Other", "006e"}};
    for (const Case& c : cases) {
        UserLanguage language(c.language);
        LobbyTestServer server;
        FakeIdleSource::State idle;
        LobbyConnect connect(std::make_unique<FakeIdleSource>(idle), {});
        connect.SetHandle(u"たろう");
        connect.SetPassword(u"pw");
        connect.SetColour(255);
        connect.SetStatus(u"ready");
        connect.SetServer(server.Entry(c.game));
        connect.Login();
        // The game program is not in the test's folder: its version is empty; the score file is
        // empty: so is the level. Without a profile both are empty too.
        const std::string expected =
            c.tag + Utf16Be(u"join\n8\n104\n\n" + c.game + u"\nたろう\npw\n255\nready\n\n");
        // Waiting goes by length, comparing by content: the bytes arrive in pieces of any size,
        // and one byte too many already received would fail the comparison.
        ASSERT_TRUE(server.WaitForBytes(expected.size()));
        EXPECT_EQ(server.Received(), expected) << c.language;
    }
}

TEST_F(LobbyConnectTest, JoinAndChangeCarryTheLevelReadAnewFromTheGamesScoreFile) {
    // One counting row: total 30000 on the first official word list, typed with method 0.
    std::istringstream csv("version,wordcrc,name,date,speed,accuracy,complete,total,check,method\r\n203," +
                           std::to_string(GameFixedValues::kOfficialWordListCrcs[0]) +
                           ",p,2008/01/02 03:04:05,300,95,30,30000,1,0\r\n");
    std::ostringstream scrambled;
    // The lobby reads only files scrambled with the game's seed, so the plain row has to go
    // through the same step before it is written.
    Crypt(GameFixedValues::kScoreFileSeed).Encode(csv, scrambled);
    TempDir::WriteFile(folder_.Dir() / "score.qk", scrambled.str());

    // The game must be "Quellan", since a connection without a profile sends an empty level
    // whatever the score file says.
    Session session({}, u"Quellan");
    ASSERT_TRUE(session.join);
    // The level is the last argument of the join: 30000 divided by 10000 gives level 3.
    EXPECT_EQ(session.join->back(), u"Lv 3(Qwerty) ");
    // Removing the file between the two messages shows that Change reads it again. A level kept
    // from the login would still be sent; instead the field behind the status is empty.
    std::filesystem::remove(folder_.Dir() / "score.qk");
    session.connect->Change();
    const std::optional<Message> change = session.server.NextOf(u"change");
    ASSERT_TRUE(change);
    EXPECT_EQ((*change)[5], u"");
}

TEST_F(LobbyConnectTest, CommandsWriteTheirMessagesWithTheCurrentRoom) {
    Session session;
    session.server.Send(kMembers);
    session.server.Send(kRooms);
    // The user's own joining makes "den" the current room, which the commands below then add by
    // themselves.
    session.server.Send({u"joinroom", u"den", u"me"});
    session.Settle();
    session.connect->SetPassword(u"pw");
    session.connect->SetColour(255);
    session.connect->SetStatus(u"ready");
    EXPECT_EQ(session.connect->GetCurrentRoom(), u"den");

    session.connect->Send(u"hi");
    session.connect->Host();
    session.connect->Connect(u"alice");
    try {
        // The handle is looked up in the member list before anything is written, so the error
        // comes from the client and the expected messages below hold no trace of "ghost".
        session.connect->Connect(u"ghost");
        FAIL() << "connected to an unknown member";
    } catch (const exec_error& failure) {
        EXPECT_EQ(What(failure), kNoMember);
    }
    session.connect->GameStart();
    session.connect->GameOver();
    session.connect->Change();
    session.connect->CreateRoom(u"r", u"", u"welcome");
    session.connect->JoinRoom(u"r", u"secret");
    session.connect->QuitRoom(u"den");
    session.connect->Logout();
    // Chat and match commands end with the current room. The change message carries the user's
    // data instead, and joinroom names the handle before the room. The two empty fields that close
    // the change are level and version, as "Other" has no profile.
    const Message expected[] = {
        {u"send", u"hi", u"den"},
        {u"host", u"den"},
        {u"connect", u"alice", u"den"},
        {u"gamestart", u"den"},
        {u"gameover", u"den"},
        {u"change", u"me", u"pw", u"255", u"ready", u"", u""},
        {u"createroom", u"r", u"", u"welcome"},
        {u"joinroom", u"me", u"r", u"secret"},
        {u"quitroom", u"den"},
        {u"bye"},
    };
    // The server hands the messages out in order of arrival, so a missing, extra or swapped
    // message makes the comparison fail from there on.
    for (const Message& m : expected) {
        EXPECT_EQ(session.server.Next(), m) << ToUtf8(m[0]);
    }
    // Logout empties the member list, keeps the rooms, and tells the window.
    EXPECT_TRUE(session.connect->CopyMembers().empty());
    // The user is listed in both rooms because a joinroom only adds a handle; leaving the old room
    // would take a quitroom of its own.
    EXPECT_EQ(Render(session.connect->CopyRooms()), "(me,alice); den*(troll,me)");
    const std::vector<std::string> notices = session.notices.Notices();
    // Only the last two notices belong to Logout. There are at least that many, because the
    // joinroom above has already caused some.
    EXPECT_EQ(std::vector<std::string>(notices.end() - 2, notices.end()), kBoth);
}

TEST_F(LobbyConnectTest, TheListLookupsAnswerFromTheLists) {
    FakeIdleSource::State idle;
    LobbyConnect connect(std::make_unique<FakeIdleSource>(idle), {});
    connect.SetIgnoreList({u"troll", u"Spam"});
    // Three members name "h" as the host they are connected to, but "c" lacks the connect mark.
    // CountConnected asks for both, so it finds "a" and "b" and gives 2; that "b" is already
    // playing does not matter.
    connect.HandleMessage({u"member", 0, {u"9", u"4",                                                      //
                                          u"",  u"h", u"host", u"",        u"",      u"0", u"", u"",  u"", //
                                          u"",  u"a", u"",     u"connect", u"",      u"0", u"", u"h", u"", //
                                          u"",  u"b", u"",     u"connect", u"start", u"0", u"", u"h", u"", //
                                          u"",  u"c", u"",     u"",        u"",      u"0", u"", u"h", u""}});
    EXPECT_EQ(connect.CountConnected(u"h"), 2);
    EXPECT_EQ(connect.CountConnected(u"a"), 0);
    EXPECT_TRUE(connect.IsIgnored(u"Spam"));
    // Handles are compared exactly, in the ignore list as in the member lookup below, so a
    // different case is a different member.
    EXPECT_FALSE(connect.IsIgnored(u"spam"));
    // The lookups of members and rooms are made with the connection's lock held, since they work
    // on the lists themselves. The lock has to last until the result has been read, as it does
    // here to the end of the test.
    NamedLockGuard locked(connect.GetLock(), __FILE__);
    EXPECT_EQ(connect.FindMember(u"b").connectedHost, u"h");
    EXPECT_THROW(connect.FindMember(u"B"), exec_error);
    // The room with the empty name exists only once the server has sent a room list; none has
    // arrived here, so the lookup throws.
    EXPECT_THROW(connect.FindRoom(u""), exec_error);
}

TEST_F(LobbyConnectTest, ServerEntriesGiveNameHostPortAndProfile) {
    struct Case {
        std::u16string entry;
        std::string gameName;
        std::string host;
        int port;
        bool profile;
        bool fails;
    };
    // The name ends at the bracket, the host at the first colon, and the number is read as far as
    // its digits go: "1:2" gives 1 and "notanumber" gives 0. Text behind the closing bracket is
    // ignored. An entry without a colon or with nothing behind it fails, and then host and port
    // keep their empty values although the name has already been taken.
    const Case cases[] = {
        {u"Quellan[lobby.example:5000]", "Quellan", "lobby.example", 5000, true, false},
        {u"Quellan[lobby.example:5000]; comment", "Quellan", "lobby.example", 5000, true, false},
        {u"Q[h:notanumber]", "Q", "h", 0, false, false},
        {u"Q[h:1:2]", "Q", "h", 1, false, false},
        {u"Q[:5]", "Q", "", 5, false, false},
        {u"テスト鯖[192.0.2.9:80]", "テスト鯖", "192.0.2.9", 80, false, false},
        {u"NoColon[host]", "NoColon", "", 0, false, true},
        {u"Q[h:]", "Q", "", 0, false, true},
        {u"plain", "plain", "", 0, false, true},
    };
    for (const Case& c : cases) {
        FakeIdleSource::State idle;
        LobbyConnect connect(std::make_unique<FakeIdleSource>(idle), {});
        bool failed = false;
        try {
            connect.SetServer(c.entry);
        } catch (const NetworkHelper::network_error& failure) {
            failed = true;
            // The text differs from the one of a failed login, so the two errors can be told
            // apart.
            EXPECT_EQ(What(failure), "Failed to connect the server.");
        }
        EXPECT_EQ(failed, c.fails) << ToUtf8(c.entry);
        EXPECT_EQ(ToUtf8(connect.GetGameName()), c.gameName) << ToUtf8(c.entry);
        EXPECT_EQ(ToUtf8(connect.GetHost()), c.host) << ToUtf8(c.entry);
        EXPECT_EQ(connect.GetPort(), c.port) << ToUtf8(c.entry);
        EXPECT_EQ(connect.GetGameProfile() != nullptr, c.profile) << ToUtf8(c.entry);
    }
    // An entry naming no game keeps the profile chosen before.
    FakeIdleSource::State idle;
    LobbyConnect connect(std::make_unique<FakeIdleSource>(idle), {});
    connect.SetServer(u"Quellan[a:1]");
    GameProfile* profile = connect.GetGameProfile();
    connect.SetServer(u"Other[b:2]");
    // The pointer from the first entry is still in use after the second, while the name has
    // changed to "Other". The game's name and its profile therefore need not belong together.
    EXPECT_EQ(connect.GetGameProfile(), profile);
    EXPECT_EQ(connect.GetGameName(), u"Other");
}

TEST_F(LobbyConnectTest, TheKeepAliveGoesOutEveryPeriod) {
    // A round lasts 5 ms and every third one sends, so a keep-alive is due about every 15 ms and
    // the test needs no long wait.
    Session session({.round = 5ms, .keepAliveRounds = 3});
    EXPECT_EQ(session.server.Next(), Message{u"p"});
    EXPECT_EQ(session.server.Next(), Message{u"p"});
    // The bytes of "p": its units, LF, "0", LF.
    EXPECT_NE(session.server.Received().find(std::string("\0p\0\n\0"
                                                         "0\0\n",
                                                         8)),
              std::string::npos);
}

TEST_F(LobbyConnectTest, AnIdleUserGoesAwayAndComesBack) {
    // With so many rounds to a keep-alive none goes out during the test, so the next message the
    // server sees is a change and nothing else.
    Session session({.round = 5ms, .keepAliveRounds = 1 << 30});
    session.connect->SetStatus(u"ready");
    // Five minutes are 300000 ms, the limit around which the idle times below are placed.
    session.connect->SetIdleMinutes(5);
    session.connect->SetIdleEnabled(true);

    // Exactly the limit changes nothing.
    session.idle.idle = 300000;
    // The thread may have fetched its last value just before the new one was set. Waiting for
    // several calls lets at least one full round work with the new value before the status is
    // read.
    ASSERT_TRUE(session.idle.WaitForCalls(3));
    EXPECT_EQ(session.connect->GetStatus(), u"ready");

    session.idle.idle = 300001;
    // One millisecond above the limit makes the connection send a change by itself, with the away
    // text of the user's language as the status.
    EXPECT_EQ(session.server.Next(), (Message{u"change", u"me", u"", u"0", u"Away", u"", u""}));
    EXPECT_EQ(session.connect->GetStatus(), u"Away");

    // Still idle, or idle exactly the limit again: no further change.
    ASSERT_TRUE(session.idle.WaitForCalls(3));
    // Exactly the limit counts neither as away nor as back: going away takes more than the limit
    // and coming back takes less. This keeps the status from switching to and fro at the border.
    session.idle.idle = 300000;
    ASSERT_TRUE(session.idle.WaitForCalls(3));
    EXPECT_EQ(session.connect->GetStatus(), u"Away");

    // The status from before the absence is restored, so the connection must have kept "ready"
    // while it showed "Away".
    session.idle.idle = 299999;
    EXPECT_EQ(session.server.Next(), (Message{u"change", u"me", u"", u"0", u"ready", u"", u""}));
    EXPECT_EQ(session.connect->GetStatus(), u"ready");

    // An idle time beyond 2^31 ms compares as a negative number, as the library's count wraps.
    session.idle.idle = 0x80000000u;
    ASSERT_TRUE(session.idle.WaitForCalls(3));
    EXPECT_EQ(session.connect->GetStatus(), u"ready");
}

TEST_F(LobbyConnectTest, WithAwaySwitchedOffTheStatusStays) {
    Session session({.round = 5ms, .keepAliveRounds = 3});
    session.connect->SetStatus(u"ready");
    session.connect->SetIdleMinutes(5);
    // This is the largest idle time that still compares as positive, far above the five minutes.
    // SetIdleEnabled is not called in this test, so only the switch can be what holds the status.
    session.idle.idle = 0x7FFFFFFF;
    // Two keep-alives, and nothing between them: rounds passed without a change.
    EXPECT_EQ(session.server.Next(), Message{u"p"});
    EXPECT_EQ(session.server.Next(), Message{u"p"});
    EXPECT_EQ(session.connect->GetStatus(), u"ready");
}

TEST_F(LobbyConnectTest, AClosedConnectionEndsTheSessionWithString172) {
    Session session;
    // The members are sent so that the emptied list at the end means something.
    session.server.Send(kMembers);
    session.Settle();
    session.notices.Clear();
    session.server.CloseClient();
    // The message is the last notice of a lost connection, so once it is there the exact list can
    // be compared. Unlike a "disconnected" from the server, the loss refreshes only the members.
    ASSERT_TRUE(session.notices.WaitFor("ShowMessage " + std::string(kDisconnected)));
    EXPECT_EQ(session.notices.Notices(),
              (std::vector<std::string>{"UpdateMember", "ShowMessage " + std::string(kDisconnected)}));
    EXPECT_TRUE(session.connect->CopyMembers().empty());
    EXPECT_FALSE(session.connect->IsLoggedIn());
}

TEST_F(LobbyConnectTest, AServerThatStopsReadingMakesASendFailWithinTheLimit) {
    Session session({.networkTimeout = 300ms});
    session.server.Send(kMembers);
    session.Settle();
    // The connection stays open while nothing is read any more. The first sends still succeed, as
    // the system buffers them; only when the buffers are full does a send have to wait, and then
    // the limit of 300 ms applies.
    session.server.StopReading();
    // In UTF-16 one chunk is 32000 bytes. The loop could send about 3.2 GB, far more than the
    // socket buffers hold, so a send has to fail long before it ends.
    const std::u16string chunk(16000, u'x');
    const auto start = std::chrono::steady_clock::now();
    try {
        for (int i = 0; i < 100000; ++i) {
            session.connect->Send(chunk);
        }
        FAIL() << "every send went out";
    } catch (const NetworkHelper::network_error& failure) {
        EXPECT_EQ(What(failure), kDisconnected);
    }
    // The bound is much wider than the limit so that a slow machine does not fail the test; it
    // only has to tell a timeout from a send that waits without end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    // The failed send ended the session on the caller's side: the list is empty and the flag is
    // off by the time the exception arrives.
    EXPECT_TRUE(session.connect->CopyMembers().empty());
    EXPECT_FALSE(session.connect->IsLoggedIn());
}

TEST_F(LobbyConnectTest, ALoginThatCannotConnectFailsWithString161AndStartsNothing) {
    // Nobody listens.
    int closedPort = 0;
    {
        // The server exists only to obtain a port number. When the block ends it is gone and the
        // port closed, so connecting there is refused.
        LobbyTestServer gone;
        closedPort = gone.Port();
    }
    const UnansweringListener unanswering;
    // The first port refuses at once, while the second gives no answer and ends only through the
    // timeout. Both have to give the same error text.
    for (int port : {closedPort, unanswering.Port()}) {
        RecordingNotifier notices;
        FakeIdleSource::State idle;
        LobbyConnect connect(std::make_unique<FakeIdleSource>(idle), {.networkTimeout = 300ms});
        connect.SetNotifier(&notices);
        connect.SetServer(u"Other[127.0.0.1:" + FromUtf8(std::to_string(port)) + u"]");
        const auto start = std::chrono::steady_clock::now();
        try {
            connect.Login();
            FAIL() << "logged in";
        } catch (const NetworkHelper::network_error& failure) {
            EXPECT_EQ(What(failure), kLoginFailed);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
        EXPECT_FALSE(connect.IsLoggedIn());
        // No receive thread runs: a failed read would have told the window.
        connect.Disconnect();
        EXPECT_TRUE(notices.Notices().empty());
    }
}

TEST_F(LobbyConnectTest, DisconnectWakesTheReceiveThreadOfASilentServer) {
    Session session;
    session.Settle();
    session.connect->SetHook();
    // Disconnect runs on another thread so that a time limit can be put on it. The silent server
    // sends nothing that would end the read, so Disconnect has to wake the receive thread itself.
    auto done = std::async(std::launch::async, [&] { session.connect->Disconnect(); });
    ASSERT_EQ(done.wait_for(20s), std::future_status::ready);
    // Our own disconnect ends the session quietly, and the hooks were removed once.
    EXPECT_TRUE(session.notices.Notices().empty());
    EXPECT_EQ(session.idle.setHooks, 1);
    EXPECT_EQ(session.idle.freeHooks, 1);
    // A second call finds no hooks left to remove, so the count stays at 1 and calling Disconnect
    // twice is allowed.
    session.connect->Disconnect();
    EXPECT_EQ(session.idle.freeHooks, 1);
}

TEST_F(LobbyConnectTest, ASecondLoginEndsTheFirstSessionsThreadsFirst) {
    Session session({.round = 5ms, .keepAliveRounds = 1 << 30});
    session.Settle();
    // Login is called on a connection that is still open. It has to end the old threads before it
    // starts new ones, or two of them would work on the same lists.
    session.connect->Login();
    ASSERT_TRUE(session.server.NextOf(u"join"));
    EXPECT_EQ(session.server.Connections(), 2);
    session.Settle();
    EXPECT_TRUE(session.connect->IsLoggedIn());
    // Ending the first session this way tells the window nothing: neither a refresh nor the
    // message of a lost connection may appear.
    EXPECT_TRUE(session.notices.Notices().empty());
}

TEST_F(LobbyConnectTest, HostileMessagesLeaveTheClientWorking) {
    // The lines end in a carriage return and a line feed and are written by hand, because the
    // server's own sending could not produce wrong counts or oversized lines.
    const auto line = [](const std::u16string& text) { return Utf16Be(text + u"\r\n"); };
    // The size is tied to the reader's limit, so the lines stay too long if the limit is raised.
    const size_t kHuge = LobbyMessageReader::kMaxLineUnits + 1000;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> notices;
    };
    // Most rows expect no notice. The surrogates are the exception: the message is well formed,
    // and each lone half appears as U+FFFD, which is EF BF BD in UTF-8.
    const Case cases[] = {
        {"a huge line", line(u"system") + line(u"1") + line(std::u16string(kHuge, u'x')), {}},
        {"a huge command", line(std::u16string(kHuge, u'y')) + line(u"0"), {}},
        {"a count beyond the limit", line(u"system") + line(u"2147483647"), {}},
        {"a negative count", line(u"system") + line(u"-4"), {}},
        {"a count that is no number", line(u"joinroom") + line(u"two"), {}},
        {"lone surrogates",
         line(u"system") + line(u"1") + line(u"\xD800!\xDC00"),
         {kSystem + std::string("[message] \xEF\xBF\xBD!\xEF\xBF\xBD")}},
        {"an empty command", line(u"") + line(u"1") + line(u"x"), {}},
    };
    // One session takes the cases in turn. Each Settle needs a proper message to get through
    // afterwards, so it shows that the reader has found its place in the stream again.
    Session session;
    for (const Case& c : cases) {
        session.notices.Clear();
        session.server.SendRaw(c.bytes);
        session.Settle();
        EXPECT_EQ(session.notices.Notices(), c.notices) << c.name;
    }
    // A member list of two thousand members still reads whole.
    Message many{u"member", u"9", u"2000"};
    for (int i = 0; i < 2000; ++i) {
        // Nine fields for each of 2000 members make 18000 arguments, with the two counts in front.
        // The running number serves as the handle and keeps the members apart.
        const Message fields{u"v", FromUtf8(std::to_string(i)), u"", u"", u"", u"1", u"", u"", u"Lv 2"};
        many.insert(many.end(), fields.begin(), fields.end());
    }
    session.server.Send(many);
    session.Settle();
    EXPECT_EQ(session.connect->CopyMembers().size(), 2000u);
    EXPECT_TRUE(session.connect->IsLoggedIn());
}

TEST(IdleSourceRozi, IsLoadedByFullPathAndLacksOnlyWhatIsMissing) {
    IdleSourceRozi missing(u"/nonexistent/libRozi.so");
    EXPECT_FALSE(missing.IsLoaded());
    missing.SetHook();
    missing.FreeHook();
    // A source without its library gives no value at all. It does not report 0, which would mean a
    // user active just now.
    EXPECT_EQ(missing.GetIdle(), std::nullopt);
    // A bare name would search the library path: it is not loaded.
    EXPECT_FALSE(IdleSourceRozi(u"libc.so.6").IsLoaded());

    IdleSourceRozi whole(FromUtf8(FAKE_ROZI_PATH));
    ASSERT_TRUE(whole.IsLoaded());
    whole.SetHook();
    whole.SetHook();
    whole.FreeHook();
    // The fake library counts its calls in the value it returns: 1 + 2 x 1000 + 1 x 1000000 =
    // 1002001. The second SetHook is thus passed on and not merged with the first.
    EXPECT_EQ(whole.GetIdle(), 1u + 2u * 1000u + 1u * 1000000u) << "idle tells the calls: 2 set, 1 freed";

    // A library without "freeHook": the others work, removing the hooks does nothing.
    IdleSourceRozi partial(FromUtf8(FAKE_ROZI_PARTIAL_PATH));
    ASSERT_TRUE(partial.IsLoaded());
    partial.SetHook();
    partial.FreeHook();
    // The value is 1001. The millions, which count removed hooks, are missing because this library
    // offers nothing to call for them, while setting hooks and asking for the idle time still
    // work.
    EXPECT_EQ(partial.GetIdle(), 1u + 1u * 1000u);
}

} // namespace
