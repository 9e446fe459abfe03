// The other players of a session and the links to them: newcomers announced by the host, data,
// keep-alive frames and players leaving.
#pragma once

#include "platform/session/SessionContext.h"
#include "platform/session/SessionFrame.h"
#include "platform/session/SessionLinkTable.h"
#include "platform/session/SessionResult.h"
#include "platform/session/SessionState.h"
#include "platform/session/SessionToken.h"

#include <asio/ip/address_v4.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::session {

// Lives on the network thread, owned by the engine. Every player of the session but the local one
// is a member with one Active link (a full mesh). A newcomer's LinkHello, once its host announced
// it, is put to the owner (INDICATE_CONNECT) like a host's joiner: the owner's refusal (its round
// has started) is answered with Refuse and fails the join; an acceptance counts only when the
// owner sent no data since it was asked (SessionLinkTable::AskOwner, TakeNewcomer), so that the
// newcomer is in the owner's roster before its round and gets every frame the owner sends from
// then on. A newcomer that the host refuses after all (at its JoinDone) closes its links and
// leaves like any member. A member's CREATE_PLAYER is queued before anything else read from its
// link, and its DESTROY_PLAYER after all of it.
class SessionMesh final {
public:
    struct Member {
        std::u16string name;
        asio::ip::address_v4 address; // as this peer sees the member's link
        std::uint16_t listenPort = 0; // where the member accepts links
        LinkId linkId = 0;
    };
    using Members = std::map<DPNID, Member>;

    SessionMesh(const SessionContext& context, SessionState& state, SessionLinkTable& links);

    const Members& All() const { return members_; }
    // The players of the session: the members and the local player.
    std::size_t PlayerCount() const { return members_.size() + 1; }
    // The lowest id of the members and the local player: the host after the host has left.
    DPNID LowestId() const;

    // The player at the other end of `record` (its id, name and listen port known) becomes a
    // member and the record Active. The caller queues its CREATE_PLAYER.
    void Add(LinkRecord& record);
    // Takes the newcomer at the other end of `record` in, at a moment no send of the owner can
    // cross (SessionLinkTable::TakeNewcomer): it becomes a member, its CREATE_PLAYER is queued
    // before anything else read from its link, and it gets a LinkAccept with this peer's id; true.
    // When the owner has sent data since it was asked, the owner is asked again instead, `answered`
    // gets that answer, and the result is false.
    bool TakeIn(LinkRecord& record, SessionLinkTable::Answered answered);

    // Frames of the mesh; each rejects what it does not expect in the link's state.
    void OnExpect(LinkRecord& record, SessionFrame::Reader& reader);
    void OnLinkHello(LinkRecord& record, SessionFrame::Reader& reader);
    void OnData(LinkRecord& record, const std::uint8_t* payload, std::size_t size);
    void OnPing(LinkRecord& record, SessionFrame::Reader& reader);

    // Sends one whole frame to every member, and to a joiner the host has welcomed (which holds
    // it until its join completes).
    void Send(const std::vector<std::uint8_t>& frame);

    // The link of `closed` (out of the table) has closed: its member leaves. True when that
    // member was the host.
    bool Drop(const LinkRecord& closed);
    // Every member whose link has closed, though its close is not handled yet, leaves now, so
    // that a new host is chosen among the links still open.
    void DropClosed();

    // Announcements of newcomers run out after the join time-out, or all go at once (the host
    // that made them left).
    void ExpireExpectations();
    void ForgetExpectations() { expected_.clear(); }
    // Every member leaves (DESTROY_PLAYER each) and the mesh is empty.
    void DestroyAll();
    // Forgets every member without a message (a join that failed announced none).
    void Clear();

private:
    struct Expectation {
        SessionToken token{};
        std::u16string name;
        SessionDeadline deadline;
    };

    // The newcomer of a LinkHello that its host announced: the owner is asked about it.
    void AcceptLinkHello(LinkRecord& record, const Expectation& expectation);
    // The owner's answer about the newcomer of link `id`.
    void OnLinkAnswer(LinkId id, HRESULT result);
    void ResumeReading();

    const SessionContext& context_;
    SessionState& state_;
    SessionLinkTable& links_;
    Members members_;
    // Newcomers the host announced (Expect) whose LinkHello has not come yet.
    std::map<DPNID, Expectation> expected_;
    // Links whose reading stopped while the owner catches up with the data.
    std::vector<LinkId> pausedLinkIds_;
};

} // namespace platform::session
