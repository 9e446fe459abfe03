// The settings of a peer session object: where it binds, its default port and its timings.
#pragma once

#include <cstdint>
#include <string>

namespace platform::session {

// Programs use the defaults; tests bind to loopback and shorten the timings. All times are
// milliseconds of real time.
struct SessionOptions {
    // The IPv4 address every socket binds to: "0.0.0.0" for every interface, "127.0.0.1" for
    // this machine only.
    std::string bindAddress = "0.0.0.0";
    // The port a host binds and a search asks when the address names none.
    std::uint16_t defaultPort = 2302;
    // The time between two search queries, which GetSPCaps reports.
    std::uint32_t enumRetryInterval = 1500;
    // A link that has sent nothing for this long sends a keep-alive frame.
    std::uint32_t keepAliveInterval = 5000;
    // A link that has received nothing for this long is closed and its player destroyed.
    std::uint32_t silenceTimeout = 20000;
    // A new link must say who it is within this time. A joiner the host has welcomed must also
    // show life within it until its join is done (its keep-alives, sent every keepAliveInterval,
    // which is therefore the shorter).
    std::uint32_t handshakeTimeout = 10000;
    // An accepted link whose whole first frame (Hello, or LinkHello to a member) has not come
    // within this time is closed. A real peer sends that one small frame as soon as the link is
    // up, so this leaves room for several round trips of a slow network and a lost segment sent
    // again (after a second at first, on Linux), but not for a link that trickles its bytes to
    // keep a handshake slot.
    std::uint32_t firstFrameTimeout = 2000;
    // A join gives up after this long (the host side too); the program usually gives up sooner.
    std::uint32_t joinTimeout = 60000;
};

} // namespace platform::session
