// The peer session protocol on the network thread: the calls of the peer, the routing of every
// frame to the part that plays its role, timings, host migration and shutting down.
#include "platform/session/SessionEngine.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"
#include "platform/session/SessionToken.h"

#include <asio/ip/host_name.hpp>

#include <algorithm>
#include <chrono>

namespace platform::session {

namespace {

using Kind = SessionFrame::Kind;
using Role = SessionState::Role;

// Turns the configured bind address into the IPv4 address the session's sockets use. An unparsable
// string, an IPv6 one included, is logged and replaced by the any address, so a bad setting widens
// the binding to all interfaces instead of stopping the session.
asio::ip::address_v4 BindAddress(const SessionOptions& options) {
    asio::error_code error;
    const auto address = asio::ip::make_address_v4(options.bindAddress, error);
    if (error) {
        LOG_LINE(kLogFailure,
                 u"PeerSession: バインドアドレスが不正です[" + FromUtf8(options.bindAddress) + u"]");
        return asio::ip::address_v4::any();
    }
    return address;
}

} // namespace

// Members are built in the order the header declares them, so options_ exists before context_ is
// handed it, and links_ and mesh_ exist before the host and joiner parts that take them.
// Reordering the declarations would pass on objects not yet constructed.
SessionEngine::SessionEngine(asio::io_context& io, const SessionOptions& options, SessionMessenger& messenger,
                             platform::Clock& clock, PostToNetwork postToNetwork)
    : options_(options),
      context_{io, options_, clock, messenger, std::move(postToNetwork), BindAddress(options)},
      links_(context_, *this), mesh_(context_, state_, links_), host_(context_, state_, links_, mesh_),
      joiner_(context_, state_, links_, mesh_), search_(context_), tick_(io) {}

SessionEngine::~SessionEngine() = default;

// Host and Connect both ask this first, so a peer plays one role at a time. The code returned
// names what the peer is already doing; a closed engine reports DPNERR_UNINITIALIZED and cannot be
// started again.
HRESULT SessionEngine::CheckIdle() const {
    switch (state_.role) {
    case Role::Idle:
        return DPN_OK;
    case Role::Host:
        return DPNERR_HOSTING;
    case Role::Joining:
        return DPNERR_CONNECTING;
    case Role::Member:
        return DPNERR_ALREADYCONNECTED;
    case Role::Closed:
        break;
    }
    return DPNERR_UNINITIALIZED;
}

HRESULT SessionEngine::Host(const DPN_APPLICATION_DESC& description, const SessionAddress& device) {
    if (const HRESULT busy = CheckIdle(); busy != DPN_OK) {
        return busy;
    }
    state_.application = description.guidApplication;
    state_.sessionFlags = description.dwFlags;
    state_.maxPlayers = description.dwMaxPlayers;
    state_.sessionName = description.pwszSessionName != nullptr ? description.pwszSessionName : u"";
    // Cuts a long name to kMaxNameLength; the min keeps resize from padding a shorter one.
    state_.sessionName.resize(std::min<std::size_t>(state_.sessionName.size(), kMaxNameLength));
    state_.instance = RandomGuid();

    const auto port = device.GetPort();
    std::string error;
    // The second argument tells the host part whether the port was asked for or is the configured
    // default. The role is still Idle here, so after a failure the owner may call Host or Connect
    // again.
    if (!host_.Open(port.value_or(options_.defaultPort), port.has_value(), error)) {
        LOG_LINE(kLogFailure, u"PeerSession: ホストのポートを開けません[" + FromUtf8(error) + u"]");
        return DPNERR_INVALIDDEVICEADDRESS;
    }
    SessionMessenger& messenger = context_.messenger;
    state_.localName = messenger.Roster().GetLocalName();
    // The host takes id 1, and highestId starts there too, so ids given out later are larger and
    // the host stays the lowest until it leaves.
    state_.localId = 1;
    state_.hostId = 1;
    state_.highestId = 1;
    state_.role = Role::Host;
    // The roster learns the ids before the message about the local player is queued.
    messenger.Roster().SetIds(state_.localId, state_.hostId);
    LOG_LINE(kLogStep,
             u"PeerSession: ホスト開始 ポート[" + FromUtf8(std::to_string(links_.ListenPort())) + u"]");
    messenger.LocalPlayerCreated(state_.localId, state_.localName);
    StartTimer();
    return DPN_OK;
}

// Allowed in any role but Closed, so a peer may search while idle or in a session. It leaves the
// tick timer alone, since OnTick has no search work.
HRESULT SessionEngine::Search(DPNHANDLE handle, const Guid& application, const SessionAddress& host,
                              const SessionAddress& device, std::uint32_t count, std::uint32_t retryInterval,
                              std::uint32_t timeout) {
    if (state_.role == Role::Closed) {
        return DPNERR_UNINITIALIZED;
    }
    return search_.Start(handle, application, host, device, count, retryInterval, timeout);
}

HRESULT SessionEngine::Connect(DPNHANDLE handle, const DPN_APPLICATION_DESC& description,
                               const SessionAddress& host, const SessionAddress& device) {
    if (const HRESULT busy = CheckIdle(); busy != DPN_OK) {
        return busy;
    }
    if (host.GetHostName().empty()) {
        return DPNERR_INVALIDHOSTADDRESS;
    }
    // A connect ends every search: their completions come first.
    search_.CancelAll();
    const HRESULT result = joiner_.Start(handle, description, host, device);
    // The join deadline is checked from OnTick, so a join under way needs the timer; one that
    // failed at once does not.
    if (result == DPNSUCCESS_PENDING) {
        StartTimer();
    }
    return result;
}

// A handle may belong to a search or to the pending connect. The searches are tried first, and the
// joiner's result stands for a handle none of them knows.
HRESULT SessionEngine::Cancel(DPNHANDLE handle) {
    return search_.Cancel(handle) ? DPN_OK : joiner_.Cancel(handle);
}

void SessionEngine::Send(const std::shared_ptr<const std::vector<std::uint8_t>>& frame) {
    if (state_.InSession()) {
        mesh_.Send(*frame);
    }
}

// Adds at most one address, and none while no port is listening.
void SessionEngine::LocalAddresses(std::vector<std::unique_ptr<SessionAddress>>& addresses) const {
    if (links_.ListenPort() == 0) {
        return;
    }
    auto address = std::make_unique<SessionAddress>();
    address->SetSP(kTcpIpProvider);
    // The unspecified address means every interface and is nothing a peer could connect to, so the
    // machine's host name is given instead, or "localhost" when the system cannot tell it.
    if (context_.bindAddress.is_unspecified()) {
        asio::error_code error;
        const std::string name = asio::ip::host_name(error);
        address->SetHostName(FromUtf8(error ? std::string("localhost") : name));
    } else {
        address->SetHostName(FromUtf8(context_.bindAddress.to_string()));
    }
    address->SetPort(links_.ListenPort());
    addresses.push_back(std::move(address));
}

void SessionEngine::OnLinkConnected(SessionLink& link) {
    // The link may have been taken out of the table while its connect was still under way; it is
    // then closed, not used.
    if (links_.Find(link.Id()) == nullptr) {
        link.Close("no longer in the session");
    }
    // The handshake frame was queued before connecting and goes out now.
}

void SessionEngine::OnLinkFrame(SessionLink& link, SessionFrame::Kind kind, const std::uint8_t* payload,
                                std::size_t size) {
    LinkRecord* record = links_.Find(link.Id());
    if (record == nullptr) {
        link.Close("no longer in the session");
        return;
    }
    SessionFrame::Reader reader(payload, size);
    switch (kind) {
    case Kind::Hello:
        host_.OnHello(*record, reader);
        break;
    case Kind::Welcome:
        joiner_.OnWelcome(*record, reader);
        break;
    case Kind::Refuse:
        joiner_.OnRefuse(*record, reader);
        break;
    case Kind::JoinDone:
        host_.OnJoinDone(*record, reader);
        break;
    case Kind::Expect:
        mesh_.OnExpect(*record, reader);
        break;
    case Kind::LinkHello:
        mesh_.OnLinkHello(*record, reader);
        break;
    case Kind::LinkAccept:
        joiner_.OnLinkAccept(*record, reader);
        break;
    case Kind::Data:
        // Data can arrive on a link whose join is not finished. The joiner holds it back, because
        // the player it comes from must be created before its data is reported.
        if (record->state == LinkState::JoinPending) {
            joiner_.Hold(*record, payload, size);
        } else {
            mesh_.OnData(*record, payload, size);
        }
        break;
    case Kind::Ping:
        mesh_.OnPing(*record, reader);
        break;
    // The kind is cast from a raw byte without a check, so values outside the enum end up here and
    // cost the sender its link.
    default:
        links_.Reject(*record, "unknown frame kind " + std::to_string(static_cast<int>(kind)));
        break;
    }
}

void SessionEngine::OnLinkClosed(SessionLink& link, const std::string& reason) {
    if (state_.role == Role::Closed) {
        return;
    }
    // Remove hands back the record, which is still needed below, and doubles as the guard against
    // handling a link twice: a link no longer in the table yields nothing.
    const std::optional<LinkRecord> closed = links_.Remove(link.Id());
    if (!closed) {
        return;
    }
    LOG_LINE(kLogStep, u"PeerSession: リンク切断[" + FromUtf8(reason) + u"] プレイヤー[" +
                           FromUtf8(std::to_string(closed->player)) + u"]");
    host_.OnLinkClosed(link.Id());
    if (closed->state == LinkState::Active) {
        // Drop returning true means the host was lost and a new one must be chosen. A link that
        // was not yet Active has no such effect and concerns the joiner alone.
        if (mesh_.Drop(*closed)) {
            // Links that closed in the same moment (a peer resumed after a long stop finds all of
            // them silent) are handled first, so that the new host is one still reachable.
            mesh_.DropClosed();
            MigrateHost();
        }
    } else {
        joiner_.OnLinkClosed(*closed, reason);
    }
}

// Picks the new host from local knowledge, without asking the other peers. With ids 1, 3 and 4 and
// host 1 gone, peers 3 and 4 both arrive at 3; peer 3 finds its own id and takes over, while peer
// 4 just records the change.
void SessionEngine::MigrateHost() {
    mesh_.ForgetExpectations();
    const DPNID newHost = mesh_.LowestId();
    state_.hostId = newHost;
    context_.messenger.Roster().SetIds(state_.localId, state_.hostId);
    LOG_LINE(kLogStep, u"PeerSession: ホスト移行[" + FromUtf8(std::to_string(newHost)) + u"]");
    // Queued before TakeOver, so the owner hears of the migration ahead of any message that taking
    // over causes.
    context_.messenger.HostMigrated(newHost);
    if (newHost == state_.localId) {
        state_.role = Role::Host;
        host_.TakeOver();
    }
}

void SessionEngine::StartTimer() {
    // Keeps a single chain of ticks, however many callers ask for one.
    if (tickRunning_) {
        return;
    }
    tickRunning_ = true;
    // A quarter of the shortest time limit, so that a limit is noticed soon after it passes, held
    // between 5 and 250 ms. A shortest limit of 600 gives 150, 4000 gives 1000 and so 250, and 0
    // gives 5 instead of a timer that spins.
    std::uint32_t interval =
        std::min({options_.keepAliveInterval, options_.silenceTimeout, options_.handshakeTimeout,
                  options_.firstFrameTimeout, options_.joinTimeout}) /
        4;
    interval = std::clamp<std::uint32_t>(interval, 5, 250);
    tick_.expires_after(std::chrono::milliseconds(interval));
    tick_.async_wait([this](const asio::error_code& error) {
        // Cleared first, or the StartTimer below would take the chain for running and the ticks
        // would end.
        tickRunning_ = false;
        // Cancelling gives an error, but an expiry already queued at that moment arrives without
        // one; the role check stops that case.
        if (error || state_.role == Role::Closed) {
            return;
        }
        OnTick();
        StartTimer();
    });
}

void SessionEngine::OnTick() {
    links_.CheckTimes();
    mesh_.ExpireExpectations();
    joiner_.CheckDeadline();
}

// The order decides what the owner hears: searches complete, a pending connect fails, the other
// players go, and the local player goes last. A second call does nothing.
void SessionEngine::Shutdown() {
    if (state_.role == Role::Closed) {
        return;
    }
    search_.CancelAll();
    if (state_.role == Role::Joining) {
        joiner_.Fail(DPNERR_USERCANCEL, "closed");
    }
    if (state_.InSession()) {
        mesh_.DestroyAll();
        context_.messenger.LocalPlayerDestroyed(state_.localId);
    }
    // Set before the links close, so that OnLinkClosed ignores closes reported from here on and
    // starts no host migration during shutdown.
    state_.role = Role::Closed;
    links_.CloseAll("closed");
    mesh_.Clear();
    host_.Close();
    tick_.cancel();
    LOG_LINE(kLogStep, u"PeerSession: 終了");
}

} // namespace platform::session
