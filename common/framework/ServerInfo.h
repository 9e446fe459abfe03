// One service provider of the peer session, as DirectPlay::GetServers lists it.
#pragma once

#include "platform/Guid.h"

#include <string>

struct ServerInfo {
    // The provider's display name ("DirectPlay8 TCP/IP Service Provider").
    std::u16string name;
    platform::Guid guid;
};
