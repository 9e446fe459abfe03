// Replay files for the viewer's tests, written by the game's own replay writer.
#pragma once

#include "common/foundation/FileCoderCompress.h"
#include "common/version/PellumConst.h"
#include "game/message/GameMessage.h"
#include "game/message/MessageHolder.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace replay_fixture {

struct Player {
    int id = 0;
    std::u16string name;
    // The input method id of the player information; none: the replay has no player information.
    std::optional<int> methodId;
    // The real-time deltas of the player's actions, in milliseconds.
    std::vector<int> realTimeDeltas;
};

// The records of a session: every player added, their player information, then their actions,
// round by round, as the game records them.
inline MessageHolder& Record(MessageHolder& holder, const std::vector<Player>& players) {
    for (const Player& player : players) {
        holder.Add(player.id, GameMessage::BuildAddPlayer(player.name));
    }
    for (const Player& player : players) {
        if (player.methodId) {
            holder.Add(player.id, GameMessage::BuildPlayerInfo(1.5, 2, *player.methodId, {}, {}));
        }
    }
    for (std::size_t round = 0;; ++round) {
        bool any = false;
        for (const Player& player : players) {
            if (round < player.realTimeDeltas.size()) {
                any = true;
                holder.Add(player.id, GameMessage::BuildAction({static_cast<int>(round),
                                                                player.realTimeDeltas[round],
                                                                player.realTimeDeltas[round],
                                                                {0x1E}}));
            }
        }
        if (!any) {
            return holder;
        }
    }
}

// The bytes of the replay file of those players, saved at the build's own version.
inline std::string ReplayFile(const std::vector<Player>& players) {
    VersionPellum& version = PellumConst::GetInstance()->GetVersion();
    version.SetEffectiveVersion(version.GetCurrentVersion());
    MessageHolder holder;
    std::ostringstream out;
    Record(holder, players).Save(out);
    return out.str();
}

inline std::string Inflate(const std::string& file) {
    std::istringstream in(file);
    std::ostringstream out;
    FileCoderCompress().Decode(in, out);
    return out.str();
}

inline std::string Compress(const std::string& content) {
    std::istringstream in(content);
    std::ostringstream out;
    FileCoderCompress().Encode(in, out);
    return out.str();
}

// Writes `bytes` to `path`, making its folders.
inline void Put(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    TempDir::WriteFile(path.string(), bytes);
}

// Two players whose action times sum to 61.5 s and 59 s.
inline std::vector<Player> TwoPlayers() {
    return {{101, u"たろう", 0, {20000, 20000, 21500}}, {102, u"Bob", 2, {30000, 29000}}};
}

} // namespace replay_fixture
