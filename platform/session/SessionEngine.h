// The peer session protocol on the network thread: hosting, search, joining, the mesh of
// links, data, leaving and host migration, with one handler per frame kind.
#pragma once

#include "platform/session/SessionAddress.h"
#include "platform/session/SessionDatagram.h"
#include "platform/session/SessionDispatcher.h"
#include "platform/session/SessionFrame.h"
#include "platform/session/SessionLink.h"
#include "platform/session/SessionListener.h"
#include "platform/session/SessionOptions.h"
#include "platform/session/SessionResolver.h"
#include "platform/session/SessionRoster.h"
#include "platform/session/SessionTypes.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::session {

// Every operation runs on the network thread (the one running the io_context); the owner posts
// its calls there. The engine queues every message for the owner's callback on the dispatcher,
// in the order things happened on the network, and never waits for the callback: the answer to
// a connection request comes back through `postToNetwork`.
//
// The protocol (frames in SessionFrame.h):
// - Host: listens on TCP port P and answers search queries on UDP port P.
// - Join: the joiner says Hello to the host; the host asks the owner (INDICATE_CONNECT), one
//   joiner at a time; on acceptance it gives the joiner an id and a secret token, tells every
//   member to Expect that id and token, and sends the joiner a Welcome with the members and their
//   addresses. The joiner links to every member with LinkHello (id, token), which a member
//   accepts only for an id and token its host announced; when all accepted, the joiner sends
//   JoinDone. Every peer creates the newcomer before reading anything else from its link.
// - A closed link, or one silent for silenceTimeout, destroys its player; when the host goes, the
//   remaining peer with the lowest id hosts, which every peer works out alike and reports as
//   HOST_MIGRATE. Ids only grow, so all peers agree on the lowest.
class SessionEngine final : private SessionLink::Owner {
public:
    // Runs a function on the network thread later; false when the network thread has stopped.
    using PostToNetwork = std::function<bool(std::function<void()>)>;

    // At most four players, six links.
    static constexpr std::size_t kMaxPlayers = 4;

    SessionEngine(asio::io_context& io, const SessionOptions& options, SessionDispatcher& dispatcher,
                  std::shared_ptr<SessionRoster> roster, PostToNetwork postToNetwork);
    ~SessionEngine() override;
    SessionEngine(const SessionEngine&) = delete;
    SessionEngine& operator=(const SessionEngine&) = delete;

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
    enum class Role { Idle, Host, Joining, Member, Closed };

    enum class LinkState {
        Incoming,       // accepted; waiting for Hello or LinkHello
        JoinQueued,     // host: Hello taken, waiting for its turn
        JoinIndicating, // host: the owner is asked
        JoinWelcomed,   // host: Welcome sent, waiting for JoinDone
        AwaitingExpect, // member: LinkHello taken, its id not announced yet
        ToHost,         // joiner: connecting to the host, Hello sent, waiting for Welcome
        ToMember,       // joiner: connecting to a member, LinkHello sent, waiting for LinkAccept
        JoinPending,    // joiner: link up while the join completes (data is held back)
        Active,         // a member's link in the session
    };

    using Token = std::array<std::uint8_t, 16>;

    struct LinkEntry {
        std::shared_ptr<SessionLink> link;
        LinkState state = LinkState::Incoming;
        DPNID peer = 0;
        std::u16string name;
        std::uint16_t listenPort = 0;
        Token token{};
        SessionLink::Clock::time_point deadline;
    };

    struct Member {
        std::u16string name;
        asio::ip::address_v4 address;
        std::uint16_t listenPort = 0;
        std::uint64_t link = 0;
    };

    struct Expectation {
        Token token{};
        std::u16string name;
        SessionLink::Clock::time_point deadline;
    };

    struct SearchState {
        Guid application;
        std::shared_ptr<SessionDatagram> socket;
        std::shared_ptr<SessionResolver> resolver;
        std::unique_ptr<asio::steady_timer> timer;
        std::vector<asio::ip::udp::endpoint> targets;
        std::unique_ptr<SessionAddress> device; // as the answers report it
        std::uint32_t remaining = 0;            // queries still to send; INFINITE: no end
        std::uint32_t retryInterval = 0;
        std::uint32_t timeout = 0;
    };

    struct JoinState {
        DPNHANDLE handle = 0;
        Guid instance;
        std::uint64_t hostLink = 0;
        std::set<std::uint64_t> pendingLinks;
        std::shared_ptr<SessionResolver> resolver;
        std::uint16_t hostPort = 0;
        std::deque<std::pair<DPNID, std::vector<std::uint8_t>>> held;
        std::size_t heldBytes = 0;
        SessionLink::Clock::time_point deadline;
    };

    // SessionLink::Owner
    void OnLinkConnected(SessionLink& link) override;
    void OnLinkFrame(SessionLink& link, SessionFrame::Kind kind, const std::uint8_t* payload,
                     std::size_t size) override;
    void OnLinkClosed(SessionLink& link, const std::string& reason) override;

    // One handler per frame kind; each checks the link's state and rejects what it does not
    // expect. Unknown kinds are rejected by OnLinkFrame.
    void OnHello(LinkEntry& entry, SessionFrame::Reader& reader);
    void OnWelcome(LinkEntry& entry, SessionFrame::Reader& reader);
    void OnRefuse(LinkEntry& entry, SessionFrame::Reader& reader);
    void OnJoinDone(LinkEntry& entry, SessionFrame::Reader& reader);
    void OnExpect(LinkEntry& entry, SessionFrame::Reader& reader);
    void OnLinkHello(LinkEntry& entry, SessionFrame::Reader& reader);
    void OnLinkAccept(LinkEntry& entry, SessionFrame::Reader& reader);
    void OnData(LinkEntry& entry, const std::uint8_t* payload, std::size_t size);
    void OnPing(LinkEntry& entry, SessionFrame::Reader& reader);
    void Reject(LinkEntry& entry, const std::string& reason);

    // Datagram handlers.
    void OnQuery(const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from);
    void OnAnswer(DPNHANDLE search, const std::uint8_t* data, std::size_t size,
                  const asio::ip::udp::endpoint& from);

    // Hosting.
    void OnAccepted(asio::ip::tcp::socket socket);
    bool OpenHostSockets(std::uint16_t port, bool fixed, std::string& error);
    void NextJoin();
    void OnIndicateAnswer(std::uint64_t linkId, HRESULT result);
    void Refuse(LinkEntry& entry, HRESULT reason);

    // Joining.
    void OnHostResolved(const std::vector<asio::ip::address_v4>& addresses, const std::string& error);
    void CompleteJoin();
    void FailJoin(HRESULT result, const std::string& reason);
    void AcceptLinkHello(LinkEntry& entry, const Expectation& expectation);

    // Search.
    void SendQueries(DPNHANDLE handle);
    void EndSearch(DPNHANDLE handle, HRESULT result);

    // The session.
    void CreatePlayer(DPNID id, const std::u16string& name);
    void DestroyPlayer(DPNID id);
    void MigrateHost();
    void StartTimer();
    void OnTick();
    void CloseLink(std::uint64_t id, const std::string& reason);
    std::shared_ptr<SessionLink> NewLink();
    LinkEntry* FindLink(SessionLink& link);
    Token RandomToken();
    Guid RandomGuid();

    asio::io_context& io_;
    const SessionOptions options_;
    SessionDispatcher& dispatcher_;
    std::shared_ptr<SessionRoster> roster_;
    PostToNetwork postToNetwork_;
    asio::ip::address_v4 bindAddress_;

    Role role_ = Role::Idle;
    Guid application_;
    Guid instance_;
    std::uint32_t sessionFlags_ = 0;
    std::uint32_t maxPlayers_ = 0;
    std::u16string sessionName_;
    std::u16string localName_;
    DPNID localId_ = 0;
    DPNID hostId_ = 0;
    DPNID highestId_ = 0;
    DPNHANDLE connectHandle_ = 0; // the connect of this session, after it completed

    std::shared_ptr<SessionListener> listener_;
    std::shared_ptr<SessionDatagram> responder_;
    std::uint16_t listenPort_ = 0;

    std::uint64_t nextLinkId_ = 1;
    std::map<std::uint64_t, LinkEntry> links_;
    std::map<DPNID, Member> members_; // the other players of the session
    std::map<DPNID, Expectation> expected_;
    std::deque<std::uint64_t> joinQueue_;
    std::uint64_t currentJoin_ = 0;
    JoinState join_;
    std::map<DPNHANDLE, SearchState> searches_;
    std::vector<std::uint64_t> pausedLinks_;
    bool resumeArmed_ = false;
    asio::steady_timer tick_;
    bool tickRunning_ = false;
};

} // namespace platform::session
