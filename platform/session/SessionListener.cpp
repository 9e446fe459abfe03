// The TCP listening socket of a peer: accepts the links of other peers.
#include "platform/session/SessionListener.h"

#include <chrono>

namespace platform::session {

// Opens a listening TCP socket and hands each accepted connection to the handler, one accept at a
// time: every completion starts the next one itself. Pending accepts and retry waits hold a shared
// pointer to the listener, so it must already be owned by one when Open runs. Close clears open_,
// which ends the chain.
SessionListener::SessionListener(asio::io_context& io, Handler handler)
    : acceptor_(io), retry_(io), handler_(std::move(handler)) {}

SessionListener::~SessionListener() {
    Close();
}

bool SessionListener::Open(const asio::ip::address_v4& address, std::uint16_t port, std::string& error) {
    asio::error_code code;
    acceptor_.open(asio::ip::tcp::v4(), code);
    if (!code) {
        acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), code);
    }
    if (!code) {
        acceptor_.bind(asio::ip::tcp::endpoint(address, port), code);
    }
    if (!code) {
        acceptor_.listen(asio::socket_base::max_listen_connections, code);
    }
    if (!code) {
        // Asked of the socket because port 0 lets the system choose; Port() then gives the real
        // number.
        port_ = acceptor_.local_endpoint(code).port();
    }
    if (code) {
        error = code.message();
        asio::error_code ignored;
        acceptor_.close(ignored);
        return false;
    }
    open_ = true;
    Accept();
    return true;
}

void SessionListener::Accept() {
    auto self = shared_from_this();
    acceptor_.async_accept([self, this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        if (!open_ || error == asio::error::operation_aborted) {
            return;
        }
        if (error) {
            // Out of descriptors or a connection reset before it was taken: try again shortly.
            retry_.expires_after(std::chrono::milliseconds(100));
            retry_.async_wait([self, this](const asio::error_code& waited) {
                // A wait that had already expired when Close cancelled it still arrives without an
                // error, so open_ decides.
                if (!waited && open_) {
                    Accept();
                }
            });
            return;
        }
        handler_(std::move(socket));
        // The handler may have called Close.
        if (open_) {
            Accept();
        }
    });
}

void SessionListener::Close() {
    open_ = false;
    asio::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
}

} // namespace platform::session
