// The match and replay message: layouts, building, checked reading and the version rules.
#include "game/message/GameMessage.h"

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/ShiftJISTable.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/exec_error.h"
#include "common/version/Version.h"
#include "game/message/Rule.h"
#include "platform/LogWriter.h"
#include "platform/myexception.h"

#include <cmath>
#include <cstring>

namespace {

// Appends one field per byte (of a std::string or a byte vector), sign-extended.
template <class Bytes> void AppendBytes(std::vector<std::int32_t>& ints, const Bytes& bytes) {
    for (auto byte : bytes) {
        // Going through signed char gives both element types the same result: an unsigned byte
        // 0x82 would otherwise become 130 instead of -126.
        ints.push_back(static_cast<std::int32_t>(static_cast<signed char>(byte)));
    }
}

// The low 8 bits of `count` fields, as a std::string or a byte vector.
template <class Bytes = std::string> Bytes TakeBytes(const std::int32_t* fields, std::size_t count) {
    Bytes bytes(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // The mask undoes the sign extension: -126 gives 0x82 again. Higher bits are dropped, so a
        // field of 386 also gives 0x82.
        bytes[i] = static_cast<typename Bytes::value_type>(fields[i] & 0xFF);
    }
    return bytes;
}

// Runs the same conversion as GetWord and AddPlayerNameOf and discards the text, so that bytes
// which make it throw are refused before a message exists rather than when an accessor is called.
bool Decodes(const std::int32_t* fields, std::size_t count) {
    try {
        ToWide(TakeBytes(fields, count), true);
        return true;
    } catch (const myexception&) {
        return false;
    }
}

// The header and the fields, [1] set from the field count.
std::vector<std::int32_t> Header(GameMessage::Kind kind, std::size_t fieldCount) {
    std::vector<std::int32_t> ints;
    ints.reserve(2 + fieldCount);
    ints.push_back(kind);
    ints.push_back(static_cast<std::int32_t>(fieldCount * 4));
    return ints;
}

// Sets [1] from the length of the vector, which must already hold both header integers or the
// subtraction wraps. Ten integers give (10 - 2) x 4 = 32.
void FixByteCount(std::vector<std::int32_t>& ints) {
    ints[1] = static_cast<std::int32_t>((ints.size() - 2) * 4);
}

// A marker recognised by its address, not by its text. CheckLayout compares the pointer and then
// composes a text with the kind's number, which LayoutFault could not return as a constant.
constexpr char16_t kUnknownKind[] = u"";

// Why the fields are no well-formed message of the kind (kUnknownKind for a kind that does not
// exist); null when they are one. Every received or replayed record passes here, so a well-formed
// one costs no text.
const char16_t* LayoutFault(std::int32_t kind, const std::int32_t* fields, std::size_t count) {
    // Counts are compared in 64 bits: a hostile count near INT_MAX must not wrap.
    const auto fits = [count](std::int64_t needed) { return needed >= 0 && needed <= std::int64_t(count); };
    switch (kind) {
    case GameMessage::typeAction:
        // The three fixed fields are enough; whatever follows them is the key list, which may be
        // empty.
        return count >= 3 ? nullptr : u"typeAction の項目が足りません";
    case GameMessage::typeGameInfo: {
        if (count < 7) {
            return u"typeGameInfo の項目が足りません";
        }
        // Seven fields are the old layout of 28 bytes, which has no rule count to read.
        if (count == 7) {
            return nullptr;
        }
        const std::int64_t n = fields[7];
        // The version after the rule vector is optional here. With 12 fields, n = 3 needs 11 and
        // leaves one for the version, while n = 5 needs 13 and is refused.
        if (n < 0 || !fits(8 + n)) {
            return u"typeGameInfo のルールの数がメッセージを超えています";
        }
        return nullptr;
    }
    case GameMessage::typePlayerInfo: {
        if (count < 2) {
            return u"typePlayerInfo の項目が足りません";
        }
        // Below five fields there is no settings length to check, so the older forms that stop
        // after the level, the method id or the tenths pass.
        if (count < 5) {
            return nullptr;
        }
        const std::int64_t l1 = fields[4];
        if (l1 < 0 || !fits(5 + l1)) {
            return u"typePlayerInfo の入力方式設定の長さがメッセージを超えています";
        }
        // A message may end right after the method settings. With 8 fields and l1 = 3, the
        // settings fill it exactly (5 + 3) and no preference length follows.
        if (!fits(6 + l1)) {
            return nullptr;
        }
        // This read is in range only because the test above has shown that 6 + l1 fields exist.
        const std::int64_t l2 = fields[5 + l1];
        if (l2 < 0 || !fits(6 + l1 + l2)) {
            return u"typePlayerInfo の入力設定の長さがメッセージを超えています";
        }
        return nullptr;
    }
    case GameMessage::typeWord: {
        if (count < 2) {
            return u"typeWord の項目が足りません";
        }
        const std::int64_t k = fields[0];
        const std::int64_t h = fields[1];
        // Each count is tested for its sign separately, because the sum could hide a negative one:
        // -1 and 3 would seem to need just 4 fields.
        if (k < 0 || h < 0 || !fits(2 + k + h)) {
            return u"typeWord の文字列の長さがメッセージを超えています";
        }
        // Decoding must come after the length test, which is what keeps both byte ranges inside
        // the fields.
        if (!Decodes(fields + 2, static_cast<std::size_t>(k)) ||
            !Decodes(fields + 2 + k, static_cast<std::size_t>(h))) {
            return u"typeWord の文字列を Shift-JIS として読めません";
        }
        return nullptr;
    }
    case GameMessage::typeAddPlayer:
        return Decodes(fields, count) ? nullptr : u"typeAddPlayer の名前を Shift-JIS として読めません";
    case GameMessage::typeDestroyPlayer:
        return nullptr;
    default:
        return kUnknownKind;
    }
}

} // namespace

// ---- Building ----

GameMessage GameMessage::BuildAction(const ActionFields& fields) {
    // The count given to Header must match what is pushed below, because nothing recomputes [1]
    // afterwards. Two keys make 5 fields, so [1] is 20.
    std::vector<std::int32_t> ints = Header(typeAction, 3 + fields.keys.size());
    ints.push_back(fields.frame);
    ints.push_back(fields.typingTime);
    ints.push_back(fields.realTime);
    ints.insert(ints.end(), fields.keys.begin(), fields.keys.end());
    return GameMessage(std::move(ints));
}

GameMessage GameMessage::BuildGameInfo(const Rule& rule, std::uint32_t seed, int wordListCrc, bool host,
                                       int effectiveVersion) {
    std::vector<int> ruleInts;
    rule.ToIntVector(ruleInts);
    // The nine fields besides the rule vector are the seven of the old layout, the vector's length
    // and the version at the end.
    std::vector<std::int32_t> ints = Header(typeGameInfo, 9 + ruleInts.size());
    // The old version slot holds this constant, not the sender's version. GetGameInfo prefers the
    // one at the end of the message.
    ints.push_back(MinimumPeerVersion);
    ints.push_back(static_cast<std::int32_t>(seed));
    ints.push_back(rule.targetScore);
    ints.push_back(rule.GetPlacePoints(0));
    ints.push_back(rule.missPenalty);
    ints.push_back(wordListCrc);
    ints.push_back(host ? 1 : 0);
    ints.push_back(static_cast<std::int32_t>(ruleInts.size()));
    ints.insert(ints.end(), ruleInts.begin(), ruleInts.end());
    ints.push_back(effectiveVersion);
    return GameMessage(std::move(ints));
}

GameMessage GameMessage::BuildPlayerInfo(double handicap, int level, int methodId,
                                         const std::vector<std::uint8_t>& methodSettings,
                                         const std::vector<std::uint8_t>& preferences) {
    std::vector<std::int32_t> ints = Header(typePlayerInfo, 6 + methodSettings.size() + preferences.size());
    const int tenths = HandicapTenths(handicap);
    // Both handicap fields derive from the same tenths, so they cannot disagree. The division cuts
    // toward zero: 2.3 gives 23 and 2, while -0.3 gives -3 and 0, so there only the tenths keep
    // the sign.
    ints.push_back(tenths / 10);
    ints.push_back(level);
    ints.push_back(methodId);
    ints.push_back(tenths);
    ints.push_back(static_cast<std::int32_t>(methodSettings.size()));
    AppendBytes(ints, methodSettings);
    ints.push_back(static_cast<std::int32_t>(preferences.size()));
    AppendBytes(ints, preferences);
    return GameMessage(std::move(ints));
}

GameMessage GameMessage::BuildWord(const std::u16string& kanji, const std::u16string& hira) {
    // The texts are converted before anything is counted, because the two lengths are in Shift-JIS
    // bytes, not characters: two kanji of two bytes each give a length of 4.
    const std::string k = ToMessageText(kanji);
    const std::string h = ToMessageText(hira);
    std::vector<std::int32_t> ints = Header(typeWord, 2 + k.size() + h.size());
    ints.push_back(static_cast<std::int32_t>(k.size()));
    ints.push_back(static_cast<std::int32_t>(h.size()));
    AppendBytes(ints, k);
    AppendBytes(ints, h);
    return GameMessage(std::move(ints));
}

GameMessage GameMessage::BuildAddPlayer(const std::u16string& name) {
    const std::string bytes = ToMessageText(name);
    // The name has no length field of its own. It fills the whole field area, and a reader takes
    // its length from the field count.
    std::vector<std::int32_t> ints = Header(typeAddPlayer, bytes.size());
    AppendBytes(ints, bytes);
    return GameMessage(std::move(ints));
}

GameMessage GameMessage::BuildDestroyPlayer() {
    return GameMessage(Header(typeDestroyPlayer, 0));
}

// ---- Reading ----

std::u16string GameMessage::CheckLayout(std::int32_t kind, const std::int32_t* fields, std::size_t count) {
    const char16_t* const fault = LayoutFault(kind, fields, count);
    if (fault == nullptr) {
        return u"";
    }
    if (fault == kUnknownKind) {
        return u"種別 " + IntToString(kind) + u" は知らない種別です";
    }
    return fault;
}

bool GameMessage::IsWellFormed(std::int32_t kind, const std::int32_t* fields, std::size_t count) {
    if (LayoutFault(kind, fields, count) == nullptr) {
        return true;
    }
    // Only the failure path composes a text, by running the layout check again through
    // CheckLayout. A well-formed message costs a single pass.
    LOG_LINE(kLogFailure,
             u"GameMessage: 不正なメッセージを破棄しました[" + CheckLayout(kind, fields, count) + u"]");
    return false;
}

// Takes a whole message, header included. It needs at least two integers, which both callers
// ensure, and it does not compare [1] with the length: the callers have already made them agree.
std::optional<GameMessage> GameMessage::Checked(std::vector<std::int32_t> ints) {
    if (!IsWellFormed(ints[0], ints.data() + 2, ints.size() - 2)) {
        return std::nullopt;
    }
    return GameMessage(std::move(ints));
}

std::optional<GameMessage> GameMessage::FromBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    const auto readInt = [bytes](std::size_t at) {
        // Assembling the value byte by byte works at any alignment and on a host of either byte
        // order. The unsigned type keeps the shift by 24 from running into a sign bit.
        const std::uint32_t value = std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) |
                                    (std::uint32_t(bytes[at + 2]) << 16) |
                                    (std::uint32_t(bytes[at + 3]) << 24);
        return static_cast<std::int32_t>(value);
    };
    // This must precede the first readInt call, which reads through the pointer. It also
    // guarantees that `size - kHeaderBytes` below cannot wrap.
    if (bytes == nullptr || size < kHeaderBytes) {
        LOG_LINE(kLogFailure, u"GameMessage: 不正なメッセージを破棄しました[" +
                                  IntToString(static_cast<int>(size)) + u" バイトではヘッダに足りません]");
        return std::nullopt;
    }
    const std::int32_t kind = readInt(0);
    const std::int32_t byteCount = readInt(4);
    // The sign is tested first, because a negative count would turn into a huge unsigned one. A
    // larger buffer is accepted: a count of 12 needs 20 bytes, and ToBytes sends 24 with its
    // trailer.
    if (byteCount < 0 || byteCount % 4 != 0 || std::size_t(byteCount) > size - kHeaderBytes) {
        LOG_LINE(kLogFailure, u"GameMessage: 不正なメッセージを破棄しました[種別 " + IntToString(kind) +
                                  u" のバイト数 " + IntToString(byteCount) + u" が受信した " +
                                  IntToString(static_cast<int>(size)) + u" バイトに合いません]");
        return std::nullopt;
    }
    // Sized from the declared count, not from the buffer, so the trailer and anything else after
    // the counted fields is left out. A count of 12 gives 2 + 3 integers.
    std::vector<std::int32_t> ints(2 + std::size_t(byteCount) / 4);
    for (std::size_t i = 0; i < ints.size(); ++i) {
        ints[i] = readInt(i * 4);
    }
    return Checked(std::move(ints));
}

std::optional<GameMessage> GameMessage::FromFields(std::int32_t kind, std::vector<std::int32_t> fields) {
    std::vector<std::int32_t> ints;
    ints.reserve(2 + fields.size());
    ints.push_back(kind);
    // Holds the place of [1] until FixByteCount fills it in below.
    ints.push_back(0);
    ints.insert(ints.end(), fields.begin(), fields.end());
    // Has to come before FixByteCount, since four times the field count must fit a signed 32-bit
    // integer. The largest count let through, 536870911, gives 2147483644.
    if (fields.size() > std::size_t(INT32_MAX / 4)) {
        LOG_LINE(kLogFailure, u"GameMessage: 不正なメッセージを破棄しました[項目が多すぎます]");
        return std::nullopt;
    }
    FixByteCount(ints);
    return Checked(std::move(ints));
}

GameMessage GameMessage::FromWellFormed(std::int32_t kind, const std::int32_t* fields, std::size_t count) {
    std::vector<std::int32_t> ints = Header(static_cast<Kind>(kind), count);
    ints.insert(ints.end(), fields, fields + count);
    return GameMessage(std::move(ints));
}

std::string GameMessage::ToBytes() const {
    // One integer more than the message holds, filled with zeros that the loop never touches:
    // these are the 4 trailing bytes. An action without keys has 5 integers and gives 24 bytes.
    std::string bytes((ints_.size() + 1) * 4, '\0');
    for (std::size_t i = 0; i < ints_.size(); ++i) {
        const auto value = static_cast<std::uint32_t>(ints_[i]);
        bytes[i * 4] = static_cast<char>(value & 0xFF);
        bytes[i * 4 + 1] = static_cast<char>((value >> 8) & 0xFF);
        bytes[i * 4 + 2] = static_cast<char>((value >> 16) & 0xFF);
        bytes[i * 4 + 3] = static_cast<char>((value >> 24) & 0xFF);
    }
    return bytes;
}

// ---- Fields ----

void GameMessage::RequireKind(Kind kind) const {
    // The layout check vouches only for the message's own kind. Reading the fields by another
    // kind's layout could take a text byte for a length and run past the end.
    if (GetKind() != kind) {
        throw exec_error(u"GameMessage: 種別 " + IntToString(GetKind()) + u" のメッセージを種別 " +
                         IntToString(kind) + u" として読もうとしました");
    }
}

GameMessage::ActionFields GameMessage::GetAction() const {
    RequireKind(typeAction);
    const std::int32_t* f = GetFields();
    ActionFields fields;
    fields.frame = f[0];
    fields.typingTime = f[1];
    fields.realTime = ActionRealTimeOf(f);
    // At least three fields are guaranteed by the layout check, so this range is empty, not
    // reversed, when there are no keys.
    fields.keys.assign(f + 3, f + GetFieldCount());
    return fields;
}

GameMessage::GameInfoFields GameMessage::GetGameInfo() const {
    RequireKind(typeGameInfo);
    const std::int32_t* f = GetFields();
    const std::size_t count = GetFieldCount();
    GameInfoFields info;
    info.oldVersion = f[0];
    info.seed = static_cast<std::uint32_t>(f[1]);
    info.targetScore = f[2];
    info.firstPlacePoints = f[3];
    info.missPenalty = f[4];
    info.wordListCrc = f[5];
    info.host = f[6] == 1;
    // The old slot serves as the version until a field after the rule vector replaces it below.
    info.version = info.oldVersion;
    if (count > 7) {
        const std::size_t n = static_cast<std::size_t>(f[7]);
        info.hasRule = true;
        info.rule.assign(f + 8, f + 8 + n);
        // With n = 3 and 12 fields, 12 > 11 holds and the version is f[11]. With 11 fields the
        // message ends at the rule and the old slot stands.
        if (count > n + 8) {
            info.version = f[8 + n];
        }
    }
    return info;
}

GameMessage::PlayerInfoFields GameMessage::GetPlayerInfo() const {
    RequireKind(typePlayerInfo);
    const std::int32_t* f = GetFields();
    const std::size_t count = GetFieldCount();
    PlayerInfoFields info;
    info.handicap = f[0];
    info.level = f[1];
    if (const std::optional<int> methodId = PlayerInfoMethodOf(f, count)) {
        info.hasMethod = true;
        info.methodId = *methodId;
    }
    if (count >= 4) {
        info.hasHandicapTenths = true;
        info.handicapTenths = f[3];
    }
    if (count >= 5) {
        // The conversion to unsigned relies on the layout check having refused negative lengths;
        // the same holds for the second length below.
        const std::size_t l1 = static_cast<std::size_t>(f[4]);
        info.hasMethodSettings = true;
        info.methodSettings = TakeBytes<std::vector<std::uint8_t>>(f + 5, l1);
        // The same boundary as in LayoutFault: the preferences count as present once their length
        // field exists, even when that length is 0.
        if (count >= 6 + l1) {
            const std::size_t l2 = static_cast<std::size_t>(f[5 + l1]);
            info.hasPreferences = true;
            info.preferences = TakeBytes<std::vector<std::uint8_t>>(f + 6 + l1, l2);
        }
    }
    return info;
}

GameMessage::WordFields GameMessage::GetWord() const {
    RequireKind(typeWord);
    const std::int32_t* f = GetFields();
    const std::size_t k = static_cast<std::size_t>(f[0]);
    const std::size_t h = static_cast<std::size_t>(f[1]);
    WordFields word;
    word.kanji = ToWide(TakeBytes(f + 2, k), true);
    // No separator stands between the two texts, so the reading starts where the first length
    // says: with k = 4 it begins at f[6].
    word.hira = ToWide(TakeBytes(f + 2 + k, h), true);
    return word;
}

std::u16string GameMessage::GetAddPlayerName() const {
    RequireKind(typeAddPlayer);
    return AddPlayerNameOf(GetFields(), GetFieldCount());
}

std::u16string GameMessage::AddPlayerNameOf(const std::int32_t* fields, std::size_t count) {
    return ToWide(TakeBytes(fields, count), true);
}

void GameMessage::GameInfoFields::ApplyToRule(Rule& target) const {
    target.targetScore = targetScore;
    target.placePoints[0] = firstPlacePoints;
    target.missPenalty = missPenalty;
    if (!hasRule) {
        target.winnerMode = 0;
        target.perWordMode = 0;
        target.noMissBonus = 0;
        target.partialPoints = false;
        // Starts at 1 because the first place has just been set from the message.
        for (int place = 1; place < Rule::kPlaceCount; ++place) {
            target.placePoints[static_cast<std::size_t>(place)] = 0;
        }
        return;
    }
    target.FromIntVector(rule);
}

// ---- Shared rules ----

int GameMessage::HandicapTenths(double handicap) {
    // NaN and the infinities count as no handicap, since they have no integer value to convert to.
    if (!std::isfinite(handicap)) {
        return 0;
    }
    // A value held to tenths is a whole number of tenths up to the product's rounding error
    // (2.3 x 10 is 22.999999999999996): nudge it by far less than a tenth before cutting.
    const double tenths = handicap * 10.0;
    const double nudged = tenths + (tenths >= 0 ? 1e-7 : -1e-7);
    // Both limits are tested before the cast, because converting a double outside the int range is
    // undefined behaviour. Handicaps beyond the range are held at its ends.
    if (nudged >= 2147483647.0) {
        return INT32_MAX;
    }
    if (nudged <= -2147483648.0) {
        return INT32_MIN;
    }
    // After the nudge, 2.3 has become about 23.0000001 and is cut to 23, while a true fraction is
    // still dropped: 0.04 gives 0.4 and then 0.
    return static_cast<int>(std::trunc(nudged));
}

std::string GameMessage::ToMessageText(const std::u16string& text) {
    const ShiftJISTable* table = ShiftJISTable::Get();
    std::string bytes;
    // A UTF-16 unit yields at most two bytes, so the string does not have to grow inside the loop.
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        // Without a table only ASCII gets through and everything else becomes "?". A code of 0
        // stands for "no encoding", so in this fallback a NUL character turns into "?" as well.
        const std::uint16_t code = table != nullptr ? table->Encode(unit) : (unit < 0x80 ? unit : 0);
        if (code == 0) {
            bytes.push_back('?');
        } else if (code < 0x100) {
            bytes.push_back(static_cast<char>(code));
        } else {
            // The lead byte goes first, as Shift-JIS requires: 0x82A0 becomes 0x82 and 0xA0, which
            // AppendBytes then stores as -126 and -96.
            bytes.push_back(static_cast<char>(code >> 8));
            bytes.push_back(static_cast<char>(code & 0xFF));
        }
    }
    return bytes;
}

GameMessage::VersionVerdict GameMessage::CheckGameInfoVersion(const GameInfoFields& info, Version& version,
                                                              bool localPlay, bool replayMode) {
    VersionVerdict verdict;
    verdict.peerVersion = info.version;
    // Read before LowerEffectiveVersion runs, so that the comparison and the log lines show the
    // version held before this message arrived.
    const int effective = version.GetVersion();
    const int v = info.version;
    // Peer version 151 is refused, 152 passes and 202 is refused although it is above the minimum.
    // Local play skips this test altogether.
    if (!localPlay && (v < MinimumPeerVersion || v == RefusedPeerVersion)) {
        verdict.refused = true;
        verdict.refusal = kPeerVersionRefusal;
        verdict.logLine = u"Application: バージョンチェックエラー ローカル[" + IntToString(effective) +
                          u"]リモート[" + IntToString(v) + u"]";
    }
    // Tested second, so its refusal text and log line replace those of the peer check when both
    // apply.
    if (replayMode && (v > effective || v == RefusedPeerVersion)) {
        verdict.refused = true;
        verdict.refusal = kReplayVersionRefusal;
        verdict.logLine = u"Application: リプレイバージョンチェックエラー ローカル[" +
                          IntToString(effective) + u"]リプレイ[" + IntToString(v) + u"]";
    }
    // Reached after a refusal too, so the caller must look at `refused` and not take a lowered
    // version as a sign of acceptance.
    verdict.lowered = version.LowerEffectiveVersion(v);
    return verdict;
}
