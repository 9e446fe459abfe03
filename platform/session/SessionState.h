// Who this peer is in its session: its role, the session's description and the ids it knows.
#pragma once

#include "platform/Guid.h"
#include "platform/session/SessionTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::session {

// Written and read on the network thread only. The roster holds what other threads may read.
struct SessionState {
    // At most four players, six links.
    static constexpr std::size_t kMaxPlayers = 4;

    enum class Role {
        Idle,    // neither hosting nor joined; searches may run
        Host,    // hosting (from the start, or after the host left)
        Joining, // a Connect is running
        Member,  // joined a session that another peer hosts
        Closed,  // shut down: nothing starts any more
    };

    Role role = Role::Idle;
    Guid application;
    Guid instance;
    std::uint32_t sessionFlags = 0;
    std::uint32_t maxPlayers = 0;
    std::u16string sessionName;
    std::u16string localName;
    DPNID localId = 0;
    DPNID hostId = 0;
    // The highest id given so far; a host gives the next joiner the one above it.
    DPNID highestId = 0;

    bool InSession() const { return role == Role::Host || role == Role::Member; }
};

} // namespace platform::session
