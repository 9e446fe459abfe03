// The peer session on standalone Asio: TCP links in a full mesh and UDP search, on IPv4.
#pragma once

#include "platform/Clock.h"
#include "platform/session/SessionPeer.h"

#include <memory>

namespace platform::session {

// Two threads of its own: the network thread runs every socket and the protocol; the callback
// thread hands the messages to the owner. The calls of SessionPeer post their work to the
// network thread and wait for its answer where they give one. `clock` times keep-alives, silence
// and handshakes; it outlives the peer (tests give a VirtualClock).
class AsioSessionPeer final : public SessionPeer {
public:
    explicit AsioSessionPeer(const SessionOptions& options = SessionOptions(),
                             platform::Clock& clock = platform::SystemClock());
    ~AsioSessionPeer() override;

    HRESULT Initialize(void* context, SessionMessageCallback callback, std::uint32_t flags) override;
    HRESULT EnumServiceProviders(std::vector<DPN_SERVICE_PROVIDER_INFO>& providers) override;
    HRESULT GetSPCaps(const Guid& provider, DPN_SP_CAPS& caps, std::uint32_t flags) override;
    HRESULT SetPeerInfo(const DPN_PLAYER_INFO& info, std::uint32_t flags) override;
    HRESULT GetPeerInfo(DPNID player, DPN_PLAYER_INFO* buffer, std::uint32_t* size,
                        std::uint32_t flags) override;
    HRESULT Host(const DPN_APPLICATION_DESC& description, const SessionAddress& device,
                 std::uint32_t flags) override;
    HRESULT EnumHosts(const DPN_APPLICATION_DESC& description, const SessionAddress& host,
                      const SessionAddress& device, std::uint32_t count, std::uint32_t retryInterval,
                      std::uint32_t timeout, DPNHANDLE* handle, std::uint32_t flags) override;
    HRESULT CancelAsyncOperation(DPNHANDLE handle, std::uint32_t flags) override;
    HRESULT Connect(const DPN_APPLICATION_DESC& description, const SessionAddress& host,
                    const SessionAddress& device, DPNHANDLE* handle, std::uint32_t flags) override;
    HRESULT SendTo(DPNID target, const void* data, std::uint32_t size, std::uint32_t timeout,
                   DPNHANDLE* handle, std::uint32_t flags) override;
    HRESULT GetLocalHostAddresses(std::vector<std::unique_ptr<SessionAddress>>& addresses,
                                  std::uint32_t flags) override;
    HRESULT Close(std::uint32_t flags) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::session
