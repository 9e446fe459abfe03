// The game's end of the notice channel to the lobby that started it: one small interface.
#pragma once

#include <string_view>

namespace platform {

// Sends notices to the lobby whose id the game was given with "/lobby".
//
// Implementations: LobbyNoticeSenderUnix (connects to that lobby's socket) and
// LobbyNoticeSenderNull (no lobby: sends nothing). LobbyNoticeChannel::OpenSender chooses.
class LobbyNoticeSender {
public:
    LobbyNoticeSender() = default;
    virtual ~LobbyNoticeSender() = default;
    LobbyNoticeSender(const LobbyNoticeSender&) = delete;
    LobbyNoticeSender& operator=(const LobbyNoticeSender&) = delete;

    // Delivers one notice (LobbyNoticeChannel::GameStartNotice for the round start); true when the
    // lobby took all its bytes. Waits at most LobbyNoticeChannel::kSendLimit, so a lobby that does
    // not answer cannot hold the game up. Never throws; a failure is logged at level 1. Any thread,
    // one call at a time.
    virtual bool Send(std::string_view bytes) = 0;
};

} // namespace platform
