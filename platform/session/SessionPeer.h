// The peer session: one player's end of a session of up to four peers that host, search, join
// and send to each other.
#pragma once

#include "platform/session/SessionAddress.h"
#include "platform/session/SessionMessages.h"
#include "platform/session/SessionOptions.h"
#include "platform/session/SessionResult.h"
#include "platform/session/SessionTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::session {

// Lifecycle: constructed → Initialize (threads start; messages flow to the callback) → host,
// search, connect, send ... → Close (every operation ends; the callback has returned for the
// last time when Close returns). An object is initialised once; a new session needs a new object.
//
// Threads: every operation may be called from any thread, also from inside the callback. The
// callback runs on the session's own thread, one message at a time, never while the session
// holds a lock of its own; a slow callback delays later messages, nothing else. The owner keeps
// the callback's context alive until Close has returned, or, when it closed from inside the
// callback, until that callback has returned; destroying the object from another thread waits
// for that callback.
//
// Order: for each sender, data messages arrive in the order sent; a player's CREATE_PLAYER comes
// before any data from it and its DESTROY_PLAYER after all of it.
class SessionPeer {
public:
    SessionPeer() = default;
    virtual ~SessionPeer() = default;
    SessionPeer(const SessionPeer&) = delete;
    SessionPeer& operator=(const SessionPeer&) = delete;

    // Starts the session's threads; messages go to callback(context, id, record) until Close.
    // DPNERR_ALREADYINITIALIZED on a second call, DPNERR_INVALIDPOINTER without a callback.
    virtual HRESULT Initialize(void* context, SessionMessageCallback callback, std::uint32_t flags) = 0;

    // Appends the installed service providers (the one TCP/IP provider).
    virtual HRESULT EnumServiceProviders(std::vector<DPN_SERVICE_PROVIDER_INFO>& providers) = 0;

    // Fills the provider's capabilities; caps.dwSize must be sizeof(DPN_SP_CAPS).
    // DPNERR_DOESNOTEXIST for an unknown provider.
    virtual HRESULT GetSPCaps(const Guid& provider, DPN_SP_CAPS& caps, std::uint32_t flags) = 0;

    // Sets the local player's name (cut to kMaxNameLength) before hosting or joining.
    virtual HRESULT SetPeerInfo(const DPN_PLAYER_INFO& info, std::uint32_t flags) = 0;

    // A player's information. With buffer null, or *size below what is needed, *size becomes the
    // size needed and the answer is DPNERR_BUFFERTOOSMALL. Otherwise buffer->dwSize must be
    // sizeof(DPN_PLAYER_INFO); the record is filled, its name copied right after it in the
    // buffer, and the answer is DPN_OK. DPNERR_INVALIDPLAYER for an id not in the session.
    virtual HRESULT GetPeerInfo(DPNID player, DPN_PLAYER_INFO* buffer, std::uint32_t* size,
                                std::uint32_t flags) = 0;

    // Hosts a session described by `description` (application GUID, session name, maximum
    // players) on `device` (provider, optional port: the default port when none, 0 for any).
    // The local player is created (CREATE_PLAYER) before it returns DPN_OK.
    virtual HRESULT Host(const DPN_APPLICATION_DESC& description, const SessionAddress& device,
                         std::uint32_t flags) = 0;

    // Starts a search for sessions of description.guidApplication at `host` (its host name; a
    // broadcast on the local network when it has none; its port, or the default port) from
    // `device`. A query goes out every `retryInterval` ms (0: the provider's default), `count`
    // times (INFINITE: until stopped), and the search ends `timeout` ms after the last one
    // (INFINITE: never). Each answer is an ENUM_HOSTS_RESPONSE; the end is an ASYNC_OP_COMPLETE
    // with the handle set here. Answers DPNSUCCESS_PENDING.
    virtual HRESULT EnumHosts(const DPN_APPLICATION_DESC& description, const SessionAddress& host,
                              const SessionAddress& device, std::uint32_t count, std::uint32_t retryInterval,
                              std::uint32_t timeout, DPNHANDLE* handle, std::uint32_t flags) = 0;

    // Stops a search (its completion follows with DPN_OK) or a connect that has not completed
    // yet (its CONNECT_COMPLETE follows with DPNERR_USERCANCEL, and a late acceptance by the host
    // cannot join it any more). DPNERR_CANNOTCANCEL when the connect has already completed,
    // DPNERR_INVALIDHANDLE for an unknown handle.
    virtual HRESULT CancelAsyncOperation(DPNHANDLE handle, std::uint32_t flags) = 0;

    // Starts joining the session `description` (its guidInstance; any session of the
    // application when null) at `host` from `device`. Running searches end first. The outcome is
    // one CONNECT_COMPLETE; on success the local player and every member are created before it.
    // Answers DPNSUCCESS_PENDING.
    virtual HRESULT Connect(const DPN_APPLICATION_DESC& description, const SessionAddress& host,
                            const SessionAddress& device, DPNHANDLE* handle, std::uint32_t flags) = 0;

    // Sends `size` bytes to every player (target DPNID_ALL_PLAYERS_GROUP, the only target),
    // reliably and in order; the sender receives them too unless DPNSEND_NOLOOPBACK. Answers
    // DPNSUCCESS_PENDING with a handle (no completion message follows), DPNERR_NOCONNECTION
    // outside a session, DPNERR_SENDTOOLARGE above kMaxSendSize.
    virtual HRESULT SendTo(DPNID target, const void* data, std::uint32_t size, std::uint32_t timeout,
                           DPNHANDLE* handle, std::uint32_t flags) = 0;

    // The addresses (provider, host name, port) on which this host can be reached, for logs.
    virtual HRESULT GetLocalHostAddresses(std::vector<std::unique_ptr<SessionAddress>>& addresses,
                                          std::uint32_t flags) = 0;

    // Leaves the session and ends every operation: the remaining players are destroyed, a
    // running search completes, a pending connect completes with DPNERR_USERCANCEL; then waits
    // until the callback has returned for the last time. Safe to call twice. Called from inside
    // the callback it closes everything, drops the messages still queued, and cannot wait for the
    // callback that calls it.
    virtual HRESULT Close(std::uint32_t flags) = 0;
};

// The largest SendTo payload in bytes.
constexpr std::uint32_t kMaxSendSize = 65531;

// Makes the session implementation of this system (Asio over TCP and UDP on IPv4).
std::unique_ptr<SessionPeer> CreateSessionPeer(const SessionOptions& options = SessionOptions());

} // namespace platform::session
