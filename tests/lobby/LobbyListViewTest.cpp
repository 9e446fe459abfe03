// The member and room views and the member list window, over a connection fed with server
// messages: status texts, who is listed, colours through sorting, the user's room in red, the
// room choice of the member list window.
#include "lobby/DisplayMemberDialog.h"
#include "lobby/LobbyCommandTarget.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyConnect.h"
#include "lobby/LobbyIcons.h"
#include "lobby/MemberView.h"
#include "lobby/RoomView.h"
#include "tests/lobby/LobbyTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidget>

namespace {

// Records the commands the views post.
class CommandLog final : public LobbyCommandTarget {
public:
    // These tests give the views no actions to work with; they look at the commands that come out.
    QAction* CommandAction(int) override { return nullptr; }
    void RunCommand(int id) override { run.push_back(id); }
    void PostCommand(int id) override { posted.push_back(id); }
    // Run and posted commands are kept apart, so an expectation on one list would notice a view
    // that used the other way.
    std::vector<int> run;
    std::vector<int> posted;
};

// Sets just the handle; the tests switch on the flags they need one by one, starting from the
// defaults.
LobbyMember Member(std::u16string handle) {
    LobbyMember member;
    member.handle = std::move(handle);
    return member;
}

// The cases fix a precedence: ignored wins over playing, playing over hosting or joining, and the
// member's own status text comes last.
TEST(MemberView, StatusTextTable) {
    UserLanguage language("ja");
    LobbyMember plain = Member(u"a");
    plain.status = u"食事中";
    LobbyMember host = Member(u"h");
    host.hosting = true;
    LobbyMember joiner = Member(u"j");
    joiner.connecting = true;
    joiner.connectedHost = u"h";
    // Copied from the host, so it is hosting and playing at once. The expected text then shows
    // which flag wins.
    LobbyMember playingHost = host;
    playingHost.playing = true;
    LobbyMember playingJoiner = joiner;
    playingJoiner.playing = true;
    const struct {
        const char* name;
        LobbyMember member;
        bool ignored;
        int connecting;
        std::u16string text;
    } cases[] = {
        {"own status", plain, false, 0, u"食事中"},
        {"host alone", host, false, 0, u"ホスト(1人)"},
        {"host with two joiners", host, false, 2, u"ホスト(3人)"},
        {"joiner", joiner, false, 0, u"接続中(h)"},
        {"host playing", playingHost, false, 2, u"対戦中(ホスト)"},
        {"joiner playing", playingJoiner, false, 0, u"対戦中(h)"},
        {"ignored over everything", playingHost, true, 2, u"無視中"},
        {"ignored plain", plain, true, 0, u"無視中"},
    };
    // The number passed in counts the joiners, and the text adds the host: 0 gives 1 player, 2
    // gives 3. While playing, a host shows no number, whatever is passed.
    for (const auto& c : cases) {
        EXPECT_EQ(CMemberView::StatusText(c.member, c.ignored, c.connecting), c.text) << c.name;
    }
    // From here on the texts are expected in English, for the same members.
    UserLanguage english("en");
    EXPECT_EQ(CMemberView::StatusText(host, false, 2), u"Host(3 players)");
    EXPECT_EQ(CMemberView::StatusText(plain, true, 0), u"Ingore");
}

// The views read their data from the connection, and the tests put it there by handing parsed
// messages to its handler. After feeding, a test has to call the view's update itself before it
// looks at the rows.
class ListViews : public ::testing::Test {
protected:
    ListViews() : connection_(std::make_unique<FakeIdleSource>(idle_), LobbyConnect::Timing{}) {
        connection_.SetHandle(u"me");
        // The configuration is one instance for the whole process. The columns are given a width
        // here, and the destructor deletes the instance so that a test's settings do not reach the
        // next one.
        LobbyConfig& config = LobbyConfig::GetInstance();
        config.memberColumn[0] = 100;
        config.roomColumn[0] = 200;
    }
    ~ListViews() override { LobbyConfig::DeleteInstance(); }

    // The first text is the command and the rest are its arguments, so the list must not be empty.
    // The count is taken from the arguments and always agrees with them.
    void Feed(std::vector<std::u16string> message) {
        LobbyMessage parsed;
        parsed.command = message.front();
        parsed.arguments.assign(message.begin() + 1, message.end());
        parsed.count = static_cast<int>(parsed.arguments.size());
        connection_.HandleMessage(parsed);
    }
    // "member" with the nine fields of each member: version, handle, host, connect, start,
    // colour, status, connected host, game information.
    void Members(const std::vector<std::vector<std::u16string>>& members) {
        // The fields of all members follow one another without separators, so each member must
        // have exactly nine. Two members make 20 arguments: the 9, the 2 and 18 fields.
        std::vector<std::u16string> message{u"member", u"9", IntText(members.size())};
        for (const auto& fields : members) {
            message.insert(message.end(), fields.begin(), fields.end());
        }
        Feed(message);
    }
    void Rooms(const std::vector<std::pair<std::u16string, std::vector<std::u16string>>>& rooms,
               const std::u16string& lockedRoom = u"") {
        // Each room carries its own number of handles, since rooms differ in length. Room "one"
        // with b and ghost becomes 2, one, OFF, 2, b, ghost.
        std::vector<std::u16string> message{u"room", IntText(rooms.size())};
        for (const auto& [name, handles] : rooms) {
            message.insert(message.end(),
                           {u"2", name, name == lockedRoom ? u"ON" : u"OFF", IntText(handles.size())});
            message.insert(message.end(), handles.begin(), handles.end());
        }
        Feed(message);
    }
    static std::u16string IntText(size_t n) {
        // The text is all ASCII digits, so widening it character by character gives correct
        // UTF-16.
        const std::string text = std::to_string(n);
        return std::u16string(text.begin(), text.end());
    }
    // Reads the rows from top to bottom as they are displayed, so comparing the result checks the
    // sort order together with the texts.
    static std::vector<std::u16string> Column(const QTreeWidget& list, int column) {
        std::vector<std::u16string> texts;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            texts.push_back(list.topLevelItem(row)->text(column).toStdU16String());
        }
        return texts;
    }

    // Declared before the connection, whose idle source refers to it: it is built first and
    // destroyed last.
    FakeIdleSource::State idle_;
    LobbyConnect connection_;
    CommandLog commands_;
};

TEST_F(ListViews, MemberViewListsTheCurrentRoomsMembersInTheirColours) {
    UserLanguage language("ja");
    CMemberView view(connection_, commands_);
    Members({{u"2, 2, 0, 1", u"me", u"", u"", u"", u"255", u"", u"", u"Lv 12(Qwerty) "},
             {u"2, 2, 0, 1", u"はる", u"host", u"", u"", u"16711680", u"", u"", u"Lv 3(NICOLA) "},
             {u"", u"なつ", u"", u"connect", u"", u"65280", u"", u"はる", u"Lv 9(Qwerty) "},
             {u"", u"elsewhere", u"", u"", u"", u"0", u"退席中", u"", u""}});
    Rooms({{u"ロビー", {u"はる", u"なつ"}}, {u"別室", {u"elsewhere"}}});
    // The rooms and their members are known by now, but the user is in none of them.
    view.OnUpdateMember();
    EXPECT_EQ(view.topLevelItemCount(), 0) << "outside any room the view is empty";

    // The room list did not name the user; it is this message that adds "me" to the room.
    // "elsewhere" sits in the other room and never shows up.
    Feed({u"joinroom", u"ロビー", u"me"});
    view.OnUpdateMember();
    // The rows come sorted by the current column, the handle at first.
    EXPECT_EQ(Column(view, 0), (std::vector<std::u16string>{u"me", u"なつ", u"はる"}));
    // One member is connecting to はる, so the host's text counts 1 + 1 = 2.
    EXPECT_EQ(Column(view, 1), (std::vector<std::u16string>{u"", u"接続中(はる)", u"ホスト(2人)"}));

    // Sorted by game information with the profile's level order, 3, 9, 12 (as text "12" would
    // come first); a rebuild keeps the column and direction.
    connection_.SetServer(u"Quellan[127.0.0.1:1]");
    view.Sorter().Sort(2, true); // a new column sorts ascending
    EXPECT_EQ(Column(view, 0), (std::vector<std::u16string>{u"はる", u"なつ", u"me"}));
    view.OnUpdateMember();
    EXPECT_EQ(Column(view, 0), (std::vector<std::u16string>{u"はる", u"なつ", u"me"}));
    // The same call as before: choosing the current column again turns the direction round, which
    // gives levels 12, 9, 3.
    view.Sorter().Sort(2, true);
    EXPECT_EQ(Column(view, 0), (std::vector<std::u16string>{u"me", u"なつ", u"はる"}));
    // The server's colour numbers hold red in the lowest byte: 255 is red, 65280 is green and
    // 16711680 is blue.
    const std::map<std::u16string, QColor> colours = {
        {u"me", QColor(255, 0, 0)}, {u"なつ", QColor(0, 255, 0)}, {u"はる", QColor(0, 0, 255)}};
    // Looked up by the handle in the row and not by its position, after several sorts and a
    // rebuild, so a colour that failed to move with its row would be found in any of the four
    // columns.
    for (int row = 0; row < view.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = view.topLevelItem(row);
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(item->foreground(column).color(), colours.at(item->text(0).toStdU16String()));
        }
    }

    // Ignoring shows the ignore text; the query answers the selected handle.
    connection_.SetIgnoreList({u"なつ"});
    view.OnUpdateMember();
    // Being ignored hides that member's "connecting" text, but the host still counts it: the text
    // stays at 2.
    EXPECT_EQ(Column(view, 1), (std::vector<std::u16string>{u"", u"無視中", u"ホスト(2人)"}));
    // No row has been chosen yet, so the answer is empty and not some first row.
    EXPECT_EQ(view.OnGetSelectMember(), std::nullopt);
    view.setCurrentItem(view.topLevelItem(2));
    EXPECT_EQ(view.OnGetSelectMember(), std::optional<std::u16string>(u"はる"));
}

// What a double-click posts depends on the row: one command for the user's own, another for a host
// with room left, none for other members.
TEST_F(ListViews, MemberViewDoubleClickPostsOptionForTheUserAndConnectForARoomyHost) {
    CMemberView view(connection_, commands_);
    connection_.SetServer(u"Quellan[127.0.0.1:1]"); // the game: four players
    Members({{u"", u"me", u"", u"", u"", u"0", u"", u"", u""},
             {u"", u"h", u"host", u"", u"", u"0", u"", u"", u""},
             {u"", u"j1", u"", u"connect", u"", u"0", u"", u"h", u""},
             {u"", u"j2", u"", u"connect", u"", u"0", u"", u"h", u""},
             {u"", u"j3", u"", u"", u"", u"0", u"", u"", u""}});
    Rooms({{u"r", {u"h", u"j1", u"j2", u"j3"}}});
    Feed({u"joinroom", u"r", u"me"});
    view.OnUpdateMember();
    // The ASSERT inside leaves just this lambda and not the whole test, which is also why the
    // lambda returns nothing.
    const auto doubleClick = [&](const QString& handle) {
        const QList<QTreeWidgetItem*> found = view.findItems(handle, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // The posted command carries no handle, so the row is made current before the signal is
        // sent, as a real click would do.
        view.setCurrentItem(found.front());
        emit view.itemDoubleClicked(found.front(), 0);
    };
    doubleClick(QStringLiteral("me"));
    doubleClick(QStringLiteral("h")); // two joining: 2 + 1 < 4
    doubleClick(QStringLiteral("j3"));
    // Joins j3 to the host as third player: 3 + 1 = 4 no longer leaves a place.
    Feed({u"connect", u"j3", u"h", u"127.0.0.1"});
    view.OnUpdateMember();
    doubleClick(QStringLiteral("h")); // three joining: full
    // Four double-clicks leave two commands: 32771 for the user and 1005 for the host while it had
    // room. The one on j3, who does not host, and the one on the full host post nothing.
    EXPECT_EQ(commands_.posted, (std::vector<int>{32771, 1005}));
}

TEST_F(ListViews, RoomViewShowsCountsIconsAndTheUsersRoomInRed) {
    CRoomView view(connection_, commands_);
    Members({{u"", u"me", u"", u"", u"", u"0", u"", u"", u""}});
    Rooms({{u"ロビー", {u"a", u"b"}}, {u"秘密", {u"c"}}, {u"", {}}}, u"秘密");
    Feed({u"joinroom", u"ロビー", u"me"});
    view.OnUpdateRoom();
    // The rooms stay in the order of the message. An ascending sort would have put the nameless
    // room first.
    EXPECT_EQ(Column(view, 0), (std::vector<std::u16string>{u"ロビー", u"秘密", u""}));
    // The first room was sent with two handles, and the user's own joinroom makes it 3.
    EXPECT_EQ(Column(view, 1), (std::vector<std::u16string>{u"3", u"1", u"0"}));
    const QPixmap open = LobbyIcons::Small(LobbyIcons::kRoom);
    const QPixmap locked = LobbyIcons::Small(LobbyIcons::kRoomLocked);
    // The sizes are asserted first because two empty pixmaps would also compare as equal images
    // below.
    ASSERT_EQ(open.size(), QSize(16, 16));
    ASSERT_EQ(locked.size(), QSize(16, 16));
    // Compared as images, since QPixmap has no comparison of its pixels.
    EXPECT_EQ(view.topLevelItem(0)->icon(0).pixmap(16, 16).toImage(), open.toImage());
    EXPECT_EQ(view.topLevelItem(1)->icon(0).pixmap(16, 16).toImage(), locked.toImage());
    EXPECT_EQ(view.topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_NE(view.topLevelItem(1)->foreground(0).color(), QColor(255, 0, 0));

    // The user's room takes no join by double-click; another room does.
    view.setCurrentItem(view.topLevelItem(0));
    emit view.itemDoubleClicked(view.topLevelItem(0), 0);
    view.setCurrentItem(view.topLevelItem(1));
    emit view.itemDoubleClicked(view.topLevelItem(1), 0);
    // Two double-clicks but one command: it comes from the second row alone.
    EXPECT_EQ(commands_.posted, (std::vector<int>{1004}));
    EXPECT_EQ(view.OnGetSelectRoom(), std::optional<std::u16string>(u"秘密"));
}

TEST_F(ListViews, MemberListWindowKeepsItsRoomWhileItExists) {
    UserLanguage language("en");
    CDisplayMemberDialog window(connection_, nullptr);
    // Must be harmless, because updates can come in while the window has not been created.
    window.Refresh(); // before it is created: nothing
    EXPECT_FALSE(window.IsCreated());
    Members({{u"", u"a", u"", u"", u"", u"0", u"", u"", u"Lv 1(Qwerty) "},
             {u"", u"b", u"", u"", u"", u"0", u"", u"", u"Lv 2(Dvorak) "}});
    // "ghost" is named by a room but was never sent as a member, so there is no data to make a row
    // from.
    Rooms({{u"one", {u"b", u"ghost"}}, {u"two", {u"a"}}});
    window.Create();
    EXPECT_EQ(window.Rooms().currentText(), QStringLiteral("All"));
    // Without a chosen room the rows come from the member list and not from the rooms, so a and b
    // appear although they are in different rooms.
    EXPECT_EQ(Column(window.Members(), 0), (std::vector<std::u16string>{u"a", u"b"}));

    window.SetRoomChoice(u"one");
    EXPECT_EQ(Column(window.Members(), 0), (std::vector<std::u16string>{u"b"}))
        << "a handle without member is skipped";
    EXPECT_EQ(Column(window.Members(), 1), (std::vector<std::u16string>{u"Lv 2(Dvorak) "}));
    // Swaps the rooms and adds a to "one". The choice has to follow the name: keeping the old
    // position in the list would now show "two".
    Rooms({{u"two", {u"a"}}, {u"one", {u"a", u"b"}}});
    window.Refresh();
    EXPECT_EQ(window.Rooms().currentText(), QStringLiteral("one"));
    EXPECT_EQ(Column(window.Members(), 0), (std::vector<std::u16string>{u"a", u"b"}));
    // The chosen room is gone, so the window has no name left to keep and falls back to "All".
    Rooms({{u"two", {u"a"}}});
    window.Refresh();
    EXPECT_EQ(window.Rooms().currentText(), QStringLiteral("All"));
}

} // namespace
