// The match and replay message: its kinds, their layouts, building, checked reading and the version rules.
#pragma once

#include "input/KeyCode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Rule;
class Version;

// A GameMessage is an array of 32-bit signed integers:
//   [0]        kind (Kind below)
//   [1]        byte count of the fields that follow, a multiple of 4
//   [2] on     the fields of the kind
// On the wire (peer sessions) every integer is little-endian and the buffer is 8 + [1] + 4 bytes:
// the header, the counted fields and 4 zero bytes that carry nothing. Receivers read only what [1]
// and the kind's own counts describe.
//
// Text (word display text and reading, player names) travels as Shift-JIS bytes, one byte per
// field, sign-extended (0x82 is the field -126); readers take the low 8 bits. Settings bytes
// travel the same way.
//
// Layouts, by kind (n, N, L1, L2, K, H are counts given below):
//   typeAction       [1] = 12 + 4n       [2] frame number, [3] typing-time delta (ms),
//                                        [4] real-time delta (ms), [5].. the n key codes
//   typeGameInfo     [1] = 36 + 4N       [2] 152, [3] seed, [4] target score, [5] first-place
//                                        points, [6] miss penalty, [7] word-list id, [8] host
//                                        flag, [9] N, [10].. the rule vector, [10+N] version
//                    (older peers send [1] = 28: [2] to [8] only)
//   typePlayerInfo   [1] = 24 + 4(L1+L2) [2] handicap (integer part), [3] level, [4] input
//                                        method id, [5] handicap x 10, [6] L1, L1 method
//                                        settings bytes, L2, L2 spelling-preference bytes
//                    (older peers stop after [3], [4] or [5])
//   typeWord         [1] = 8 + 4(K+H)    [2] K, [3] H, K display-text bytes, H reading bytes
//   typeAddPlayer    [1] = 4n            the n bytes of the player's name (replays only)
//   typeDestroyPlayer [1] = 0            no fields (replays only)
//
// Every message object is well formed: the builders make only well-formed messages, and the
// readers (FromBytes, FromFields) refuse anything else, so the accessors below never read past
// the end. A message is a plain value, owned by whoever holds it; it takes no lock.
class GameMessage final {
public:
    enum Kind : std::int32_t {
        typeAction = 0,
        typeGameInfo = 1,
        typePlayerInfo = 2,
        typeWord = 3,
        typeAddPlayer = 4,
        typeDestroyPlayer = 5,
    };

    // The version that typeGameInfo carries in [2], and the lowest peer version accepted.
    static constexpr int MinimumPeerVersion = 152;
    // A version that is never accepted, from a peer or in a replay.
    static constexpr int RefusedPeerVersion = 202;

    static constexpr std::size_t kHeaderBytes = 8;
    static constexpr std::size_t kTrailerBytes = 4;
    // The byte count of an old typeGameInfo, sent before the rule fields existed.
    static constexpr std::int32_t kOldGameInfoBytes = 28;

    // The texts of the two version refusals (the application shows them and ends the start-up).
    static constexpr char16_t kPeerVersionRefusal[] =
        u"接続できないバージョンを使っているプレイヤーがいます。";
    static constexpr char16_t kReplayVersionRefusal[] =
        u"このリプレイファイルは再生できません。リプレイを作成したバージョンで再生してください。";

    // ---- Fields by kind ----

    struct ActionFields {
        int frame = 0;             // frames the sender had taken from its queue when it built this
        int typingTime = 0;        // typing time since the sender's previous action, milliseconds
        int realTime = 0;          // real time since the sender's previous action, milliseconds
        std::vector<KeyCode> keys; // oldest first; may be empty
    };

    struct GameInfoFields {
        int oldVersion = MinimumPeerVersion; // [2]
        std::uint32_t seed = 0;              // [3], the match's random seed
        int targetScore = 0;                 // [4]
        int firstPlacePoints = 0;            // [5]
        int missPenalty = 0;                 // [6]
        int wordListCrc = 0;                 // [7]
        bool host = false;                   // [8] is 1: the sender hosts or plays alone
        bool hasRule = false;                // [1] above 28: the rule vector is present
        std::vector<int> rule;               // the N rule integers
        int version = 0;                     // the sender's version: [10+N] when present, else [2]

        // The rule that a receiver holds after this message from the host: an old message
        // (no rule fields) resets the modes, the bonus, partial points and places 2 to 4 to 0; a
        // new one rebuilds the rule from its vector. Target score, first-place points and miss
        // penalty come from [4] to [6] either way. Only for messages whose `host` is set.
        void ApplyToRule(Rule& rule) const;
    };

    struct PlayerInfoFields {
        int handicap = 0;               // [2], the handicap's integer part
        int level = 0;                  // [3]
        bool hasMethod = false;         // [1] at least 12
        int methodId = 0;               // [4], not checked here: see InputMethodManager::IsValidId
        bool hasHandicapTenths = false; // [1] at least 16
        int handicapTenths = 0;         // [5], the handicap x 10 (not held to any range here)
        bool hasMethodSettings = false; // [1] at least 20
        std::vector<std::uint8_t> methodSettings;
        bool hasPreferences = false; // [1] at least 24 + 4 x L1
        std::vector<std::uint8_t> preferences;
    };

    struct WordFields {
        std::u16string kanji; // display text
        std::u16string hira;  // reading
    };

    // ---- Building ----

    static GameMessage BuildAction(const ActionFields& fields);
    // The game information of this machine, in the current layout (with rule and version).
    static GameMessage BuildGameInfo(const Rule& rule, std::uint32_t seed, int wordListCrc, bool host,
                                     int effectiveVersion);
    // `handicap` is the player's handicap (held to tenths): [2] is its integer part, [5] its
    // tenths (HandicapTenths).
    static GameMessage BuildPlayerInfo(double handicap, int level, int methodId,
                                       const std::vector<std::uint8_t>& methodSettings,
                                       const std::vector<std::uint8_t>& preferences);
    // Characters that Shift-JIS cannot hold travel as "?" (see ToMessageText).
    static GameMessage BuildWord(const std::u16string& kanji, const std::u16string& hira);
    static GameMessage BuildAddPlayer(const std::u16string& name);
    static GameMessage BuildDestroyPlayer();

    // ---- Reading ----

    // A received buffer: at least 8 bytes, [1] a non-negative multiple of 4 whose fields lie
    // within `size`, a known kind, every inner count within the fields and every text
    // decodable. Anything else is logged (kLogFailure, "GameMessage: ...") and gives nothing;
    // nothing is read past `size`. The trailing bytes are not needed.
    static std::optional<GameMessage> FromBytes(const void* data, std::size_t size);
    // A message from its kind and its fields (what a replay record holds); [1] becomes
    // 4 x fields.size(). Checked and logged as FromBytes.
    static std::optional<GameMessage> FromFields(std::int32_t kind, std::vector<std::int32_t> fields);
    // Why a message of this kind and these fields is not well formed; empty when it is.
    static std::u16string CheckLayout(std::int32_t kind, const std::int32_t* fields, std::size_t count);
    // CheckLayout as the readers above apply it: false, with the same failure line logged, for
    // fields that are no well-formed message of the kind.
    static bool IsWellFormed(std::int32_t kind, const std::int32_t* fields, std::size_t count);

    // ---- Reading well-formed fields in place ----
    // What the accessors below give, read straight from the fields of a well-formed message
    // without building one (the replay list reads whole folders of replays this way).

    // The player's name of a typeAddPlayer.
    static std::u16string AddPlayerNameOf(const std::int32_t* fields, std::size_t count);
    // The real-time delta of a typeAction, in milliseconds.
    static int ActionRealTimeOf(const std::int32_t* fields) { return fields[2]; }
    // The input method id of a typePlayerInfo; none for an older one that stops before it.
    static std::optional<int> PlayerInfoMethodOf(const std::int32_t* fields, std::size_t count) {
        return count >= 3 ? std::optional<int>(fields[2]) : std::nullopt;
    }

    // ---- The message ----

    Kind GetKind() const { return static_cast<Kind>(ints_[0]); }
    // [1]: the byte count of the fields.
    std::int32_t GetByteCount() const { return ints_[1]; }
    // The whole message as integers, header included ([0], [1], fields).
    const std::vector<std::int32_t>& GetInts() const { return ints_; }
    // The fields after the header.
    const std::int32_t* GetFields() const { return ints_.data() + 2; }
    std::size_t GetFieldCount() const { return ints_.size() - 2; }
    // The wire form: 8 + [1] + 4 bytes, little-endian, the last 4 zero.
    std::string ToBytes() const;

    // The fields of the kind; each throws exec_error when the message is of another kind.
    ActionFields GetAction() const;
    GameInfoFields GetGameInfo() const;
    PlayerInfoFields GetPlayerInfo() const;
    WordFields GetWord() const;
    std::u16string GetAddPlayerName() const;

    bool operator==(const GameMessage& other) const = default;

    // ---- Rules shared with the players and the engine ----

    // The handicap's tenths: handicap x 10 cut toward zero, as a handicap held to tenths means
    // it (2.3 gives 23, -0.3 gives -3), immune to the binary rounding of the product.
    static int HandicapTenths(double handicap);

    // Shift-JIS bytes of `text` for a message: each character that Shift-JIS cannot hold (and
    // each half of a surrogate pair) becomes "?", so a name typed with any character still
    // travels.
    static std::string ToMessageText(const std::u16string& text);

    // The version checks of an arriving typeGameInfo, in the order the application applies them.
    struct VersionVerdict {
        int peerVersion = 0;    // the sender's version
        bool refused = false;   // the refusal text is set
        std::u16string refusal; // kPeerVersionRefusal or kReplayVersionRefusal
        std::u16string logLine; // the failure line to log (level 1) when refused
        bool lowered = false;   // the effective version went down to peerVersion
    };
    // Outside local play, a peer version below MinimumPeerVersion or equal to RefusedPeerVersion
    // is refused; in replay mode a version above the effective one or equal to
    // RefusedPeerVersion is. Either way the message is still applied: the effective version of
    // `version` then goes down to the peer's when that is lower (it never goes up).
    static VersionVerdict CheckGameInfoVersion(const GameInfoFields& info, Version& version, bool localPlay,
                                               bool replayMode);

private:
    // MessageHolder::Load builds its records from fields the replay reader has already checked.
    friend class MessageHolder;

    explicit GameMessage(std::vector<std::int32_t> ints) : ints_(std::move(ints)) {}
    static std::optional<GameMessage> Checked(std::vector<std::int32_t> ints);
    // A message of `kind` from `count` fields that IsWellFormed has accepted, without a second
    // check.
    static GameMessage FromWellFormed(std::int32_t kind, const std::int32_t* fields, std::size_t count);
    void RequireKind(Kind kind) const;

    std::vector<std::int32_t> ints_;
};
