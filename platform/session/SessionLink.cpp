// One TCP link of the peer session: connecting, reading whole frames, queued writing, closing.
#include "platform/session/SessionLink.h"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <cstring>

namespace platform::session {

namespace {
// Room for two whole frames: after moving the unread rest to the front there is always space
// for the largest frame.
constexpr std::size_t kReadBufferSize = 2 * SessionFrame::kMaxSize;
} // namespace

// An accepted socket is already connected, so connected_ starts true and a Send can write at once.
// If the peer has already gone, the address lookup's error is ignored here.
SessionLink::SessionLink(asio::ip::tcp::socket socket, Owner& owner, std::uint64_t id, platform::Clock& clock)
    : socket_(std::move(socket)), owner_(owner), id_(id), clock_(clock), readBuffer_(kReadBufferSize),
      connected_(true), lastReceived_(clock.Now()), lastSent_(lastReceived_) {
    asio::error_code error;
    remote_ = socket_.remote_endpoint(error);
    socket_.set_option(asio::ip::tcp::no_delay(true), error);
}

SessionLink::SessionLink(asio::io_context& io, Owner& owner, std::uint64_t id, platform::Clock& clock)
    : socket_(io), owner_(owner), id_(id), clock_(clock), readBuffer_(kReadBufferSize),
      lastReceived_(clock.Now()), lastSent_(lastReceived_) {}

// Closes without telling the owner: a notification needs shared_from_this, which no longer works
// during destruction.
SessionLink::~SessionLink() {
    asio::error_code error;
    socket_.close(error);
}

void SessionLink::Connect(const asio::ip::address_v4& local, const asio::ip::tcp::endpoint& remote) {
    remote_ = remote;
    asio::error_code error;
    socket_.open(asio::ip::tcp::v4(), error);
    if (!error) {
        socket_.bind(asio::ip::tcp::endpoint(local, 0), error);
    }
    if (error) {
        Close("connect: " + error.message());
        return;
    }
    auto self = shared_from_this();
    socket_.async_connect(remote, [self](const asio::error_code& result) {
        // The link may have been closed while the connect was pending; the owner must not then
        // hear that it is up.
        if (self->closed_) {
            return;
        }
        if (result) {
            self->Close("connect: " + result.message());
            return;
        }
        asio::error_code ignored;
        self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        // Restarts the silence measurement, so time spent connecting doesn't count. connected_ is
        // set before the callback so that a Send made inside it can write immediately.
        self->lastReceived_ = self->clock_.Now();
        self->connected_ = true;
        self->owner_.OnLinkConnected(*self);
        // The callback may have closed the link. Otherwise Write sends whatever was queued before
        // the link came up.
        if (!self->closed_) {
            self->Write();
            self->Read();
        }
    });
}

void SessionLink::Start() {
    Read();
}

void SessionLink::Read() {
    // One read at a time: a second would shift the buffer beneath the pending one.
    if (closed_ || closing_ || readRunning_ || paused_) {
        return;
    }
    // Moves the unread bytes to the front: with readBegin_ 100 and readEnd_ 130, 30 bytes move and
    // readEnd_ becomes 30. readEnd_ must be reduced before readBegin_ is zeroed.
    if (readBegin_ > 0) {
        std::memmove(readBuffer_.data(), readBuffer_.data() + readBegin_, readEnd_ - readBegin_);
        readEnd_ -= readBegin_;
        readBegin_ = 0;
    }
    readRunning_ = true;
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(readBuffer_.data() + readEnd_, readBuffer_.size() - readEnd_),
                            [self](const asio::error_code& error, std::size_t count) {
                                self->readRunning_ = false;
                                if (self->closed_) {
                                    return;
                                }
                                if (error) {
                                    self->Close(error == asio::error::eof ? "closed by peer"
                                                                          : "read: " + error.message());
                                    return;
                                }
                                self->lastReceived_ = self->clock_.Now();
                                self->readEnd_ += count;
                                self->ProcessBuffer();
                                self->Read();
                            });
}

void SessionLink::ProcessBuffer() {
    // Checked again for each frame, because the owner may close, flush or pause the link while
    // handling one. Unhandled bytes stay buffered.
    while (!closed_ && !closing_ && !paused_) {
        SessionFrame::Kind kind{};
        const std::uint8_t* payload = nullptr;
        std::size_t payloadSize = 0;
        std::size_t frameSize = 0;
        const auto scan = SessionFrame::ScanFrame(readBuffer_.data() + readBegin_, readEnd_ - readBegin_,
                                                  kind, payload, payloadSize, frameSize);
        if (scan == SessionFrame::Scan::NeedMore) {
            return;
        }
        if (scan == SessionFrame::Scan::Malformed) {
            Close("malformed frame length");
            return;
        }
        // Advanced before the owner is called, so a ResumeReading from inside the callback
        // continues with the next frame instead of repeating this one.
        readBegin_ += frameSize;
        framed_ = true;
        owner_.OnLinkFrame(*this, kind, payload, payloadSize);
    }
}

void SessionLink::Send(const std::vector<std::uint8_t>& frame) {
    Send(frame.data(), frame.size());
}

void SessionLink::Send(const std::uint8_t* frame, std::size_t size) {
    if (closed_ || closing_) {
        return;
    }
    // Counts only queued_, not the batch in writing_. Reaching the limit exactly is allowed: with
    // 67,108,860 bytes waiting, a 4-byte frame fits and a 5-byte one closes the link.
    if (queued_.size() + size > kMaxQueued) {
        Close("peer is not reading");
        return;
    }
    queued_.insert(queued_.end(), frame, frame + size);
    lastSent_ = clock_.Now();
    Write();
}

void SessionLink::Write() {
    // Writes must not overlap. closing_ isn't tested, since CloseAfterFlush relies on this to
    // drain the queue.
    if (writeRunning_ || closed_ || !connected_ || queued_.empty()) {
        return;
    }
    // The pending write needs stable memory, so it gets its own buffer while new frames gather in
    // queued_ for the next batch.
    writing_.swap(queued_);
    queued_.clear();
    writeRunning_ = true;
    auto self = shared_from_this();
    asio::async_write(socket_, asio::buffer(writing_), [self](const asio::error_code& error, std::size_t) {
        self->writeRunning_ = false;
        self->writing_.clear();
        if (self->closed_) {
            return;
        }
        if (error) {
            self->Close("write: " + error.message());
            return;
        }
        if (!self->queued_.empty()) {
            self->Write();
        } else if (self->closing_) {
            asio::error_code ignored;
            self->socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            self->Close(self->closeReason_);
        }
    });
}

void SessionLink::Close(const std::string& reason) {
    if (closed_) {
        return;
    }
    // Set first, so completions of the cancelled operations return early and a repeated Close
    // cannot notify twice.
    closed_ = true;
    asio::error_code ignored;
    socket_.close(ignored);
    NotifyClosed(reason);
}

void SessionLink::CloseAfterFlush(const std::string& reason) {
    if (closed_ || closing_) {
        return;
    }
    closing_ = true;
    closeReason_ = reason;
    // Without a connection nothing can be flushed, so queued frames are dropped. If a write is
    // running, its completion closes the link once the queue is empty.
    if (!connected_) {
        Close(reason);
    } else if (!writeRunning_ && queued_.empty()) {
        asio::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        Close(reason);
    }
}

void SessionLink::NotifyClosed(const std::string& reason) {
    // Posting keeps the owner from being re-entered, and self keeps the link alive until then. The
    // owner must still exist when this runs.
    auto self = shared_from_this();
    asio::post(socket_.get_executor(), [self, reason] { self->owner_.OnLinkClosed(*self, reason); });
}

void SessionLink::PauseReading() {
    // A read already running still completes, but its bytes wait in the buffer.
    paused_ = true;
}

void SessionLink::ResumeReading() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    if (closed_) {
        return;
    }
    // Buffered frames go first, as no further bytes might arrive to trigger them.
    ProcessBuffer();
    Read();
}

} // namespace platform::session
