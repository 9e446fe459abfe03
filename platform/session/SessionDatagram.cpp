// A UDP socket of the peer session: search queries out and answers in, or a host's answers.
#include "platform/session/SessionDatagram.h"

#include "platform/session/SessionFrame.h"

namespace platform::session {

SessionDatagram::SessionDatagram(asio::io_context& io, Handler handler)
    : socket_(io), handler_(std::move(handler)), buffer_(SessionFrame::kMaxSize) {}

SessionDatagram::~SessionDatagram() {
    Close();
}

bool SessionDatagram::Open(const asio::ip::address_v4& address, std::uint16_t port, bool broadcast,
                           std::string& error) {
    asio::error_code code;
    socket_.open(asio::ip::udp::v4(), code);
    if (!code && broadcast) {
        socket_.set_option(asio::socket_base::broadcast(true), code);
    }
    if (!code) {
        socket_.bind(asio::ip::udp::endpoint(address, port), code);
    }
    if (!code) {
        socket_.non_blocking(true, code);
    }
    if (!code) {
        port_ = socket_.local_endpoint(code).port();
    }
    if (code) {
        error = code.message();
        asio::error_code ignored;
        socket_.close(ignored);
        return false;
    }
    open_ = true;
    Receive();
    return true;
}

void SessionDatagram::SendTo(const std::vector<std::uint8_t>& datagram, const asio::ip::udp::endpoint& to) {
    if (!open_) {
        return;
    }
    asio::error_code ignored;
    socket_.send_to(asio::buffer(datagram), to, 0, ignored);
}

void SessionDatagram::Receive() {
    auto self = shared_from_this();
    socket_.async_receive_from(
        asio::buffer(buffer_), from_, [self, this](const asio::error_code& error, std::size_t count) {
            if (!open_ || error == asio::error::operation_aborted) {
                return;
            }
            // An ICMP report on an earlier datagram loses nothing: listen
            // on. Any other failure ends receiving on this socket.
            if (error && error != asio::error::connection_refused && error != asio::error::connection_reset &&
                error != asio::error::host_unreachable && error != asio::error::network_unreachable) {
                return;
            }
            if (!error) {
                handler_(buffer_.data(), count, from_);
            }
            if (open_) {
                Receive();
            }
        });
}

void SessionDatagram::Close() {
    open_ = false;
    asio::error_code ignored;
    socket_.close(ignored);
}

} // namespace platform::session
