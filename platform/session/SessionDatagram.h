// A UDP socket of the peer session: search queries out and answers in, or a host's answers.
#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::session {

// Lives on the session's network thread, held by a shared pointer that its pending receive
// shares. Each datagram that arrives goes to the handler (its bytes are valid during the call
// only); receiving goes on until Close, also after a failed receive.
class SessionDatagram final : public std::enable_shared_from_this<SessionDatagram> {
public:
    using Handler =
        std::function<void(const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from)>;

    SessionDatagram(asio::io_context& io, Handler handler);
    ~SessionDatagram();
    SessionDatagram(const SessionDatagram&) = delete;
    SessionDatagram& operator=(const SessionDatagram&) = delete;

    // Binds to address:port (port 0: any free port), allowing broadcasts when asked, and starts
    // receiving. False with `error` set when it cannot be bound.
    bool Open(const asio::ip::address_v4& address, std::uint16_t port, bool broadcast, std::string& error);
    std::uint16_t Port() const { return port_; }

    // Sends one datagram without waiting; a datagram the system cannot take now is dropped, as
    // the network may drop any datagram. False when the system refused it (no route to `to`, say).
    bool SendTo(const std::vector<std::uint8_t>& datagram, const asio::ip::udp::endpoint& to);

    // The broadcast address of every IPv4 interface that is up and can broadcast (its configured
    // one, or its subnet's when none is set), each once; empty when none is, or the system cannot
    // list them.
    static std::vector<asio::ip::address_v4> InterfaceBroadcasts();

    void Close();

private:
    void Receive();

    asio::ip::udp::socket socket_;
    Handler handler_;
    std::vector<std::uint8_t> buffer_;
    asio::ip::udp::endpoint from_;
    std::uint16_t port_ = 0;
    bool open_ = false;
};

} // namespace platform::session
