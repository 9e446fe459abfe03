// The lobby's end of the notice channel on a Unix domain socket.
#pragma once

#include "platform/LobbyNoticeListener.h"

#include <string>
#include <thread>

namespace platform {

// Listens on the socket LobbyNoticeChannel::SocketPath(folder, id) from construction to
// destruction, on a thread of its own. The folder must be one that only the user can enter (the
// channel's SocketFolder); the socket itself is made readable and writable by its owner only. A
// stale socket left at the path by an ended lobby of the same id is replaced.
//
// Each connection is one notice: the peer's credentials are checked first (SO_PEERCRED), and a
// peer running as another user is closed unread, with a level 1 log line; then the bytes are read
// until the peer closes its end, at most kMaxNoticeBytes of them (the rest is dropped) and for at
// most kReceiveLimit, and handed to the receiver. A notice with no bytes is not handed on.
class LobbyNoticeListenerUnix final : public LobbyNoticeListener {
public:
    // Starts listening; check Listening(). `id` must be positive.
    LobbyNoticeListenerUnix(const std::string& folder, int id, Receiver receiver);
    // Stops the thread (within a moment) and removes the socket.
    ~LobbyNoticeListenerUnix() override;

    bool Listening() const { return thread_.joinable(); }
    // Why listening failed (the step and the system's text); empty while listening.
    const std::string& Failure() const { return failure_; }
    // The socket's path.
    const std::string& Path() const { return path_; }

    int Id() const override { return Listening() ? id_ : 0; }

private:
    void Run();
    void Serve(int connection);

    const int id_;
    const Receiver receiver_;
    std::string path_;
    std::string failure_;
    int listener_ = -1;
    int wake_ = -1; // an eventfd written by the destructor to end the thread
    std::thread thread_;
};

} // namespace platform
