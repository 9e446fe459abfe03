// Fuzz target: game messages as received from peers (wire bytes) and as replays hold them
// (a kind and fields). Whatever is accepted must read back by its kind and survive a round trip.
#include "common/version/VersionPellum.h"
#include "game/message/GameMessage.h"
#include "game/message/Rule.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Reads every field of an accepted message the way the game's handlers do.
void Use(const GameMessage& message) {
    switch (message.GetKind()) {
    case GameMessage::typeAction:
        (void)message.GetAction();
        break;
    case GameMessage::typeGameInfo: {
        const GameMessage::GameInfoFields info = message.GetGameInfo();
        Rule rule;
        if (info.host) {
            info.ApplyToRule(rule);
        }
        (void)rule.GetDescription();
        VersionPellum version;
        (void)GameMessage::CheckGameInfoVersion(info, version, false, false);
        (void)GameMessage::CheckGameInfoVersion(info, version, true, true);
        break;
    }
    case GameMessage::typePlayerInfo:
        (void)message.GetPlayerInfo();
        break;
    case GameMessage::typeWord: {
        const GameMessage::WordFields word = message.GetWord();
        // Text read from a message goes out again in the same bytes.
        const GameMessage again = GameMessage::BuildWord(word.kanji, word.hira);
        if (again.GetWord().kanji != word.kanji || again.GetWord().hira != word.hira) {
            std::abort();
        }
        break;
    }
    case GameMessage::typeAddPlayer:
        (void)message.GetAddPlayerName();
        break;
    case GameMessage::typeDestroyPlayer:
        break;
    }
    // The wire form reads back as the same message.
    const std::string bytes = message.ToBytes();
    const std::optional<GameMessage> back = GameMessage::FromBytes(bytes.data(), bytes.size());
    if (!back || !(*back == message)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const std::optional<GameMessage> message = GameMessage::FromBytes(data, size)) {
        Use(*message);
    }
    // The same bytes as a replay record: a kind, then fields.
    if (size >= 4) {
        std::int32_t kind = 0;
        std::memcpy(&kind, data, 4);
        std::vector<std::int32_t> fields((size - 4) / 4);
        if (!fields.empty()) {
            std::memcpy(fields.data(), data + 4, fields.size() * 4);
        }
        if (const std::optional<GameMessage> message = GameMessage::FromFields(kind, std::move(fields))) {
            Use(*message);
        }
    }
    return 0;
}
