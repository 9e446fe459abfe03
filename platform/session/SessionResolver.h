// Host name resolution for the peer session: a name or a dotted address to IPv4 addresses.
#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/address_v4.hpp>
#include <asio/ip/tcp.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::session {

// Lives on the session's network thread, held by a shared pointer that the pending resolution
// shares. The handler is called once, on that thread, unless Cancel came first.
class SessionResolver final : public std::enable_shared_from_this<SessionResolver> {
public:
    // The addresses found (empty when the name does not resolve; `error` says why).
    using Handler =
        std::function<void(const std::vector<asio::ip::address_v4>& addresses, const std::string& error)>;

    explicit SessionResolver(asio::io_context& io) : resolver_(io) {}
    SessionResolver(const SessionResolver&) = delete;
    SessionResolver& operator=(const SessionResolver&) = delete;

    // Resolves a UTF-8 host name (a dotted IPv4 address needs no lookup).
    void Resolve(const std::string& hostName, Handler handler);
    void Cancel();

private:
    asio::ip::tcp::resolver resolver_;
    Handler handler_;
    bool cancelled_ = false;
};

} // namespace platform::session
