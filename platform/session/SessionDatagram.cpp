// A UDP socket of the peer session: search queries out and answers in, or a host's answers.
#include "platform/session/SessionDatagram.h"

#include "platform/session/SessionFrame.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace platform::session {

// The buffer has one fixed size, so a longer datagram loses its tail.
SessionDatagram::SessionDatagram(asio::io_context& io, Handler handler)
    : socket_(io), handler_(std::move(handler)), buffer_(SessionFrame::kMaxSize) {}

SessionDatagram::~SessionDatagram() {
    Close();
}

// Each step runs only while the code is clear, so the first failure is the one reported. The
// object must already be owned by a shared_ptr, because Receive calls shared_from_this.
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
        // A full send buffer then makes SendTo return false instead of stalling the calling
        // thread.
        socket_.non_blocking(true, code);
    }
    if (!code) {
        // Read back because binding to port 0 lets the system choose one.
        port_ = socket_.local_endpoint(code).port();
    }
    if (code) {
        error = code.message();
        asio::error_code ignored;
        socket_.close(ignored);
        return false;
    }
    // Set before Receive, whose handler gives up when it finds this false.
    open_ = true;
    Receive();
    return true;
}

bool SessionDatagram::SendTo(const std::vector<std::uint8_t>& datagram, const asio::ip::udp::endpoint& to) {
    if (!open_) {
        return false;
    }
    asio::error_code error;
    socket_.send_to(asio::buffer(datagram), to, 0, error);
    return !error;
}

std::vector<asio::ip::address_v4> SessionDatagram::InterfaceBroadcasts() {
    std::vector<asio::ip::address_v4> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return found;
    }
    const auto ipv4 = [](const sockaddr* address) {
        return address != nullptr && address->sa_family == AF_INET
                   ? ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr)
                   : 0u;
    };
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const unsigned int wanted = IFF_UP | IFF_BROADCAST;
        const std::uint32_t address = ipv4(entry->ifa_addr);
        // Both flags are required, so interfaces that are down or cannot broadcast are passed
        // over.
        if ((entry->ifa_flags & wanted) != wanted || address == 0) {
            continue;
        }
        // Without a configured broadcast address the list gives none, or the interface's own.
        std::uint32_t broadcast = ipv4(entry->ifa_broadaddr);
        if (broadcast == 0 || broadcast == address) {
            // Sets all host bits of the address: with a 24-bit netmask the last byte becomes 255.
            broadcast = address | ~ipv4(entry->ifa_netmask);
        }
        const asio::ip::address_v4 result(broadcast);
        // Two interfaces on the same network share a broadcast address, which is listed once.
        if (std::find(found.begin(), found.end(), result) == found.end()) {
            found.push_back(result);
        }
    }
    ::freeifaddrs(list);
    return found;
}

void SessionDatagram::Receive() {
    // The captured pointer keeps the object, and with it buffer_ and from_, alive while a receive
    // is pending.
    auto self = shared_from_this();
    socket_.async_receive_from(
        asio::buffer(buffer_), from_, [self, this](const asio::error_code& error, std::size_t count) {
            // A receive that completed just before Close arrives without an error, so open_ is
            // checked too.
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
                // The handler must finish with the bytes before it returns, as the next receive
                // reuses the buffer. It may also close the socket, hence the second check of open_
                // below.
                handler_(buffer_.data(), count, from_);
            }
            if (open_) {
                Receive();
            }
        });
}

// May be called repeatedly. Closing aborts the pending receive, whose handler then lets go of its
// reference to this object.
void SessionDatagram::Close() {
    open_ = false;
    asio::error_code ignored;
    socket_.close(ignored);
}

} // namespace platform::session
