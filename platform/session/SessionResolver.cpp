// Host name resolution for the peer session: a name or a dotted address to IPv4 addresses.
#include "platform/session/SessionResolver.h"

#include <asio/post.hpp>

#include <algorithm>

namespace platform::session {

// Turns a host name into a list of distinct IPv4 addresses and hands it to the stored handler,
// from a later turn of the io_context and never from inside Resolve. Both paths capture a shared
// pointer to the object, so it stays alive until its completion has run. Cancel sets a flag
// besides cancelling the resolver, because a completion that is already queued can no longer be
// aborted.
void SessionResolver::Resolve(const std::string& hostName, Handler handler) {
    handler_ = std::move(handler);
    auto self = shared_from_this();
    asio::error_code parseError;
    const auto literal = asio::ip::make_address_v4(hostName, parseError);
    if (!parseError) {
        asio::post(resolver_.get_executor(), [self, literal] {
            if (!self->cancelled_) {
                self->handler_({literal}, std::string());
            }
        });
        return;
    }
    resolver_.async_resolve(
        asio::ip::tcp::v4(), hostName, std::string(),
        [self](const asio::error_code& error, const asio::ip::tcp::resolver::results_type& results) {
            if (self->cancelled_) {
                return;
            }
            std::vector<asio::ip::address_v4> addresses;
            if (!error) {
                for (const auto& entry : results) {
                    const auto address = entry.endpoint().address();
                    // An address listed twice is kept once, at its first position.
                    if (address.is_v4() &&
                        std::find(addresses.begin(), addresses.end(), address.to_v4()) == addresses.end()) {
                        addresses.push_back(address.to_v4());
                    }
                }
            }
            // The text is filled even when addresses were found, so the handler must judge by the
            // empty list.
            self->handler_(addresses, error ? error.message() : std::string("no IPv4 address"));
        });
}

void SessionResolver::Cancel() {
    cancelled_ = true;
    resolver_.cancel();
}

} // namespace platform::session
