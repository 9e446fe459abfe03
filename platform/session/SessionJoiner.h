// The joiner's side of a session: Hello to the host, Welcome or Refuse, links to every member,
// and the completion of the join.
#pragma once

#include "platform/session/SessionAddress.h"
#include "platform/session/SessionContext.h"
#include "platform/session/SessionFrame.h"
#include "platform/session/SessionLinkTable.h"
#include "platform/session/SessionMesh.h"
#include "platform/session/SessionResolver.h"
#include "platform/session/SessionResult.h"
#include "platform/session/SessionState.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform::session {

// Lives on the network thread, owned by the engine; works while the role is Joining. The joiner
// listens (members may not link to it, but its listening port is in its Hello), resolves the
// host's name, says Hello, and on Welcome links to every member with LinkHello. When every member
// has answered LinkAccept it tells the host JoinDone, and once the host confirms with its own
// LinkAccept it is a member: the local player and every member are created, then
// CONNECT_COMPLETE, then the data that came meanwhile. Until then the host may still refuse (a
// Refuse after its Welcome), and a closed link fails the join: a join that the host gave up is
// never reported as done. Any failure ends the join with one CONNECT_COMPLETE of its code and
// leaves nothing behind.
class SessionJoiner final {
public:
    SessionJoiner(const SessionContext& context, SessionState& state, SessionLinkTable& links,
                  SessionMesh& mesh);
    ~SessionJoiner();
    SessionJoiner(const SessionJoiner&) = delete;
    SessionJoiner& operator=(const SessionJoiner&) = delete;

    // Starts joining the session of `description` at `host` (a host name is required) from
    // `device`; the role must be Idle. DPNSUCCESS_PENDING, or DPNERR_INVALIDDEVICEADDRESS when
    // no listening port can be opened.
    HRESULT Start(DPNHANDLE handle, const DPN_APPLICATION_DESC& description, const SessionAddress& host,
                  const SessionAddress& device);
    // A running join of `handle` ends with DPNERR_USERCANCEL (DPN_OK); DPNERR_CANNOTCANCEL for
    // the join that completed, DPNERR_INVALIDHANDLE for any other handle.
    HRESULT Cancel(DPNHANDLE handle);
    // Ends a running join with `result`.
    void Fail(HRESULT result, const std::string& reason);
    // Fails a join that ran past its time.
    void CheckDeadline();

    // Welcome (host → joiner), Refuse (host or member → joiner), LinkAccept (member → joiner, and
    // host → joiner to confirm the join).
    void OnWelcome(LinkRecord& record, SessionFrame::Reader& reader);
    void OnRefuse(LinkRecord& record, SessionFrame::Reader& reader);
    void OnLinkAccept(LinkRecord& record, SessionFrame::Reader& reader);
    // Data on a link while the join completes: held back until it has.
    void Hold(LinkRecord& record, const std::uint8_t* payload, std::size_t size);
    // A link of the join (to the host or a member) closed: the join fails.
    void OnLinkClosed(const LinkRecord& closed, const std::string& reason);

private:
    struct Join {
        DPNHANDLE handle = 0;
        Guid instance;
        LinkId hostLinkId = 0;
        std::set<LinkId> unansweredLinkIds; // member links without LinkAccept yet
        std::shared_ptr<SessionResolver> resolver;
        std::uint16_t hostPort = 0;
        std::deque<std::pair<DPNID, std::vector<std::uint8_t>>> held;
        std::size_t heldBytes = 0;
        SessionDeadline deadline;
        bool doneSaid = false; // JoinDone sent: waiting for the host's confirmation
    };

    void OnHostResolved(const std::vector<asio::ip::address_v4>& addresses, const std::string& error);
    // Every member has accepted the link: JoinDone to the host.
    void SayJoinDone();
    // The host has confirmed: the join is done.
    void Complete();

    const SessionContext& context_;
    SessionState& state_;
    SessionLinkTable& links_;
    SessionMesh& mesh_;
    Join join_;
    DPNHANDLE completed_ = 0; // the join of this session, after it completed
};

} // namespace platform::session
