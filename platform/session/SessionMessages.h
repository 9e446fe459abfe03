// The messages a peer session hands to its owner's callback: their ids and records.
#pragma once

#include "platform/session/SessionResult.h"
#include "platform/session/SessionTypes.h"

#include <cstdint>

namespace platform::session {

class SessionAddress;

// Message ids, as the callback receives them.
constexpr std::uint32_t DPN_MSGID_ASYNC_OP_COMPLETE = 0xFFFF0003;
constexpr std::uint32_t DPN_MSGID_CONNECT_COMPLETE = 0xFFFF0005;
constexpr std::uint32_t DPN_MSGID_CREATE_PLAYER = 0xFFFF0007;
constexpr std::uint32_t DPN_MSGID_DESTROY_PLAYER = 0xFFFF0009;
constexpr std::uint32_t DPN_MSGID_ENUM_HOSTS_RESPONSE = 0xFFFF000B;
constexpr std::uint32_t DPN_MSGID_HOST_MIGRATE = 0xFFFF000D;
constexpr std::uint32_t DPN_MSGID_INDICATE_CONNECT = 0xFFFF000E;
constexpr std::uint32_t DPN_MSGID_RECEIVE = 0xFFFF0011;

// Every record starts with its own size in bytes (dwSize). A record and everything it points at
// are lent to the callback for the duration of the call only.

// A search (EnumHosts) has ended: stopped by CancelAsyncOperation, by a Connect or by Close
// (hResultCode 0), run out of its count and time-out (0), or failed (a failure code). It is the
// last message of that search: no answer of it follows.
struct DPNMSG_ASYNC_OP_COMPLETE {
    std::uint32_t dwSize = sizeof(DPNMSG_ASYNC_OP_COMPLETE);
    DPNHANDLE hAsyncOp = 0;
    HRESULT hResultCode = DPN_OK;
};

// A Connect has ended: DPN_OK (joined), DPNERR_HOSTREJECTEDCONNECTION (the host's program
// refused), DPNERR_USERCANCEL (cancelled or closed), or another failure code.
struct DPNMSG_CONNECT_COMPLETE {
    std::uint32_t dwSize = sizeof(DPNMSG_CONNECT_COMPLETE);
    DPNHANDLE hAsyncOp = 0;
    HRESULT hResultCode = DPN_OK;
};

// A player now exists in the session (the local one too). Comes before any data from it.
struct DPNMSG_CREATE_PLAYER {
    std::uint32_t dwSize = sizeof(DPNMSG_CREATE_PLAYER);
    DPNID dpnidPlayer = 0;
};

// A player has left (its link closed or fell silent, or the local peer closed). Comes after every
// data message from it.
struct DPNMSG_DESTROY_PLAYER {
    std::uint32_t dwSize = sizeof(DPNMSG_DESTROY_PLAYER);
    DPNID dpnidPlayer = 0;
};

// A host answered a search. pAddressSender is where to connect to (host name and port);
// pAddressDevice the local device the answer came in on; pApplicationDescription the session.
struct DPNMSG_ENUM_HOSTS_RESPONSE {
    std::uint32_t dwSize = sizeof(DPNMSG_ENUM_HOSTS_RESPONSE);
    const SessionAddress* pAddressSender = nullptr;
    const SessionAddress* pAddressDevice = nullptr;
    const DPN_APPLICATION_DESC* pApplicationDescription = nullptr;
};

// The host left and dpnidNewHostPlayer hosts the session now; every peer gets it.
struct DPNMSG_HOST_MIGRATE {
    std::uint32_t dwSize = sizeof(DPNMSG_HOST_MIGRATE);
    DPNID dpnidNewHostPlayer = 0;
};

// A peer asks to join the session this peer hosts, or (once its host has let it in) to link to
// this member. The callback's result decides: DPN_OK accepts, any failure code refuses (the
// joiner's connect then ends with DPNERR_HOSTREJECTEDCONNECTION).
struct DPNMSG_INDICATE_CONNECT {
    std::uint32_t dwSize = sizeof(DPNMSG_INDICATE_CONNECT);
};

// Data from a player (the local one when looped back).
struct DPNMSG_RECEIVE {
    std::uint32_t dwSize = sizeof(DPNMSG_RECEIVE);
    DPNID dpnidSender = 0;
    const std::uint8_t* pReceiveData = nullptr;
    std::uint32_t dwReceiveDataSize = 0;
};

// The owner's message handler: called with the owner's context, the message id and a pointer to
// the record of that id. Its result goes back to the session (it matters for
// DPN_MSGID_INDICATE_CONNECT only).
using SessionMessageCallback = HRESULT (*)(void* context, std::uint32_t messageId, void* message);

} // namespace platform::session
