// The lobby's end of the notice channel between the lobby and the game it started: one small interface.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Receives the notices that a game started by the lobby sends back (the round start). The lobby
// hands the game its id on the command line ("/lobby" id); the game's LobbyNoticeSender reaches
// the listener by that id.
//
// Implementations: LobbyNoticeListenerUnix (a Unix domain socket in a folder only the user can
// enter, peers of the same user only) and LobbyNoticeListenerNull (no channel: id 0, nothing
// arrives). LobbyNoticeChannel::OpenListener chooses.
class LobbyNoticeListener {
public:
    // Called on the listener's own thread with the bytes of one notice, at most
    // LobbyNoticeChannel::kMaxNoticeBytes of them (a longer notice is cut there). It must return
    // soon (queue the notice to the thread that handles it); the listener takes the next notice
    // only after it returned.
    using Receiver = std::function<void(std::string bytes)>;

    LobbyNoticeListener() = default;
    virtual ~LobbyNoticeListener() = default;
    LobbyNoticeListener(const LobbyNoticeListener&) = delete;
    LobbyNoticeListener& operator=(const LobbyNoticeListener&) = delete;

    // The id that names this listener, a positive decimal number; 0 when there is no channel
    // (a game given 0 sends nothing).
    virtual int Id() const = 0;
};

} // namespace platform
