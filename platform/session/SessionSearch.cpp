// The searcher's side: queries for hosts of an application, to one host or to every local
// network, and the answers they bring.
#include "platform/session/SessionSearch.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"
#include "platform/session/SessionFrame.h"

#include <algorithm>
#include <chrono>

namespace platform::session {

namespace {

using Kind = SessionFrame::Kind;

// The provider's default number of queries for a search given a count of 0.
constexpr std::uint32_t kDefaultEnumCount = 5;

} // namespace

// Runs searches kept in a map by handle: Start opens a socket and picks the targets, SendQueries
// sends one round and rearms the search's timer, OnAnswer turns a valid datagram into a found
// host, and End removes the search and queues its completion. The callbacks capture the handle
// rather than a pointer to the search and look it up again, so one that runs after End finds
// nothing and returns. A host name adds a resolving step before the first round; a broadcast sends
// its first round inside Start.
SessionSearch::SessionSearch(const SessionContext& context) : context_(context) {}

SessionSearch::~SessionSearch() {
    // Unlike End, this closes the searches without queueing a completion for them.
    for (auto& [handle, search] : searches_) {
        search.socket->Close();
        if (search.resolver) {
            search.resolver->Cancel();
        }
    }
}

HRESULT SessionSearch::Start(DPNHANDLE handle, const Guid& application, const SessionAddress& host,
                             const SessionAddress& device, std::uint32_t count, std::uint32_t retryInterval,
                             std::uint32_t timeout) {
    const SessionOptions& options = context_.options;
    Search search;
    search.application = application;
    // A zero count becomes 5 queries. A zero interval or timeout takes the enumRetryInterval
    // option, so a search with its own interval but no timeout still waits the option's time after
    // its last query.
    search.remaining = count == 0 ? kDefaultEnumCount : count;
    search.retryInterval = retryInterval == 0 ? options.enumRetryInterval : retryInterval;
    search.timeout = timeout == 0 ? options.enumRetryInterval : timeout;
    const bool broadcast = host.GetHostName().empty();
    search.socket = std::make_shared<SessionDatagram>(
        context_.io,
        [this, handle](const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from) {
            OnAnswer(handle, data, size, from);
        });
    std::string error;
    const std::uint16_t localPort = device.GetPort().value_or(0);
    // When the device's port cannot be opened, a second attempt lets the system choose one. With
    // port 0 that was already the first attempt, so it is not repeated.
    if (!search.socket->Open(context_.bindAddress, localPort, broadcast, error) &&
        (localPort == 0 || !search.socket->Open(context_.bindAddress, 0, broadcast, error))) {
        LOG_LINE(kLogFailure, u"PeerSession: 検索ソケットを開けません[" + FromUtf8(error) + u"]");
        return DPNERR_INVALIDDEVICEADDRESS;
    }
    search.device = device.Duplicate();
    search.device->SetSP(kTcpIpProvider);
    // Answers report the port really opened, which may differ from the one asked for.
    search.device->SetPort(search.socket->Port());
    search.timer = std::make_unique<asio::steady_timer>(context_.io);
    const std::uint16_t port = host.GetPort().value_or(options.defaultPort);
    if (broadcast) {
        search.targets.emplace_back(asio::ip::address_v4::broadcast(), port);
        for (const auto& address : SessionDatagram::InterfaceBroadcasts()) {
            search.targets.emplace_back(address, port);
        }
    } else {
        search.resolver = std::make_shared<SessionResolver>(context_.io);
    }
    // Copied before the move below empties the local search. The search must be in the map before
    // any query goes out, since SendQueries finds it by handle.
    const auto resolver = search.resolver;
    searches_.emplace(handle, std::move(search));
    if (!resolver) {
        // If no query can be sent, End has already queued the completion when this returns; Start
        // still answers DPNSUCCESS_PENDING and the failure arrives as that message.
        SendQueries(handle);
        return DPNSUCCESS_PENDING;
    }
    resolver->Resolve(ToUtf8(host.GetHostName()), [this, handle,
                                                   port](const std::vector<asio::ip::address_v4>& addresses,
                                                         const std::string& failure) {
        const auto found = searches_.find(handle);
        if (found == searches_.end()) {
            return;
        }
        if (addresses.empty()) {
            LOG_LINE(kLogFailure, u"PeerSession: 検索先の名前を解決できません[" + FromUtf8(failure) + u"]");
            // End erases the search, so `found` must not be used after it.
            End(handle, DPNERR_INVALIDHOSTADDRESS);
            return;
        }
        for (const auto& address : addresses) {
            found->second.targets.emplace_back(address, port);
        }
        SendQueries(handle);
    });
    return DPNSUCCESS_PENDING;
}

// Query (searcher → host): magic u32, version u16, application GUID.
void SessionSearch::SendQueries(DPNHANDLE handle) {
    const auto found = searches_.find(handle);
    if (found == searches_.end()) {
        return;
    }
    Search& search = found->second;
    const auto query = SessionFrame::Writer::Handshake(Kind::Query).GuidValue(search.application).Finish();
    for (const auto& target : search.targets) {
        // SendTo stands first so that short-circuiting never skips a target. Once true, sentAny
        // stays true: a later round that fails entirely does not end the search.
        search.sentAny = search.socket->SendTo(query, target) || search.sentAny;
    }
    if (!search.sentAny) {
        // Every query was refused (no route, no network up): nothing can answer.
        LOG_LINE(kLogFailure, u"PeerSession: 検索を送信できません");
        End(handle, DPNERR_NOCONNECTION);
        return;
    }
    // With a count of 3, an interval of 1000 and a timeout of 500, queries go out at about 0, 1000
    // and 2000 ms and the search ends at about 2500 ms. INFINITE is never counted down.
    if (search.remaining != INFINITE) {
        --search.remaining;
    }
    if (search.remaining != 0) {
        search.timer->expires_after(std::chrono::milliseconds(search.retryInterval));
        search.timer->async_wait([this, handle](const asio::error_code& error) {
            if (!error) {
                SendQueries(handle);
            }
        });
    } else if (search.timeout != INFINITE) {
        // With an INFINITE timeout no timer is set, and the search keeps listening until it is
        // cancelled.
        search.timer->expires_after(std::chrono::milliseconds(search.timeout));
        search.timer->async_wait([this, handle](const asio::error_code& error) {
            if (!error) {
                End(handle, DPN_OK);
            }
        });
    }
}

// Answer (host → searcher): magic u32, version u16, application GUID, instance GUID, session
// flags u32, maximum players u32, current players u32, TCP port u16, session name.
void SessionSearch::OnAnswer(DPNHANDLE handle, const std::uint8_t* data, std::size_t size,
                             const asio::ip::udp::endpoint& from) {
    const auto found = searches_.find(handle);
    if (found == searches_.end()) {
        return;
    }
    auto reader = SessionFrame::OpenDatagram(data, size, Kind::Answer);
    if (!reader) {
        return;
    }
    // The fields are read in wire order and judged only afterwards, when the reader can tell
    // whether the whole message was well formed.
    DPN_APPLICATION_DESC description;
    description.guidApplication = reader->GuidValue();
    description.guidInstance = reader->GuidValue();
    description.dwFlags = reader->U32();
    description.dwMaxPlayers = reader->U32();
    description.dwCurrentPlayers = reader->U32();
    const std::uint16_t port = reader->U16();
    const std::u16string name = reader->Text();
    // Port 0 could not be connected to, and an answer for another application or without an
    // instance names no session this search can offer.
    if (!reader->Done() || port == 0 || description.guidApplication != found->second.application ||
        description.guidInstance == Guid()) {
        return;
    }
    auto sender = std::make_unique<SessionAddress>();
    sender->SetSP(kTcpIpProvider);
    // The host's address is the datagram's source, but the port comes from the message: it is the
    // TCP port for joining, not the UDP port that answered.
    sender->SetHostName(FromUtf8(from.address().to_string()));
    sender->SetPort(port);
    // Repeats are not filtered: a host that answers three rounds is reported three times. The name
    // travels separately, as pwszSessionName stays null here.
    context_.messenger.HostFound(description, name, std::move(sender), found->second.device->Duplicate());
}

bool SessionSearch::Cancel(DPNHANDLE handle) {
    // End ignores an unknown handle silently, so the check here is what lets the caller learn of
    // it.
    if (searches_.count(handle) == 0) {
        return false;
    }
    End(handle, DPN_OK);
    return true;
}

void SessionSearch::CancelAll() {
    // Each End erases an entry, so the loop takes the first one afresh instead of holding an
    // iterator.
    while (!searches_.empty()) {
        End(searches_.begin()->first, DPN_OK);
    }
}

// The handle is taken by value, so it outlives the erased map key that CancelAll passes. The
// search leaves the map before its completion is queued, and a second End for the same handle does
// nothing, which keeps the completion to one per search.
void SessionSearch::End(DPNHANDLE handle, HRESULT result) {
    const auto found = searches_.find(handle);
    if (found == searches_.end()) {
        return;
    }
    found->second.socket->Close();
    if (found->second.resolver) {
        found->second.resolver->Cancel();
    }
    found->second.timer->cancel();
    searches_.erase(found);
    LOG_LINE(kLogStep, u"PeerSession: 検索終了[" + FromUtf8(std::to_string(handle)) + u"]");
    context_.messenger.SearchCompleted(handle, result);
}

} // namespace platform::session
