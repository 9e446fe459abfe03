// Game messages: the layout of every kind, the wire bytes, checked reading of hostile input, and
// the version rules of the game information.
#include "game/message/GameMessage.h"

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/exec_error.h"
#include "common/version/VersionPellum.h"
#include "game/message/Rule.h"
#include "platform/Utf8.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<std::int32_t>;

// Pins down the game message format from both ends: tables of hand-written integers are compared
// with what the builders produce, and the same integers are read back through the wire bytes and
// through the bare field list. Damaged field lists and buffers must come back as an empty optional
// with one failure logged, not as a half-filled message. The last tests feed version numbers into
// a VersionPellum, whose effective version the check itself lowers, so a fresh object is used
// wherever an earlier result would matter. CustomRule supplies values that differ from one another
// where possible, so swapped fields show up.
Rule CustomRule() {
    Rule rule;
    rule.winnerMode = 1;
    rule.perWordMode = 1;
    rule.missPenalty = 5;
    rule.noMissBonus = 50;
    rule.placePoints = {100, 50, 20, 10};
    rule.targetScore = 1200;
    return rule;
}

// The expected integers are the kind, the byte count of the fields, then the fields. Game
// information has seven fixed fields, the number of rule values, those values and last the
// version: with 9 values that is 7 + 1 + 9 + 1 = 18 integers, hence 72 bytes, and with 8 values 17
// integers, hence 68.
TEST(GameMessageLayout, EveryKindIntegerByInteger) {
    struct Case {
        const char* name;
        GameMessage message;
        Ints ints;
    };
    // Settings bytes are sign-extended just like text bytes: 200 goes out as -56. Each settings
    // block has its own length in front, so an empty block still takes one integer, the 0.
    const Case cases[] = {
        {"an action without keys", GameMessage::BuildAction({7, 16, 17, {}}), {0, 12, 7, 16, 17}},
        {"an action with keys, Shift and thumb bits kept",
         GameMessage::BuildAction({8, 30, 0, {0x1E, 0x11E, 0x21E}}),
         {0, 24, 8, 30, 0, 0x1E, 0x11E, 0x21E}},
        {"game information with the default rule: 9 rule values",
         GameMessage::BuildGameInfo(Rule(), 0xDEADBEEF, 0x4EB1, true, 203),
         {1, 72, 152, static_cast<std::int32_t>(0xDEADBEEF), 3000, 0, 0, 0x4EB1, 1, 9, 0, 0, 0, 0, 0, 0, 0,
          0, 0,  203}},
        {"game information with 8 rule values, not hosting",
         GameMessage::BuildGameInfo(CustomRule(), 12345, -1, false, 152),
         {1, 68, 152, 12345, 1200, 100, 5, -1, 0, 8, 1, 1, 5, 50, 100, 50, 20, 10, 152}},
        {"player information without settings bytes",
         GameMessage::BuildPlayerInfo(0.0, 3, 1, {}, {}),
         {2, 24, 0, 3, 1, 0, 0, 0}},
        {"player information with both settings",
         GameMessage::BuildPlayerInfo(-2.3, 0, 2, {123, 200}, {1}),
         {2, 36, -2, 0, 2, -23, 2, 123, -56, 1, 1}},
        {"a word: Shift-JIS bytes over 0x7F travel sign-extended",
         GameMessage::BuildWord(u"漢字", u"かんじ"),
         {3, 48, 4, 6, -118, -65, -114, -102, -126, -87, -126, -15, -126, -74}},
        {"an empty word", GameMessage::BuildWord(u"", u""), {3, 8, 0, 0}},
        {"a player added", GameMessage::BuildAddPlayer(u"Ab"), {4, 8, 'A', 'b'}},
        {"a player removed", GameMessage::BuildDestroyPlayer(), {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.GetInts(), c.ints);
        // The two header integers, kind and count, are not part of the byte count.
        EXPECT_EQ(c.message.GetByteCount(), static_cast<std::int32_t>(4 * (c.ints.size() - 2)));
        // The wire form: every integer little-endian, then four zero bytes.
        const std::string bytes = c.message.ToBytes();
        // Eight header bytes, the fields and four trailing bytes: the action without keys takes 8
        // + 12 + 4 = 24.
        ASSERT_EQ(bytes.size(), 8 + c.message.GetByteCount() + 4u);
        for (std::size_t i = 0; i < c.ints.size(); ++i) {
            // Made unsigned so that the shifts below pick out plain two's complement bytes: -118
            // is 0xFFFFFF8A and must appear as 8A FF FF FF.
            const auto value = static_cast<std::uint32_t>(c.ints[i]);
            for (int b = 0; b < 4; ++b) {
                EXPECT_EQ(static_cast<unsigned char>(bytes[i * 4 + b]), (value >> (8 * b)) & 0xFF);
            }
        }
        EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
        // Read back from the wire, and from the fields alone as a replay holds them.
        const std::optional<GameMessage> wire = GameMessage::FromBytes(bytes.data(), bytes.size());
        // A fatal check, because the next line dereferences the optional.
        ASSERT_TRUE(wire.has_value());
        EXPECT_EQ(*wire, c.message);
        // Skips the kind and the byte count: the kind is passed separately, and the count has to
        // be worked out again from the number of fields for the comparison to hold.
        const std::optional<GameMessage> fields =
            GameMessage::FromFields(c.ints[0], Ints(c.ints.begin() + 2, c.ints.end()));
        ASSERT_TRUE(fields.has_value());
        EXPECT_EQ(*fields, c.message);
    }
}

// The builders and the typed getters must be exact inverses, apart from the handicap, which
// travels both as a whole number and in tenths.
TEST(GameMessageLayout, FieldsReadBackByKind) {
    const GameMessage::ActionFields action = GameMessage::BuildAction({8, 30, 12, {0x1E, 0x130}}).GetAction();
    EXPECT_EQ(action.frame, 8);
    EXPECT_EQ(action.typingTime, 30);
    EXPECT_EQ(action.realTime, 12);
    EXPECT_EQ(action.keys, (std::vector<KeyCode>{0x1E, 0x130}));

    // A seed with the top bit set is a negative number in the signed integers of the message and
    // must come back as the same unsigned value.
    const GameMessage::GameInfoFields info =
        GameMessage::BuildGameInfo(CustomRule(), 0x80000001u, 0x7D3C, true, 201).GetGameInfo();
    EXPECT_EQ(info.oldVersion, 152);
    EXPECT_EQ(info.seed, 0x80000001u);
    EXPECT_EQ(info.targetScore, 1200);
    EXPECT_EQ(info.firstPlacePoints, 100);
    EXPECT_EQ(info.missPenalty, 5);
    EXPECT_EQ(info.wordListCrc, 0x7D3C);
    EXPECT_TRUE(info.host);
    EXPECT_TRUE(info.hasRule);
    EXPECT_EQ(info.rule, (std::vector<int>{1, 1, 5, 50, 100, 50, 20, 10}));
    EXPECT_EQ(info.version, 201);
    // Starts from a default rule, so every custom value found afterwards must have come through
    // the message.
    Rule received;
    info.ApplyToRule(received);
    EXPECT_EQ(received, CustomRule());

    // The handicap 1.5 is sent twice, cut to 1 in the first field and as 15 tenths further on. The
    // byte 0xFF travels as -1 and must return as 0xFF.
    const GameMessage::PlayerInfoFields player =
        GameMessage::BuildPlayerInfo(1.5, 2, 4, {1, 0xFF}, {9, 8, 7}).GetPlayerInfo();
    EXPECT_EQ(player.handicap, 1);
    EXPECT_EQ(player.level, 2);
    EXPECT_TRUE(player.hasMethod && player.hasHandicapTenths && player.hasMethodSettings &&
                player.hasPreferences);
    EXPECT_EQ(player.methodId, 4);
    EXPECT_EQ(player.handicapTenths, 15);
    EXPECT_EQ(player.methodSettings, (std::vector<std::uint8_t>{1, 0xFF}));
    EXPECT_EQ(player.preferences, (std::vector<std::uint8_t>{9, 8, 7}));

    // Both texts share one run of bytes and are split by the two counts in front, which count
    // Shift-JIS bytes and not characters: 10 for the five characters of the first text, 16 for the
    // eight of the second.
    const GameMessage::WordFields word = GameMessage::BuildWord(u"東京タワー", u"とうきょうたわー").GetWord();
    EXPECT_EQ(word.kanji, u"東京タワー");
    EXPECT_EQ(word.hira, u"とうきょうたわー");
    EXPECT_EQ(GameMessage::BuildAddPlayer(u"山田").GetAddPlayerName(), u"山田");

    // Reading a message as another kind is refused.
    EXPECT_THROW(GameMessage::BuildDestroyPlayer().GetWord(), exec_error);
}

TEST(GameMessageLayout, OlderPeersShorterMessages) {
    // Game information of a version-152 peer: [2] to [8] only. Its version is [2]; the host's
    // rule options are reset while the three fixed fields still count.
    const std::optional<GameMessage> old = GameMessage::FromFields(1, {152, 99, 2000, 80, 3, 0x4EB1, 1});
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->GetByteCount(), 28);
    const GameMessage::GameInfoFields info = old->GetGameInfo();
    EXPECT_FALSE(info.hasRule);
    EXPECT_EQ(info.version, 152);
    // Every option is moved off its default first, since a reset of values that were already
    // default would go unnoticed.
    Rule rule = CustomRule();
    rule.partialPoints = true;
    info.ApplyToRule(rule);
    // Default options plus the three fixed fields: target score 2000, 80 points for first place
    // and none for the others, and a miss penalty of 3.
    Rule expected;
    expected.targetScore = 2000;
    expected.placePoints = {80, 0, 0, 0};
    expected.missPenalty = 3;
    EXPECT_EQ(rule, expected);

    // Rule fields but no version field: the version is [2].
    const std::optional<GameMessage> noVersion =
        GameMessage::FromFields(1, {152, 1, 3000, 100, 0, 5, 1, 8, 1, 1, 5, 50, 100, 50, 20, 10});
    ASSERT_TRUE(noVersion.has_value());
    EXPECT_EQ(noVersion->GetGameInfo().version, 152);
    EXPECT_EQ(noVersion->GetGameInfo().rule.size(), 8u);

    // Player information that stops after the level, the method id or the handicap tenths.
    struct Case {
        // The flags tell a part that was not sent from one that was sent empty: a lone length of 0
        // after the tenths already counts as settings present, with preferences still absent.
        Ints fields;
        bool method, tenths, settings, preferences;
    };
    const Case cases[] = {
        {{2, 3}, false, false, false, false},           {{2, 3, 1}, true, false, false, false},
        {{2, 3, 1, 25}, true, true, false, false},      {{2, 3, 1, 25, 0}, true, true, true, false},
        {{2, 3, 1, 25, 1, 9}, true, true, true, false}, {{2, 3, 1, 25, 1, 9, 0}, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.size());
        const std::optional<GameMessage> message = GameMessage::FromFields(2, c.fields);
        ASSERT_TRUE(message.has_value());
        const GameMessage::PlayerInfoFields player = message->GetPlayerInfo();
        EXPECT_EQ(player.handicap, 2);
        EXPECT_EQ(player.level, 3);
        EXPECT_EQ(player.hasMethod, c.method);
        EXPECT_EQ(player.hasHandicapTenths, c.tenths);
        EXPECT_EQ(player.hasMethodSettings, c.settings);
        EXPECT_EQ(player.hasPreferences, c.preferences);
    }
}

// A refusal has to come from the layout check before any field is used, because counts taken from
// a message would otherwise steer reads past its end.
TEST(GameMessageReading, MalformedMessagesAreDroppedAndLogged) {
    struct Case {
        const char* name;
        std::int32_t kind;
        Ints fields;
    };
    // The large counts target bounds checks done by adding: 8 + INT_MAX overflows an int, and
    // INT_MAX + INT_MAX wraps to -2 in 32 bits, which would look smaller than the message. In the
    // texts, -126 is the byte 0x82, the first half of a two-byte character whose second half is
    // missing.
    const Case cases[] = {
        {"an unknown kind", 6, {}},
        {"a negative kind", -1, {1, 2, 3}},
        {"an action without its three fields", 0, {1, 2}},
        {"game information shorter than the oldest layout", 1, {152, 1, 2, 3, 4, 5}},
        {"a rule count beyond the message", 1, {152, 1, 3000, 100, 0, 5, 1, 9, 0, 0, 0}},
        {"a negative rule count", 1, {152, 1, 3000, 100, 0, 5, 1, -1, 203}},
        {"a huge rule count", 1, {152, 1, 3000, 100, 0, 5, 1, INT_MAX, 203}},
        {"player information without level", 2, {1}},
        {"method settings longer than the message", 2, {0, 0, 0, 0, 3, 1, 2}},
        {"a negative method settings length", 2, {0, 0, 0, 0, -1, 0}},
        {"preferences longer than the message", 2, {0, 0, 0, 0, 1, 7, 2, 1}},
        {"a preference length near the top of int", 2, {0, 0, 0, 0, 0, INT_MAX}},
        {"a word without its counts", 3, {1}},
        {"a word longer than the message", 3, {2, 2, 'a', 'b', 'c'}},
        {"a negative word count", 3, {-1, 3, 'a', 'b'}},
        {"counts whose sum wraps", 3, {INT_MAX, INT_MAX, 'a'}},
        {"a word that is not Shift-JIS", 3, {1, 1, 0x80, 'a'}},
        {"a reading cut inside a character", 3, {1, 1, 'a', -126}},
        {"a name that is not Shift-JIS", 4, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(GameMessage::FromFields(c.kind, c.fields).has_value());
        // Counted right after the one FromFields call, so that exactly one line per dropped
        // message is proved and the calls below cannot add to it.
        EXPECT_EQ(log.Texts(kLogFailure, "GameMessage: ").size(), 1u);
        EXPECT_FALSE(GameMessage::CheckLayout(c.kind, c.fields.data(), c.fields.size()).empty());
        // The same through the wire.
        const std::string bytes = [&] {
            // Put together by hand with a byte count that matches the fields, so the header is
            // sound and the refusal must come from the fields themselves. The four trailing zero
            // bytes are left out, as reading does not need them.
            Ints ints = {c.kind, static_cast<std::int32_t>(4 * c.fields.size())};
            ints.insert(ints.end(), c.fields.begin(), c.fields.end());
            std::string out(ints.size() * 4, '\0');
            // Copies the integers in the machine's own byte order, which is the wire order on a
            // little-endian machine.
            std::memcpy(out.data(), ints.data(), out.size());
            return out;
        }();
        EXPECT_FALSE(GameMessage::FromBytes(bytes.data(), bytes.size()).has_value());
    }
}

TEST(GameMessageReading, ByteCountsThatDoNotFitTheBufferAreDropped) {
    // Four fields make a count of 16 and a buffer of 8 + 16 + 4 = 28 bytes; the cases below are
    // measured against these numbers.
    const std::string good = GameMessage::BuildAction({1, 2, 3, {0x1E}}).ToBytes();
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Overwrites the second header integer in a copy, leaving the length of the buffer and the
    // other bytes as they were.
    const auto withCount = [&good](std::int32_t count) {
        std::string bytes = good;
        std::memcpy(bytes.data() + 4, &count, 4);
        return bytes;
    };
    // A count of 24 needs 8 + 24 = 32 bytes where 28 exist. INT_MAX - 3 is a multiple of 4, so it
    // gets past that check and would overflow an int once the header size is added. The cut buffer
    // holds 12 field bytes while its count still says 16.
    const Case cases[] = {
        {"nothing", ""},
        {"shorter than the header", good.substr(0, 7)},
        {"fields cut off", good.substr(0, 8 + 12)},
        {"a count that is not a multiple of 4", withCount(13)},
        {"a negative count", withCount(-4)},
        {"a count beyond the buffer", withCount(24)},
        {"a count near the top of int", withCount(INT_MAX - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(GameMessage::FromBytes(c.bytes.data(), c.bytes.size()).has_value());
        EXPECT_EQ(log.Texts(kLogFailure, "GameMessage: ").size(), 1u);
    }
    // The trailing bytes are not needed, and a shorter count than the buffer reads only the count.
    EXPECT_TRUE(GameMessage::FromBytes(good.data(), good.size() - 4).has_value());
    // Twelve bytes cover just the three fixed fields of the action, so the key behind them is not
    // read. The temporary string lives until the end of this statement, long enough for the call.
    const std::optional<GameMessage> shorter = GameMessage::FromBytes(withCount(12).data(), good.size());
    ASSERT_TRUE(shorter.has_value());
    EXPECT_TRUE(shorter->GetAction().keys.empty());
}

TEST(GameMessageText, TextsTravelAsShiftJisWithQuestionMarksForTheRest) {
    // Half-width katakana take one byte each and the kanji two. The literal is split because a hex
    // escape runs on through following hex digits and would swallow the letter a.
    EXPECT_EQ(GameMessage::ToMessageText(u"ｶﾅ漢a"), std::string("\xB6\xC5\x8A\xBF"
                                                                "a"));
    EXPECT_EQ(GameMessage::ToMessageText(u"caf\u00e9"), "caf?");
    // A character outside the basic plane is two UTF-16 units, and each unit becomes its own
    // question mark.
    EXPECT_EQ(GameMessage::ToMessageText(u"x\U0001F600"), "x??");
    // The replacement happens when the message is built, so the reader gets the question mark and
    // cannot recover the character.
    EXPECT_EQ(GameMessage::BuildAddPlayer(u"名前\u2603").GetAddPlayerName(), u"名前?");
}

TEST(GameMessageText, HandicapTenthsAreExactForValuesHeldToTenths) {
    struct Case {
        double handicap;
        int tenths;
    };
    // Digits beyond the tenths are cut toward zero, 1.27 to 12 and -0.35 to -3. Values meant as
    // whole tenths must still not lose one, although a double holds 2.3 as slightly less than 2.3.
    const Case cases[] = {
        {0.0, 0},  {2.3, 23},   {-2.3, -23}, {0.7, 7},   {-0.3, -3},
        {9.0, 90}, {-9.0, -90}, {4.1, 41},   {1.27, 12}, {-0.35, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handicap);
        EXPECT_EQ(GameMessage::HandicapTenths(c.handicap), c.tenths);
        // Every tenth from -9.0 to 9.0 as a player holds it (a whole number of tenths / 10).
    }
    for (int tenths = -90; tenths <= 90; ++tenths) {
        EXPECT_EQ(GameMessage::HandicapTenths(tenths / 10.0), tenths);
        const GameMessage::PlayerInfoFields info =
            GameMessage::BuildPlayerInfo(tenths / 10.0, 0, 0, {}, {}).GetPlayerInfo();
        EXPECT_EQ(info.handicapTenths, tenths);
        // Integer division cuts toward zero like the whole-number field: -23 gives -2, and -5
        // gives 0, so for small negative handicaps the sign survives in the tenths alone.
        EXPECT_EQ(info.handicap, tenths / 10);
    }
}

// Two results are independent here: whether the message is refused, and whether the effective
// version drops to the message's version. The drop happens even on refusal and in single play, and
// it only goes downward.
TEST(GameMessageVersion, PeerAndReplayVersionsAreAcceptedOrRefused) {
    struct Case {
        const char* name;
        int effective;
        int peer;
        bool localPlay;
        bool replay;
        bool refused;
        std::u16string refusal;
        int effectiveAfter;
    };
    const std::u16string peer = GameMessage::kPeerVersionRefusal;
    const std::u16string replay = GameMessage::kReplayVersionRefusal;
    // Version 202 is refused from peers and replays alike, though 201 and 203 are accepted from
    // peers. A newer version is fine from a peer but not from a replay: 250 against 180 passes,
    // 200 against 183 does not.
    const Case cases[] = {
        {"peer 151 is refused, and still lowers", 203, 151, false, false, true, peer, 151},
        {"peer 152 is accepted and lowers", 203, 152, false, false, false, u"", 152},
        {"peer 201 is accepted", 203, 201, false, false, false, u"", 201},
        {"peer 202 is refused", 203, 202, false, false, true, peer, 202},
        {"peer 203 is accepted and changes nothing", 203, 203, false, false, false, u"", 203},
        {"a newer peer is accepted: the effective version never goes up", 180, 250, false, false, false, u"",
         180},
        {"single play checks nothing", 203, 100, true, false, false, u"", 100},
        {"a replay of the effective version plays", 183, 183, true, true, false, u"", 183},
        {"a replay newer than the effective version is refused", 183, 200, true, true, true, replay, 183},
        {"a replay of version 202 is refused", 203, 202, true, true, true, replay, 202},
        {"an older replay plays and lowers", 203, 160, true, true, false, u"", 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, because the check lowers the version it is given.
        VersionPellum version;
        version.SetEffectiveVersion(c.effective);
        GameMessage::GameInfoFields info;
        info.version = c.peer;
        const GameMessage::VersionVerdict verdict =
            GameMessage::CheckGameInfoVersion(info, version, c.localPlay, c.replay);
        EXPECT_EQ(verdict.peerVersion, c.peer);
        EXPECT_EQ(verdict.refused, c.refused);
        EXPECT_EQ(verdict.refusal, c.refusal);
        // A log line is present exactly when the message is refused.
        EXPECT_EQ(verdict.logLine.empty(), !c.refused);
        EXPECT_EQ(version.GetVersion(), c.effectiveAfter);
        // True for a real drop only: a message with the same or a higher version leaves it false.
        EXPECT_EQ(verdict.lowered, c.effectiveAfter < c.effective);
    }
    // The log lines name the effective version before the message and the peer's.
    VersionPellum version;
    // The default object starts at 203, as the expected line shows. The call lowers it to 151, yet
    // the line must still name 203, so the old value has to be kept before lowering.
    GameMessage::GameInfoFields info;
    info.version = 151;
    EXPECT_EQ(ToUtf8(GameMessage::CheckGameInfoVersion(info, version, false, false).logLine),
              "Application: バージョンチェックエラー ローカル[203]リモート[151]");
    // A second object, since the first now stands at 151.
    VersionPellum replayVersion;
    replayVersion.SetEffectiveVersion(190);
    info.version = 200;
    EXPECT_EQ(ToUtf8(GameMessage::CheckGameInfoVersion(info, replayVersion, true, true).logLine),
              "Application: リプレイバージョンチェックエラー ローカル[190]リプレイ[200]");
}

// The effective version is the link between receiving and sending: what one message lowers, the
// next one built from it must carry.
TEST(GameMessageVersion, ALoweredVersionGoesIntoEveryLaterGameInformation) {
    VersionPellum version;
    // A rule count of 0 is followed directly by the version, so 160 is found at field 8 + 0 and
    // overrides the 152 in the first field.
    const std::optional<GameMessage> fromPeer =
        GameMessage::FromFields(1, {152, 1, 3000, 100, 0, 5, 0, 0, 160});
    ASSERT_TRUE(fromPeer.has_value());
    EXPECT_EQ(fromPeer->GetGameInfo().version, 160);
    // Called for its effect on the version, which drops from its starting value to 160; the
    // verdict is not needed.
    GameMessage::CheckGameInfoVersion(fromPeer->GetGameInfo(), version, false, false);
    const GameMessage mine = GameMessage::BuildGameInfo(Rule(), 1, 0, false, version.GetVersion());
    EXPECT_EQ(mine.GetInts().back(), 160);
    EXPECT_EQ(mine.GetGameInfo().version, 160);
}

} // namespace
