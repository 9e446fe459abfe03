// The peer session protocol on the network thread: the calls of the peer, the routing of every
// frame to the part that plays its role, timings, host migration and shutting down.
#pragma once

#include "platform/Clock.h"
#include "platform/session/SessionAddress.h"
#include "platform/session/SessionContext.h"
#include "platform/session/SessionFrame.h"
#include "platform/session/SessionHost.h"
#include "platform/session/SessionJoiner.h"
#include "platform/session/SessionLink.h"
#include "platform/session/SessionLinkTable.h"
#include "platform/session/SessionMesh.h"
#include "platform/session/SessionMessenger.h"
#include "platform/session/SessionOptions.h"
#include "platform/session/SessionSearch.h"
#include "platform/session/SessionState.h"
#include "platform/session/SessionTypes.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform::session {

// Every operation runs on the network thread (the one running the io_context); the owner posts
// its calls there. Every message for the owner's callback is queued on the messenger in the
// order things happened on the network, and the engine never waits for the callback: the answer
// to a connection request comes back through `postToNetwork`.
//
// The protocol (frames in SessionFrame.h), each role a part of its own:
// - Search (SessionSearch): UDP queries; a host answers on the UDP port of its TCP port number.
// - Host (SessionHost): takes joiners one at a time, asking the owner; gives each an id and a
//   secret token, tells every member to Expect it, and sends it a Welcome with the members.
// - Join (SessionJoiner): Hello to the host; LinkHello (id, token) to every member, which a
//   member takes only for an id and token its host announced, and accepts only when its owner
//   does too (INDICATE_CONNECT, as the host asks): a member whose round has started refuses,
//   and the join fails as a host's refusal does; then JoinDone, and the join is done once the
//   host confirms it with its own LinkAccept. A host whose round started after it welcomed the
//   joiner refuses it there instead; so does a host that gave a silent joiner up.
// - Mesh (SessionMesh): data and keep-alives between members; every peer creates the newcomer
//   before reading anything else from its link.
// - A closed link, or one silent for silenceTimeout, destroys its player. When the host goes,
//   every member whose link has closed goes too, and the lowest id left hosts; every peer works
//   this out alike and reports it as HOST_MIGRATE. Ids only grow, so all agree on the lowest.
class SessionEngine final : private SessionLink::Owner {
public:
    using PostToNetwork = SessionContext::PostToNetwork;

    // `clock` times keep-alives, silence and handshakes (milliseconds); the messenger and clock
    // outlive the engine.
    SessionEngine(asio::io_context& io, const SessionOptions& options, SessionMessenger& messenger,
                  platform::Clock& clock, PostToNetwork postToNetwork);
    ~SessionEngine() override;
    SessionEngine(const SessionEngine&) = delete;
    SessionEngine& operator=(const SessionEngine&) = delete;

    // The calls of SessionPeer of the same names, with their results.
    HRESULT Host(const DPN_APPLICATION_DESC& description, const SessionAddress& device);
    HRESULT Search(DPNHANDLE handle, const Guid& application, const SessionAddress& host,
                   const SessionAddress& device, std::uint32_t count, std::uint32_t retryInterval,
                   std::uint32_t timeout);
    HRESULT Connect(DPNHANDLE handle, const DPN_APPLICATION_DESC& description, const SessionAddress& host,
                    const SessionAddress& device);
    HRESULT Cancel(DPNHANDLE handle);
    // Sends one data frame to every member.
    void Send(const std::shared_ptr<const std::vector<std::uint8_t>>& frame);
    void LocalAddresses(std::vector<std::unique_ptr<SessionAddress>>& addresses) const;
    // Ends everything: queues the last messages (searches complete, a pending connect fails
    // with DPNERR_USERCANCEL, every player is destroyed) and closes every socket and timer, so
    // that the network thread runs out of work.
    void Shutdown();

private:
    // SessionLink::Owner
    void OnLinkConnected(SessionLink& link) override;
    void OnLinkFrame(SessionLink& link, SessionFrame::Kind kind, const std::uint8_t* payload,
                     std::size_t size) override;
    void OnLinkClosed(SessionLink& link, const std::string& reason) override;

    // The result of starting a session in the current role: DPN_OK when Idle.
    HRESULT CheckIdle() const;
    void MigrateHost();
    void StartTimer();
    void OnTick();

    const SessionOptions options_;
    const SessionContext context_;
    SessionState state_;
    SessionLinkTable links_;
    SessionMesh mesh_;
    SessionHost host_;
    SessionJoiner joiner_;
    SessionSearch search_;
    asio::steady_timer tick_;
    bool tickRunning_ = false;
};

} // namespace platform::session
