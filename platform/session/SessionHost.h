// The host's side of a session: answering searches, and the queue of joiners that the owner
// accepts or refuses one at a time.
#pragma once

#include "platform/session/SessionContext.h"
#include "platform/session/SessionDatagram.h"
#include "platform/session/SessionFrame.h"
#include "platform/session/SessionLinkTable.h"
#include "platform/session/SessionMesh.h"
#include "platform/session/SessionResult.h"
#include "platform/session/SessionState.h"

#include <asio/ip/udp.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace platform::session {

// Lives on the network thread, owned by the engine; does its work while this peer hosts (from
// Open, or from TakeOver when the host left).
//
// A joiner's Hello is queued; the owner is asked (INDICATE_CONNECT) for one joiner at a time, on
// the callback thread (SessionLinkTable::AskOwner: an acceptance counts only when the owner sent
// no data while it was asked). On acceptance the joiner gets the next id and a secret token,
// every member is told to Expect it, and the joiner gets a Welcome with the members and their
// addresses; from then on the owner's data goes to it too. When the joiner says JoinDone (it has
// linked every member), the host takes it in (SessionLinkTable::TakeNewcomer) and confirms the
// join with its own LinkAccept: only then is the joiner's join complete. An owner that has sent
// data since it accepted (its round may have started without the newcomer) is asked again first,
// and its refusal then refuses the joiner after its Welcome; the members that had linked it see
// it leave. A welcomed joiner that falls silent is given up (SessionLinkTable), and the next
// joiner's turn comes. Refusing and rejecting differ:
// - Refuse (SessionLinkTable::Refuse) answers a well-formed request that this peer will not take
//   (the owner said no, the session is full, this peer is no host, another instance was asked
//   for);
// - Reject (SessionLinkTable::Reject) is for a frame that breaks the protocol.
class SessionHost final {
public:
    SessionHost(const SessionContext& context, SessionState& state, SessionLinkTable& links,
                SessionMesh& mesh);
    ~SessionHost();
    SessionHost(const SessionHost&) = delete;
    SessionHost& operator=(const SessionHost&) = delete;

    // Opens the TCP listening socket and the UDP search responder on one port number: `port`,
    // or when `fixed` is false and it is taken, another free one. False with `error` set.
    bool Open(std::uint16_t port, bool fixed, std::string& error);
    // This peer has become the host: it answers searches on its listening port from now on.
    void TakeOver();
    // Stops answering searches and forgets the queue.
    void Close();

    // Hello (joiner → host), JoinDone (joiner → host).
    void OnHello(LinkRecord& record, SessionFrame::Reader& reader);
    void OnJoinDone(LinkRecord& record, SessionFrame::Reader& reader);
    // A link closed: if it was queued it leaves the queue; if it was being asked about, the next
    // joiner's turn comes.
    void OnLinkClosed(LinkId id);

private:
    bool OpenResponder(std::uint16_t port, std::string& error);
    void OnQuery(const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from);
    void NextJoin();
    void OnJoinAnswer(LinkId id, HRESULT result);
    void Welcome(LinkRecord& record);
    // The joiner of `record` said JoinDone: a member now, unless the owner is asked again.
    void Confirm(LinkRecord& record);
    void OnConfirmAnswer(LinkId id, HRESULT result);

    const SessionContext& context_;
    SessionState& state_;
    SessionLinkTable& links_;
    SessionMesh& mesh_;
    std::shared_ptr<SessionDatagram> responder_;
    std::deque<LinkId> queue_;
    LinkId current_ = 0; // the joiner the owner is asked about or that was welcomed; 0: none
};

} // namespace platform::session
