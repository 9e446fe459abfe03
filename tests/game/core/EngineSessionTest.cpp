// The roster and the session's events: colours and order, the connection indication, players
// from the session's information, received messages checked and dispatched, and what is sent.
#include "game/core/GameStateNotStart.h"
#include "game/core/GameStateWaitStart.h"
#include "game/core/PlayerLocal.h"
#include "input/InputMethod.h"
#include "input/InputMethodCustomNICOLA.h"
#include "tests/support/LogCapture.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class EngineSession : public EngineAppFixture {
protected:
    void SetUp() override {
        EngineAppFixture::SetUp();
        // The session layer exists (Initialize would make it); no start mode runs.
        app_->DirectPlay::Initialize();
    }

    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Player* player : app_->GetRoster()) {
            ids.push_back(player->GetId());
        }
        return ids;
    }
    std::vector<std::size_t> ColorIndexes() const {
        const std::vector<Color>& colors = PellumConst::GetInstance()->GetPlayerColors();
        std::vector<std::size_t> indexes;
        for (const Player* player : app_->GetRoster()) {
            indexes.push_back(static_cast<std::size_t>(
                std::find(colors.begin(), colors.end(), player->GetColor()) - colors.begin()));
        }
        return indexes;
    }
    // A message as the session hands it on.
    HRESULT Deliver(int sender, const GameMessage& message) {
        const std::string bytes = message.ToBytes();
        return Deliver(sender, bytes);
    }
    HRESULT Deliver(int sender, const std::string& bytes) {
        DPNMSG_RECEIVE record;
        record.dpnidSender = static_cast<DPNID>(sender);
        record.pReceiveData = reinterpret_cast<const std::uint8_t*>(bytes.data());
        record.dwReceiveDataSize = static_cast<std::uint32_t>(bytes.size());
        return app_->Receive(&record);
    }
    HRESULT Create(DPNID id) {
        DPNMSG_CREATE_PLAYER message;
        message.dpnidPlayer = id;
        return app_->CreatePlayer(&message);
    }
    HRESULT Indicate() {
        DPNMSG_INDICATE_CONNECT message;
        return app_->IndicateConnect(&message);
    }
    // Session players as the session describes them.
    void SessionPlayer(DPNID id, const std::u16string& name, std::uint32_t flags) {
        std::lock_guard lock(app_->script->mutex);
        app_->script->players[id] = {name, flags};
    }
    std::vector<FakeSessionPeer::Sent> Sent() {
        std::lock_guard lock(app_->script->mutex);
        return app_->script->sent;
    }
};

// ---------------------------------------------------------------------------------------------
// Roster

struct ColorCase {
    const char* name;
    std::vector<std::pair<int, int>> added; // (id, kind) in the order added
    std::vector<int> ids;                   // the roster's ids afterwards
    std::vector<std::size_t> colors;        // the colour index of each roster position
};

class RosterColors : public EngineSession, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(RosterColors, TheLocalPlayerTakesTheFirstColourAndTheOthersFollowTheOrder) {
    for (const auto& [id, kind] : GetParam().added) {
        ASSERT_NE(app_->AddPlayer(id, u"p", kind), nullptr);
    }
    EXPECT_EQ(Ids(), GetParam().ids);
    EXPECT_EQ(ColorIndexes(), GetParam().colors);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RosterColors,
    ::testing::Values(
        ColorCase{"SinglePlay", {{1, Player::kLocal}, {2, Player::kCPU}}, {1, 2}, {0, 1}},
        ColorCase{"ALowerRemoteAfterTheLocal", {{2, Player::kLocal}, {1, Player::kRemote}}, {1, 2}, {1, 0}},
        ColorCase{"TheLocalInTheMiddle",
                  {{5, Player::kRemote}, {3, Player::kLocal}, {1, Player::kRemote}, {9, Player::kRemote}},
                  {1, 3, 5, 9},
                  {1, 0, 2, 3}},
        ColorCase{"NoLocalYet", {{4, Player::kRemote}, {2, Player::kRemote}}, {2, 4}, {0, 0}},
        ColorCase{"FivePlayers",
                  {{5, Player::kLocal},
                   {1, Player::kRemote},
                   {2, Player::kRemote},
                   {3, Player::kRemote},
                   {4, Player::kRemote}},
                  {1, 2, 3, 4, 5},
                  {1, 2, 3, 4, 0}}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return info.param.name; });

TEST_F(EngineSession, RemovalsRecolourByPositionAndTheLastEndsTheProgram) {
    app_->AddPlayer(2, u"b", Player::kLocal);
    app_->AddPlayer(1, u"a", Player::kRemote);
    app_->AddPlayer(3, u"c", Player::kRemote);
    EXPECT_EQ(ColorIndexes(), (std::vector<std::size_t>{1, 0, 2}));
    app_->RemovePlayer(3);
    // After any removal the colours are the positions, the local player has no place of its own.
    EXPECT_EQ(ColorIndexes(), (std::vector<std::size_t>{0, 1}));
    app_->RemovePlayer(42); // unknown: nothing removed
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    app_->RemovePlayer(2);
    EXPECT_EQ(app_->GetLocalPlayer(), nullptr);
    EXPECT_FALSE(app_->IsQuitting());
    app_->RemovePlayer(1);
    EXPECT_TRUE(app_->GetRoster().empty());
    EXPECT_TRUE(app_->IsQuitting());
    EXPECT_EQ(window_.Closes(), 1);
}

TEST_F(EngineSession, NeverMorePlayersThanColoursNorTwoOfOneId) {
    LogCapture log;
    for (int id = 1; id <= 5; ++id) {
        ASSERT_NE(app_->AddPlayer(id, u"p", Player::kRemote), nullptr);
    }
    EXPECT_EQ(app_->AddPlayer(6, u"sixth", Player::kRemote), nullptr);
    app_->RemovePlayer(5);
    EXPECT_EQ(app_->AddPlayer(4, u"again", Player::kRemote), nullptr);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(log.Count("Application: Player[sixth:6] 追加できません"), 1);
    EXPECT_EQ(log.Count("Application: Player[again:4] 追加できません"), 1);
}

TEST_F(EngineSession, PeersMayJoinOnlyBeforeTheRoundAndUpToFour) {
    EXPECT_EQ(Indicate(), -1) << "no local player yet";
    app_->AddPlayer(1, u"me", Player::kLocal);
    for (int id = 2; id <= 4; ++id) {
        EXPECT_EQ(Indicate(), platform::DPN_OK) << id - 1 << " players";
        app_->AddPlayer(id, u"p", Player::kRemote);
    }
    EXPECT_EQ(Indicate(), -1) << "a fifth";
    app_->RemovePlayer(4);
    EXPECT_EQ(Indicate(), platform::DPN_OK);
    app_->ChangeState(GameStateWaitStart::GetInstance(), app_->GetLocalPlayer());
    EXPECT_EQ(Indicate(), -1) << "the round has started";
}

TEST_F(EngineSession, PlayersComeFromTheSessionsInformation) {
    LogCapture log;
    SessionPlayer(1, u"ホスト", DPNPLAYER_HOST);
    SessionPlayer(2, u"わたし", DPNPLAYER_LOCAL);
    EXPECT_EQ(Create(1), platform::DPN_OK);
    EXPECT_EQ(Create(2), platform::DPN_OK);
    ASSERT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(app_->GetRoster()[0]->GetName(), u"ホスト");
    EXPECT_EQ(app_->GetRoster()[0]->GetKind(), Player::kRemote);
    EXPECT_EQ(app_->GetLocalPlayer(), app_->GetRoster()[1]);
    EXPECT_EQ(app_->GetLocalPlayer()->GetName(), u"わたし");
    // The record handed to the session carries the size of this platform's record.
    EXPECT_EQ(app_->script->lastRecordSize, sizeof(DPN_PLAYER_INFO));
    EXPECT_EQ(sizeof(DPN_PLAYER_INFO), 32u);
    std::vector<std::u16string> names;
    app_->GetPlayerNames(names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"ホスト", u"わたし"}));

    // A size query that does not answer "too small" leaves the player out and gives its code back.
    app_->script->sizeQuery = platform::DPNERR_INVALIDPLAYER;
    SessionPlayer(3, u"three", 0);
    EXPECT_EQ(Create(3), platform::DPNERR_INVALIDPLAYER);
    EXPECT_EQ(Create(8), platform::DPNERR_INVALIDPLAYER) << "unknown to the session";
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(log.Count("Application: GetPeerInfo に失敗しました。"), 2);

    DPNMSG_DESTROY_PLAYER gone;
    gone.dpnidPlayer = 1;
    EXPECT_EQ(app_->DestroyPlayer(&gone), platform::DPN_OK);
    EXPECT_EQ(Ids(), (std::vector<int>{2}));
}

// ---------------------------------------------------------------------------------------------
// Received messages

// A network peer's roster: the host (1), this machine (2) and another peer (3).
class EngineReceive : public EngineSession {
protected:
    void SetUp() override {
        EngineSession::SetUp();
        SessionPlayer(1, u"host", DPNPLAYER_HOST);
        SessionPlayer(2, u"me", DPNPLAYER_LOCAL);
        SessionPlayer(3, u"other", 0);
        for (DPNID id : {1u, 2u, 3u}) {
            Create(id);
        }
        config->rule.targetScore = 3000;
    }
    static GameMessage Info(int target, bool host, int version = 203) {
        Rule rule;
        rule.targetScore = target;
        rule.placePoints[0] = 70;
        return GameMessage::BuildGameInfo(rule, 4242, 7, host, version);
    }
};

TEST_F(EngineReceive, SeedAndRulesComeOnlyFromTheSessionsHost) {
    LogCapture log;
    Deliver(3, Info(500, true));
    EXPECT_EQ(config->rule.targetScore, 3000) << "another peer claiming to host";
    EXPECT_EQ(log.Count("Application: ホスト以外からのゲーム情報を破棄 送信者[3]"), 1);
    Deliver(3, Info(500, false));
    EXPECT_EQ(config->rule.targetScore, 3000) << "not the host's: only versions and lists";
    EXPECT_EQ(app_->GetWordListCrc(), -1) << "another word list";
    Deliver(1, Info(700, true));
    EXPECT_EQ(config->rule.targetScore, 700);
    EXPECT_EQ(config->rule.GetPlacePoints(0), 70);
    EXPECT_EQ(log.Count("Application: 乱数の種を4242に設定"), 1);
    EXPECT_TRUE(app_->rosterChanged.load());
}

TEST_F(EngineReceive, InLocalPlayTheHostFlagOfTheMessageStands) {
    app_->SetLocalPlay(true);
    Deliver(3, Info(600, true));
    EXPECT_EQ(config->rule.targetScore, 600);
}

TEST_F(EngineReceive, MessagesThatAreMalformedForeignOrForReplaysOnlyAreDropped) {
    LogCapture log;
    config->saveReplay = true;
    const GameMessage word = GameMessage::BuildWord(u"柿", u"かき");
    EXPECT_EQ(Deliver(3, std::string("\x03\x00\x00\x00\xFF\x00\x00\x00", 8)), platform::DPN_OK);
    EXPECT_EQ(Deliver(7, word), platform::DPN_OK);
    EXPECT_EQ(Deliver(3, GameMessage::BuildAddPlayer(u"ghost")), platform::DPN_OK);
    EXPECT_EQ(Deliver(3, GameMessage::BuildDestroyPlayer()), platform::DPN_OK);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
    int sender = 0;
    EXPECT_EQ(app_->GetMessageHolder().Next(sender), nullptr) << "nothing dropped is recorded";
    EXPECT_EQ(log.Count("Application: セッション外からのメッセージを破棄 送信者[7]"), 1);
    EXPECT_EQ(log.Count("Application: リプレイ専用のメッセージを破棄 送信者[3]"), 2);
    EXPECT_FALSE(app_->IsQuitting());

    // A well-formed word from a player of the session is recorded and proposed.
    EXPECT_EQ(Deliver(3, word), platform::DPN_OK);
    const GameMessage* recorded = app_->GetMessageHolder().Next(sender);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(sender, 3);
    EXPECT_EQ(*recorded, word);
}

TEST_F(EngineReceive, AnOwnActionThatWasNotSentEndsTheProgram) {
    LogCapture log;
    Player* local = app_->GetLocalPlayer();
    // What the local player built comes back: accepted.
    const GameMessage* built = nullptr;
    {
        NamedLockGuard input(app_->GetInputLock(), __FILE__);
        static_cast<PlayerLocal*>(local)->PushInput(0x1E);
        built = local->BuildActionMessage();
    }
    EXPECT_EQ(Deliver(2, *built), platform::DPN_OK);
    EXPECT_TRUE(local->HasActions());
    EXPECT_FALSE(app_->IsQuitting());

    // Something else in its name: logged as a failure, and the program ends through its window.
    EXPECT_EQ(Deliver(2, GameMessage::BuildAction({0, 0, 0, {0x2D}})), platform::DPN_OK);
    EXPECT_EQ(log.Count("Application: メッセージが不正です。"), 1);
    EXPECT_EQ(log.Count("Application: Receive[メッセージが不正です。]"), 1);
    EXPECT_TRUE(app_->IsQuitting());
    EXPECT_EQ(window_.Closes(), 1);
}

TEST_F(EngineReceive, PlayerInformationGivesTheMethodItsSettingsHandicapAndLevel) {
    Player* other = app_->GetRoster()[2];
    struct Case {
        const char* name;
        GameMessage message;
        int method;
        double handicap;
        int level;
        int leftThumb; // for NICOLA
    };
    const std::vector<Case> cases = {
        {"NICOLA with its thumb keys", GameMessage::BuildPlayerInfo(1.5, 3, 2, {0x70, 0x79}, {}), 2, 1.5, 3,
         0x70},
        {"an id that names no method", GameMessage::BuildPlayerInfo(-2.0, 1, 9, {}, {}), 0, -2.0, 1, 0},
        {"an old message without a method", *GameMessage::FromFields(GameMessage::typePlayerInfo, {4, 12}), 0,
         4.0, 12, 0},
    };
    for (const Case& c : cases) {
        Deliver(3, c.message);
        ASSERT_NE(other->GetInputMethod(), nullptr) << c.name;
        EXPECT_EQ(other->GetInputMethod()->GetId(), c.method) << c.name;
        EXPECT_DOUBLE_EQ(other->GetHandicap(), c.handicap) << c.name;
        EXPECT_EQ(other->GetLevel(), c.level) << c.name;
        if (c.method == 2) {
            const auto* thumbs = dynamic_cast<const InputMethodCustomNICOLA*>(other->GetInputMethodCustom());
            ASSERT_NE(thumbs, nullptr);
            EXPECT_EQ(thumbs->GetLeftThumbKey(), c.leftThumb);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sending

TEST_F(EngineReceive, ActionsLoopBackWhileInformationGoesToTheOthersOnly) {
    config->saveReplay = true;
    app_->SendActions();
    app_->SendGameInfo();
    app_->SendPlayerInfo();
    const std::vector<FakeSessionPeer::Sent> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    // One action of the one local player, with no key: [1] = 12.
    EXPECT_EQ(sent[0].flags, 8u);
    const std::optional<GameMessage> action =
        GameMessage::FromBytes(sent[0].bytes.data(), sent[0].bytes.size());
    ASSERT_TRUE(action);
    EXPECT_EQ(action->GetKind(), GameMessage::typeAction);
    EXPECT_EQ(action->GetByteCount(), 12);
    EXPECT_EQ(sent[1].flags, 40u);
    EXPECT_EQ(sent[2].flags, 40u);
    EXPECT_EQ(GameMessage::FromBytes(sent[1].bytes.data(), sent[1].bytes.size())->GetKind(),
              GameMessage::typeGameInfo);
    EXPECT_EQ(GameMessage::FromBytes(sent[2].bytes.data(), sent[2].bytes.size())->GetKind(),
              GameMessage::typePlayerInfo);
    // The messages that do not come back are recorded by their sender, under the local id; the
    // action is recorded when it comes back.
    std::vector<std::pair<int, GameMessage::Kind>> recorded;
    int sender = 0;
    while (const GameMessage* message = app_->GetMessageHolder().Next(sender)) {
        recorded.emplace_back(sender, message->GetKind());
    }
    EXPECT_EQ(recorded, (std::vector<std::pair<int, GameMessage::Kind>>{{2, GameMessage::typeGameInfo},
                                                                        {2, GameMessage::typePlayerInfo}}));
}

} // namespace
