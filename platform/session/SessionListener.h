// The TCP listening socket of a peer: accepts the links of other peers.
#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::session {

// Lives on the session's network thread, held by a shared pointer that its pending operations
// share. Each accepted socket goes to the handler; accepting goes on until Close. A failed accept (out of
// descriptors, say) is retried after a short pause.
class SessionListener final : public std::enable_shared_from_this<SessionListener> {
public:
    using Handler = std::function<void(asio::ip::tcp::socket socket)>;

    SessionListener(asio::io_context& io, Handler handler);
    ~SessionListener();
    SessionListener(const SessionListener&) = delete;
    SessionListener& operator=(const SessionListener&) = delete;

    // Binds to address:port (port 0: any free port) and starts accepting. False with `error`
    // set when the address cannot be bound (the port is taken, say).
    bool Open(const asio::ip::address_v4& address, std::uint16_t port, std::string& error);
    std::uint16_t Port() const { return port_; }
    void Close();

private:
    void Accept();

    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer retry_;
    Handler handler_;
    std::uint16_t port_ = 0;
    bool open_ = false;
};

} // namespace platform::session
