// The other players of a session and the links to them: newcomers announced by the host, data,
// keep-alive frames and players leaving.
#include "platform/session/SessionMesh.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace platform::session {

// Keeps the map of remote players in step with their links. A newcomer is taken in once two things
// have met, in either order: the host's Expect and the newcomer's own LinkHello, matched by player
// id and token. AcceptLinkHello then asks the owner, OnLinkAnswer checks that nothing changed
// while it decided, and TakeIn makes the newcomer a member. From there OnData passes its bytes to
// the messenger and may pause the link, and Drop removes the player when the link closes. Link
// records live in links_ and are looked up again by id when the owner's answer comes.
SessionMesh::SessionMesh(const SessionContext& context, SessionState& state, SessionLinkTable& links)
    : context_(context), state_(state), links_(links) {}

DPNID SessionMesh::LowestId() const {
    // The map is ordered by id, so its first key is the smallest: with members 3 and 8 and a local
    // id of 5 the result is 3.
    return members_.empty() ? state_.localId : std::min(state_.localId, members_.begin()->first);
}

void SessionMesh::Add(LinkRecord& record) {
    record.state = LinkState::Active;
    members_[record.player] =
        Member{record.name, record.link->Remote().address().to_v4(), record.listenPort, record.Id()};
    // Only raised here: when the player with the highest id leaves, Drop does not lower it.
    state_.highestId = std::max(state_.highestId, record.player);
    LOG_LINE(kLogStep, u"PeerSession: プレイヤー参加[" + record.name + u":" +
                           FromUtf8(std::to_string(record.player)) + u"]");
}

// Expect (host → member): the newcomer's id u32, token[16], name.
void SessionMesh::OnExpect(LinkRecord& record, SessionFrame::Reader& reader) {
    if (record.state != LinkState::Active || state_.role != SessionState::Role::Member ||
        record.player != state_.hostId) {
        links_.Reject(record, "unexpected Expect");
        return;
    }
    const DPNID id = reader.U32();
    Expectation expectation;
    reader.Bytes(expectation.token.data(), expectation.token.size());
    expectation.name = reader.Text();
    if (!reader.Done() || id == 0 || id == state_.localId || members_.count(id) != 0) {
        links_.Reject(record, "malformed Expect");
        return;
    }
    expectation.deadline = SessionDeadline::After(context_.clock, context_.options.joinTimeout);
    // A newcomer whose link came before the announcement is taken now.
    for (auto& [linkId, waiting] : links_.All()) {
        // The waiting link is settled here without storing the announcement, since its LinkHello
        // has already been read and would not come again to collect an entry in expected_.
        if (waiting.state == LinkState::AwaitingExpect && waiting.player == id) {
            if (waiting.token == expectation.token) {
                AcceptLinkHello(waiting, expectation);
            } else {
                links_.Reject(waiting, "LinkHello with a wrong token");
            }
            return;
        }
    }
    expected_[id] = std::move(expectation);
}

// LinkHello (joiner → member): magic u32, version u16, application GUID, instance GUID, the
// joiner's id u32, token[16], the joiner's listen port u16.
void SessionMesh::OnLinkHello(LinkRecord& record, SessionFrame::Reader& reader) {
    if (record.state != LinkState::Incoming) {
        links_.Reject(record, "unexpected LinkHello");
        return;
    }
    if (!reader.Preamble()) {
        links_.Reject(record, "LinkHello of another protocol");
        return;
    }
    const Guid application = reader.GuidValue();
    const Guid instance = reader.GuidValue();
    const DPNID id = reader.U32();
    SessionToken token{};
    reader.Bytes(token.data(), token.size());
    const std::uint16_t listenPort = reader.U16();
    if (!reader.Done() || listenPort == 0) {
        links_.Reject(record, "malformed LinkHello");
        return;
    }
    if (!state_.InSession() || application != state_.application || instance != state_.instance) {
        links_.Reject(record, "LinkHello for another session");
        return;
    }
    if (id == 0 || id == state_.localId || members_.count(id) != 0) {
        links_.Reject(record, "LinkHello with a taken id");
        return;
    }
    // Stored before the lookup because OnExpect finds a waiting link by this id and compares this
    // token when the announcement comes second.
    record.player = id;
    record.token = token;
    record.listenPort = listenPort;
    const auto expected = expected_.find(id);
    if (expected == expected_.end()) {
        record.state = LinkState::AwaitingExpect;
        return;
    }
    if (expected->second.token != token) {
        links_.Reject(record, "LinkHello with a wrong token");
        return;
    }
    // Moved out first, as erase destroys the entry; once erased, the announcement cannot admit a
    // second link.
    const Expectation expectation = std::move(expected->second);
    expected_.erase(expected);
    AcceptLinkHello(record, expectation);
}

void SessionMesh::AcceptLinkHello(LinkRecord& record, const Expectation& expectation) {
    record.name = expectation.name;
    // Set before asking, because OnLinkAnswer ignores an answer for a link in any other state. The
    // callback carries the link id and not the record, which may be gone by then.
    record.state = LinkState::LinkIndicating;
    links_.AskOwner(record.Id(), [this](LinkId asked, HRESULT result) { OnLinkAnswer(asked, result); });
}

void SessionMesh::OnLinkAnswer(LinkId id, HRESULT result) {
    LinkRecord* record = links_.Find(id);
    if (record == nullptr || record->state != LinkState::LinkIndicating || !record->link->IsOpen()) {
        return; // the joiner went away meanwhile
    }
    if (Failed(result)) {
        LOG_LINE(kLogStep, u"PeerSession: 参加拒否[" + record->name + u"]");
        links_.Refuse(*record, DPNERR_HOSTREJECTEDCONNECTION);
        return;
    }
    // The session may have ended, or another link may have become this player, while the owner was
    // deciding.
    if (!state_.InSession() || members_.count(record->player) != 0) {
        links_.Reject(*record, "LinkHello no longer fits the session");
        return;
    }
    // If the owner sent data since it was asked, this same method receives the next answer, and
    // all the checks above run again.
    TakeIn(*record, [this](LinkId asked, HRESULT answer) { OnLinkAnswer(asked, answer); });
}

// LinkAccept (member → joiner, and host → joiner after its JoinDone): this peer's id u32.
bool SessionMesh::TakeIn(LinkRecord& record, SessionLinkTable::Answered answered) {
    const bool taken = links_.TakeNewcomer(
        record,
        [this, &record] {
            Add(record);
            context_.messenger.PlayerCreated(record.player, record.name);
        },
        std::move(answered));
    if (taken) {
        // Sent only when the newcomer was taken; otherwise the joiner gets no LinkAccept yet and a
        // later answer decides.
        record.link->Send(SessionFrame::Writer(SessionFrame::Kind::LinkAccept).U32(state_.localId).Finish());
    }
    return taken;
}

// Data (any member): the sender's bytes.
void SessionMesh::OnData(LinkRecord& record, const std::uint8_t* payload, std::size_t size) {
    if (record.state != LinkState::Active) {
        links_.Reject(record, "Data before the handshake");
        return;
    }
    // Queued before the congestion check: the frame that tips the balance is still delivered, and
    // only reading after it stops.
    context_.messenger.Received(record.player, std::vector<std::uint8_t>(payload, payload + size));
    // A copy for the callback to own. Posting brings ResumeReading back to the network thread,
    // where pausedLinkIds_ is used.
    const auto post = context_.postToNetwork;
    if (context_.messenger.Congested([this, post] { post([this] { ResumeReading(); }); })) {
        record.link->PauseReading();
        pausedLinkIds_.push_back(record.Id());
    }
}

void SessionMesh::ResumeReading() {
    for (const LinkId id : pausedLinkIds_) {
        // A link that was removed while paused is no longer found and is skipped.
        if (LinkRecord* record = links_.Find(id)) {
            record->link->ResumeReading();
        }
    }
    pausedLinkIds_.clear();
}

// Ping (any member, and a welcomed joiner that is still linking to the members): no fields.
void SessionMesh::OnPing(LinkRecord& record, SessionFrame::Reader& reader) {
    const bool linked =
        record.state == LinkState::Active || record.state == LinkState::JoinPending || record.Welcomed();
    if (!linked || !reader.Done()) {
        links_.Reject(record, "unexpected Ping");
    }
}

void SessionMesh::Send(const std::vector<std::uint8_t>& frame) {
    for (auto& [id, record] : links_.All()) {
        if (record.state == LinkState::Active || record.Welcomed()) {
            record.link->Send(frame);
        }
    }
}

bool SessionMesh::Drop(const LinkRecord& closed) {
    const auto member = members_.find(closed.player);
    // Two links can claim one player id. If player 7 joined over link 12, the close of link 15
    // that also named 7 must leave the member alone.
    if (member == members_.end() || member->second.linkId != closed.Id()) {
        return false;
    }
    members_.erase(member);
    LOG_LINE(kLogStep, u"PeerSession: プレイヤー離脱[" + closed.name + u":" +
                           FromUtf8(std::to_string(closed.player)) + u"]");
    context_.messenger.PlayerDestroyed(closed.player);
    return closed.player == state_.hostId;
}

void SessionMesh::DropClosed() {
    // Collected first, because removing records while walking the table would disturb the
    // iteration.
    std::vector<LinkId> closed;
    for (const auto& [id, record] : links_.All()) {
        if (record.state == LinkState::Active && !record.link->IsOpen()) {
            closed.push_back(id);
        }
    }
    for (const LinkId id : closed) {
        Drop(*links_.Remove(id));
    }
}

void SessionMesh::ExpireExpectations() {
    const std::uint32_t now = context_.clock.Now();
    for (auto it = expected_.begin(); it != expected_.end();) {
        it = it->second.deadline.Passed(now) ? expected_.erase(it) : std::next(it);
    }
}

void SessionMesh::DestroyAll() {
    for (const auto& [id, member] : members_) {
        context_.messenger.PlayerDestroyed(id);
    }
    Clear();
}

void SessionMesh::Clear() {
    members_.clear();
    expected_.clear();
    pausedLinkIds_.clear();
}

} // namespace platform::session
