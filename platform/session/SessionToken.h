// Random values of the peer session: a joiner's secret token and a session's instance GUID.
#pragma once

#include "platform/Guid.h"

#include <array>
#include <cstdint>

namespace platform::session {

// The 128-bit secret a host gives a joiner, which the members check when the joiner links to
// them.
using SessionToken = std::array<std::uint8_t, 16>;

// From the system's random source (std::random_device). Any thread.
SessionToken RandomToken();
// A random (version 4) GUID.
Guid RandomGuid();

} // namespace platform::session
