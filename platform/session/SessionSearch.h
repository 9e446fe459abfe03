// The searcher's side: queries for hosts of an application, to one host or to every local
// network, and the answers they bring.
#pragma once

#include "platform/session/SessionAddress.h"
#include "platform/session/SessionContext.h"
#include "platform/session/SessionDatagram.h"
#include "platform/session/SessionResolver.h"
#include "platform/session/SessionResult.h"

#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace platform::session {

// Lives on the network thread, owned by the engine; any number of searches run side by side,
// each with its own UDP socket. A search without a host name goes to the limited broadcast
// address and to the broadcast address of every local IPv4 network that is up (on a network
// without a default route the system refuses the first). Each answer of a host of the
// application becomes an ENUM_HOSTS_RESPONSE; the end is one ASYNC_OP_COMPLETE: DPN_OK when
// stopped or run out, DPNERR_INVALIDHOSTADDRESS when the host name does not resolve,
// DPNERR_NOCONNECTION when not a single query could be sent.
class SessionSearch final {
public:
    explicit SessionSearch(const SessionContext& context);
    ~SessionSearch();
    SessionSearch(const SessionSearch&) = delete;
    SessionSearch& operator=(const SessionSearch&) = delete;

    // Starts a search (SessionPeer::EnumHosts): DPNSUCCESS_PENDING, or DPNERR_INVALIDDEVICEADDRESS
    // when no socket can be opened (nothing started, no message follows).
    HRESULT Start(DPNHANDLE handle, const Guid& application, const SessionAddress& host,
                  const SessionAddress& device, std::uint32_t count, std::uint32_t retryInterval,
                  std::uint32_t timeout);
    // Ends a running search with DPN_OK; false when `handle` is none.
    bool Cancel(DPNHANDLE handle);
    // Ends every running search with DPN_OK.
    void CancelAll();

private:
    struct Search {
        Guid application;
        std::shared_ptr<SessionDatagram> socket;
        std::shared_ptr<SessionResolver> resolver;
        std::unique_ptr<asio::steady_timer> timer;
        std::vector<asio::ip::udp::endpoint> targets;
        std::unique_ptr<SessionAddress> device; // as the answers report it
        std::uint32_t remaining = 0;            // queries still to send; INFINITE: no end
        std::uint32_t retryInterval = 0;
        std::uint32_t timeout = 0;
        bool sentAny = false;
    };

    void SendQueries(DPNHANDLE handle);
    void OnAnswer(DPNHANDLE handle, const std::uint8_t* data, std::size_t size,
                  const asio::ip::udp::endpoint& from);
    void End(DPNHANDLE handle, HRESULT result);

    const SessionContext& context_;
    std::map<DPNHANDLE, Search> searches_;
};

} // namespace platform::session
