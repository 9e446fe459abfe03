// The records and constants of the peer session: player ids, handles, flags, session and player
// descriptions, provider capabilities.
#pragma once

#include "platform/Guid.h"

#include <cstdint>

namespace platform::session {

// A player's id in a session: the same number on every peer; never 0.
using DPNID = std::uint32_t;
// The handle of an asynchronous operation (search, connect, send); never 0.
using DPNHANDLE = std::uint32_t;

// SendTo's target for "every player of the session".
constexpr DPNID DPNID_ALL_PLAYERS_GROUP = 0;

// A count or time-out without limit.
constexpr std::uint32_t INFINITE = 0xFFFFFFFF;

// The longest session or player name, in UTF-16 code units, that the session carries. Longer
// names are cut to it when sent; a longer name received from the network makes the message
// malformed.
constexpr std::uint32_t kMaxNameLength = 259;

// Send flags. Every send is delivered reliably and in order per sender, with or without
// DPNSEND_GUARANTEED; DPNSEND_NOLOOPBACK keeps the sender from receiving its own message.
constexpr std::uint32_t DPNSEND_GUARANTEED = 0x0008;
constexpr std::uint32_t DPNSEND_NOLOOPBACK = 0x0020;

// Flags of the operations that may ask the user for a missing address part. This session never
// asks: the flags are accepted and change nothing.
constexpr std::uint32_t DPNHOST_OKTOQUERYFORADDRESSING = 0x0001;
constexpr std::uint32_t DPNENUMHOSTS_OKTOQUERYFORADDRESSING = 0x0001;
constexpr std::uint32_t DPNCONNECT_OKTOQUERYFORADDRESSING = 0x0001;
// SetPeerInfo completes before it returns (the only way this session sets it).
constexpr std::uint32_t DPNSETPEERINFO_SYNC = 0x80000000;

// Session flags: the session moves to another peer when its host leaves. This session always
// migrates its host; the flag is carried in descriptions so that searchers see it.
constexpr std::uint32_t DPNSESSION_MIGRATE_HOST = 0x0004;

// Player information flags (which fields of DPN_PLAYER_INFO are filled).
constexpr std::uint32_t DPNINFO_NAME = 0x0001;
// Player flags.
constexpr std::uint32_t DPNPLAYER_LOCAL = 0x0002;
constexpr std::uint32_t DPNPLAYER_HOST = 0x0004;

// A session as the host describes it. dwSize is sizeof(DPN_APPLICATION_DESC). pwszSessionName
// points at a zero-terminated name or is null; whoever fills the record owns that text.
struct DPN_APPLICATION_DESC {
    std::uint32_t dwSize = sizeof(DPN_APPLICATION_DESC);
    std::uint32_t dwFlags = 0;
    Guid guidInstance;                  // given by the host to each hosted session
    Guid guidApplication;               // the program that hosts it
    std::uint32_t dwMaxPlayers = 0;     // 0: no limit of the application's own
    std::uint32_t dwCurrentPlayers = 0; // filled in search answers
    const char16_t* pwszSessionName = nullptr;
};

// A player's information. dwSize is sizeof(DPN_PLAYER_INFO). GetPeerInfo fills pwszName with a
// pointer into the caller's buffer, right after the record.
struct DPN_PLAYER_INFO {
    std::uint32_t dwSize = sizeof(DPN_PLAYER_INFO);
    std::uint32_t dwInfoFlags = 0;
    const char16_t* pwszName = nullptr;
    const void* pvData = nullptr; // never used by this session: always null
    std::uint32_t dwDataSize = 0;
    std::uint32_t dwPlayerFlags = 0;
};

// The capabilities of a service provider. dwSize must be sizeof(DPN_SP_CAPS) (36) when asked.
struct DPN_SP_CAPS {
    std::uint32_t dwSize = sizeof(DPN_SP_CAPS);
    std::uint32_t dwFlags = 0;
    std::uint32_t dwNumThreads = 0;
    std::uint32_t dwDefaultEnumCount = 0;
    std::uint32_t dwDefaultEnumRetryInterval = 0; // milliseconds between two search queries
    std::uint32_t dwDefaultEnumTimeout = 0;       // milliseconds
    std::uint32_t dwMaxEnumPayloadSize = 0;
    std::uint32_t dwBuffersPerThread = 0;
    std::uint32_t dwSystemBufferSize = 0;
};
static_assert(sizeof(DPN_SP_CAPS) == 36);

// One service provider as EnumServiceProviders lists it.
struct DPN_SERVICE_PROVIDER_INFO {
    std::uint32_t dwFlags = 0;
    Guid guid;
    const char16_t* pwszName = nullptr; // a static text of the provider
};

// The one service provider: TCP/IP on IPv4. Its name is the one programs look for.
constexpr Guid kTcpIpProvider = {
    0x5e1a6b31, 0x2c47, 0x4f0e, {0x9d, 0x3a, 0x61, 0x0b, 0x8c, 0x52, 0xe4, 0x17}};
constexpr const char16_t* kTcpIpProviderName = u"DirectPlay8 TCP/IP Service Provider";

} // namespace platform::session
