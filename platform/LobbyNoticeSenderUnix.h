// The game's end of the notice channel on a Unix domain socket.
#pragma once

#include "platform/LobbyNoticeSender.h"

#include <string>

namespace platform {

// Each Send connects to the lobby's socket at `path`, makes sure that the listener runs as the same
// user (SO_PEERCRED; another user's socket gets nothing), writes the bytes and closes, all within
// LobbyNoticeChannel::kSendLimit.
class LobbyNoticeSenderUnix final : public LobbyNoticeSender {
public:
    explicit LobbyNoticeSenderUnix(std::string path) : path_(std::move(path)) {}

    bool Send(std::string_view bytes) override;

    const std::string& Path() const { return path_; }

private:
    const std::string path_;
};

} // namespace platform
