// One TCP link of the peer session: connecting, reading whole frames, queued writing, closing.
#pragma once

#include "platform/Clock.h"
#include "platform/session/SessionFrame.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::session {

// Lives on the session's network thread: every operation, and every call to its owner, happens
// there. Shared by the pending socket operations, so it outlives its last completion; the owner
// holds it by its id. The owner hears of each frame in arrival order and of the close exactly
// once, after the close (never from inside a call that the owner made). Times are readings of the
// clock given at construction (milliseconds, wrapping: compare only differences).
class SessionLink final : public std::enable_shared_from_this<SessionLink> {
public:
    class Owner {
    public:
        virtual ~Owner() = default;
        // An outgoing link is up: the owner may send its handshake.
        virtual void OnLinkConnected(SessionLink& link) = 0;
        // One whole frame; `payload` is valid during the call only.
        virtual void OnLinkFrame(SessionLink& link, SessionFrame::Kind kind, const std::uint8_t* payload,
                                 std::size_t size) = 0;
        // The link has closed for `reason` (a short ASCII text for the log).
        virtual void OnLinkClosed(SessionLink& link, const std::string& reason) = 0;
    };

    // The most bytes queued for sending before the link is given up as not reading.
    static constexpr std::size_t kMaxQueued = 64u * 1024 * 1024;

    // A link on an accepted socket; Start begins reading.
    SessionLink(asio::ip::tcp::socket socket, Owner& owner, std::uint64_t id, platform::Clock& clock);
    // A link that will connect (Connect).
    SessionLink(asio::io_context& io, Owner& owner, std::uint64_t id, platform::Clock& clock);
    ~SessionLink();
    SessionLink(const SessionLink&) = delete;
    SessionLink& operator=(const SessionLink&) = delete;

    // Connects from `local` (port 0) to `remote`; then OnLinkConnected and reading, or a close.
    void Connect(const asio::ip::address_v4& local, const asio::ip::tcp::endpoint& remote);
    // Begins reading an accepted link.
    void Start();

    // Queues a whole frame (sent once the link is up). A link that has more than kMaxQueued bytes waiting is
    // closed.
    void Send(const std::vector<std::uint8_t>& frame);
    void Send(const std::uint8_t* frame, std::size_t size);

    // Closes at once; the owner hears OnLinkClosed later. Nothing more is read or sent.
    void Close(const std::string& reason);
    // Sends what is queued, then closes; frames that arrive meanwhile are ignored.
    void CloseAfterFlush(const std::string& reason);

    // Stops handing frames to the owner until ResumeReading; the peer is held back by TCP.
    void PauseReading();
    void ResumeReading();

    std::uint64_t Id() const { return id_; }
    bool IsOpen() const { return !closed_; }
    // Open, but closing once what is queued has been sent (CloseAfterFlush).
    bool IsClosing() const { return closing_ && !closed_; }
    // The peer's address and port, or 0.0.0.0:0 when unknown.
    asio::ip::tcp::endpoint Remote() const { return remote_; }
    // When bytes last came in (or the link came up) and when a frame was last queued.
    std::uint32_t LastReceived() const { return lastReceived_; }
    std::uint32_t LastSent() const { return lastSent_; }
    // Whether a whole frame of the peer's has been handed to the owner.
    bool HasFrame() const { return framed_; }

private:
    void Read();
    void ProcessBuffer();
    void Write();
    void NotifyClosed(const std::string& reason);

    asio::ip::tcp::socket socket_;
    Owner& owner_;
    const std::uint64_t id_;
    platform::Clock& clock_;
    asio::ip::tcp::endpoint remote_;
    std::vector<std::uint8_t> readBuffer_;
    std::size_t readBegin_ = 0;
    std::size_t readEnd_ = 0;
    std::vector<std::uint8_t> queued_;
    std::vector<std::uint8_t> writing_;
    bool connected_ = false; // frames wait in the queue until the link is up
    bool writeRunning_ = false;
    bool readRunning_ = false;
    bool paused_ = false;
    bool closed_ = false;
    bool closing_ = false; // CloseAfterFlush: flush, then close
    bool framed_ = false;
    std::string closeReason_;
    std::uint32_t lastReceived_;
    std::uint32_t lastSent_;
};

} // namespace platform::session
