// The links of one peer: each TCP link with what its handshake has told, the listening socket,
// and who may take a handshake slot.
#pragma once

#include "platform/session/SessionContext.h"
#include "platform/session/SessionLink.h"
#include "platform/session/SessionListener.h"
#include "platform/session/SessionResult.h"
#include "platform/session/SessionToken.h"
#include "platform/session/SessionTypes.h"

#include <asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::session {

// A link's number in the table (SessionLink::Id): grows with every link, never reused.
using LinkId = std::uint64_t;

// Where a link is in its handshake.
enum class LinkState {
    Incoming,       // accepted; waiting for Hello or LinkHello
    JoinQueued,     // host: Hello taken, waiting for its turn
    JoinIndicating, // host: the owner is asked
    JoinWelcomed,   // host: Welcome sent, waiting for JoinDone
    JoinConfirming, // host: JoinDone taken, the owner is asked again (it sent data since it accepted)
    AwaitingExpect, // member: LinkHello taken, its id not announced by the host yet
    LinkIndicating, // member: LinkHello of an announced newcomer, the owner is asked
    ToHost,         // joiner: connecting to the host, Hello sent, waiting for Welcome
    ToMember,       // joiner: connecting to a member, LinkHello sent, waiting for LinkAccept
    JoinPending,    // joiner: link up while the join completes (data is held back)
    Active,         // a member's link in the session
};

// One link and what is known of the player at its other end.
struct LinkRecord {
    std::shared_ptr<SessionLink> link;
    LinkState state = LinkState::Incoming;
    DPNID player = 0;             // the player at the other end, once its handshake names it
    std::u16string name;          // that player's name
    std::uint16_t listenPort = 0; // where that player accepts links
    SessionToken token{};         // the secret that player joined with
    SessionDeadline deadline;     // the handshake's time limit (every state but Active)
    std::uint64_t askedAt = 0;    // the owner's sends (SessionRoster::OwnerSends) when it was last asked
    std::uint32_t welcomed = 0;   // host: when its Welcome went out

    LinkId Id() const { return link->Id(); }
    // Host: a joiner it has welcomed that is not a member yet. The owner's data goes to it too.
    bool Welcomed() const { return state == LinkState::JoinWelcomed || state == LinkState::JoinConfirming; }
    // A link this peer accepted that has not joined the session yet.
    bool IsUnjoinedIncoming() const;
    // An open link this peer accepted that has not brought one whole frame yet. Its first frame
    // either moves it on (Hello, LinkHello) or ends it (anything else is rejected or refused).
    bool AwaitsFirstFrame() const;
};

// Lives on the network thread, owned by the engine, which is the owner of every link. A record
// stays until its link's close has been handled (Remove), so a closed link can still be in it:
// SessionLink::IsOpen tells.
//
// Handshake slots: at most kMaxUnjoined accepted links that have not joined, and at most
// kMaxUnjoinedPerSource of them from one address. A newcomer beyond its address's share takes the
// place of that address's oldest link that has not brought its whole first frame; a newcomer
// beyond the table's limit, that of the oldest such link of the address holding the most of them.
// When there is no such link, the newcomer is turned away: a joiner waiting for its answer keeps
// its slot. A link whose whole first frame has not come within SessionOptions::firstFrameTimeout
// is closed, so that links which say nothing, or trickle their handshake a byte at a time,
// cannot keep real joiners out. Each link given up for either reason is logged once. A joiner the
// host has welcomed holds the host's queue of joiners until its join is confirmed: it must show
// life (its keep-alives while it links to the members) at least every
// SessionOptions::handshakeTimeout, or the host gives it up, so that a joiner that stopped after
// its Hello keeps nobody else out for long. A welcomed joiner given up (silent, or past its join
// time-out) is told so with a Refuse before its link closes, so that a joiner that wakes late
// cannot take the Welcome still waiting for it for a join.
class SessionLinkTable final {
public:
    static constexpr std::size_t kMaxUnjoined = 16;
    static constexpr std::size_t kMaxUnjoinedPerSource = 4;

    using Records = std::map<LinkId, LinkRecord>;

    SessionLinkTable(const SessionContext& context, SessionLink::Owner& owner);
    ~SessionLinkTable();
    SessionLinkTable(const SessionLinkTable&) = delete;
    SessionLinkTable& operator=(const SessionLinkTable&) = delete;

    // Opens the listening socket on `port` (0: any free port); accepted links enter as Incoming.
    // False with `error` set when it cannot be bound.
    bool Listen(std::uint16_t port, std::string& error);
    void StopListening();
    // The listening port, 0 when not listening.
    std::uint16_t ListenPort() const { return listener_ ? listener_->Port() : 0; }

    // A new outgoing link to `remote` in `state`, with `handshake` queued to go out once it is up.
    LinkRecord& Connect(LinkState state, const asio::ip::tcp::endpoint& remote,
                        const std::vector<std::uint8_t>& handshake);

    LinkRecord* Find(LinkId id);
    // Takes a record out of the table; its link's close is then nobody's business. Empty when it
    // is not there.
    std::optional<LinkRecord> Remove(LinkId id);
    Records& All() { return records_; }

    // A frame broke the protocol (malformed, unexpected, another application's): logged, and the
    // link is closed at once without an answer.
    void Reject(LinkRecord& record, const std::string& reason);
    // A well-formed request that this peer will not take (a joiner's Hello or JoinDone to the
    // host, a newcomer's LinkHello to a member): answered with a Refuse frame carrying `reason`,
    // and the link closed for `why` once that frame is sent.
    void Refuse(LinkRecord& record, HRESULT reason, const std::string& why = "refused");

    // The owner's answer about a newcomer, on the network thread.
    using Answered = std::function<void(LinkId, HRESULT)>;

    // Asks the owner (INDICATE_CONNECT, on the callback thread) about the newcomer at the other end
    // of link `id`; `answered` gets the link and the answer on the network thread. An acceptance
    // counts only when the owner made no send while it was asked: data sent meanwhile (the first
    // of a round that started in that moment) may have missed the newcomer, so the owner is asked
    // again and its next answer counts.
    void AskOwner(LinkId id, Answered answered);

    // Takes the newcomer of `record` in: runs `create` (which makes it a member and queues its
    // CREATE_PLAYER) when the owner has made no send since it was last asked about it, at a moment
    // that no send can cross (SessionRoster::IfNoSendSince), and returns true. The owner's round
    // then cannot have started without the newcomer, and its next data reaches it. When the owner
    // has sent since (its round may have started), nothing is created: the owner is asked again,
    // `answered` gets that answer, and the result is false.
    bool TakeNewcomer(LinkRecord& record, const std::function<void()>& create, Answered answered);

    // Keeps every open link to its times: keep-alives on quiet session links, and closes for
    // silent session links and handshakes past their deadline.
    void CheckTimes();

    // Closes every link and the listening socket and forgets them.
    void CloseAll(const std::string& reason);

private:
    void Admit(asio::ip::tcp::socket socket);
    // Gives up a link that has not brought its first frame: one log line, then it is taken out of
    // the table and closed, so that its close is nobody's business.
    void Evict(LinkId id, const std::u16string& why);
    // Whether a joiner the host has welcomed has said nothing for longer than the handshake
    // time-out since its Welcome.
    bool WelcomedJoinerStalled(const LinkRecord& record, std::uint32_t now) const;
    // The owner sent data since it was asked about the newcomer of `record`: logged, and asked again.
    void AskAgain(LinkRecord& record, Answered answered);
    // The host gives up a joiner it has welcomed: a Refuse (DPNERR_TIMEDOUT), then the close for
    // `why`; a link that has not taken its Refuse by the next look is closed at once, so that a
    // joiner that reads nothing cannot hold the host's queue.
    void GiveUpWelcomed(LinkRecord& record, const std::string& why);

    const SessionContext& context_;
    SessionLink::Owner& owner_;
    Records records_;
    std::shared_ptr<SessionListener> listener_;
    LinkId nextId_ = 1;
};

} // namespace platform::session
