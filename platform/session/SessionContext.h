// What every part of the session engine shares: the network thread's surroundings, and deadlines
// on the session's clock.
#pragma once

#include "platform/Clock.h"
#include "platform/session/SessionMessenger.h"
#include "platform/session/SessionOptions.h"

#include <asio/io_context.hpp>
#include <asio/ip/address_v4.hpp>

#include <cstdint>
#include <functional>

namespace platform::session {

// Set up once by the engine and read-only after: the parts hold it by reference, on the network
// thread.
struct SessionContext {
    // Runs a function on the network thread later; false when the network thread has stopped.
    using PostToNetwork = std::function<bool(std::function<void()>)>;

    asio::io_context& io;
    const SessionOptions& options;
    platform::Clock& clock;
    SessionMessenger& messenger;
    PostToNetwork postToNetwork;
    // The address every socket binds to (SessionOptions::bindAddress).
    asio::ip::address_v4 bindAddress;
};

// A time limit: `limit` milliseconds of the session's clock after `since`. Right across the
// clock's wrap, as only the difference is compared.
struct SessionDeadline {
    std::uint32_t since = 0;
    std::uint32_t limit = 0;

    static SessionDeadline After(platform::Clock& clock, std::uint32_t limit) { return {clock.Now(), limit}; }
    bool Passed(std::uint32_t now) const { return now - since > limit; }
};

} // namespace platform::session
