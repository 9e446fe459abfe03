// The peer session protocol on the network thread: hosting, search, joining, the mesh of
// links, data, leaving and host migration, with one handler per frame kind.
#include "platform/session/SessionEngine.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"
#include "platform/session/SessionMessages.h"

#include <asio/ip/host_name.hpp>

#include <algorithm>
#include <chrono>
#include <random>

namespace platform::session {

namespace {

using Kind = SessionFrame::Kind;
using Clock = SessionLink::Clock;

// Accepted links that have not joined the session yet; more are turned away at once.
constexpr std::size_t kMaxPendingLinks = 16;
// Data that a joiner holds back until its join completes.
constexpr std::size_t kMaxHeldBytes = 16u * 1024 * 1024;
// Tries to find a free pair of TCP and UDP ports with the same number.
constexpr int kPortTries = 8;
// The provider's defaults for a search given a count or time-out of 0.
constexpr std::uint32_t kDefaultEnumCount = 5;

std::u16string Text(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}
std::u16string Number(std::uint64_t value) {
    return Text(std::to_string(value));
}

std::chrono::milliseconds Ms(std::uint32_t value) {
    return std::chrono::milliseconds(value);
}

bool IsNull(const Guid& guid) {
    return guid == Guid();
}

// Every valid frame of a handshake begins with the magic and the version.
bool ReadPreamble(SessionFrame::Reader& reader) {
    const std::uint32_t magic = reader.U32();
    const std::uint16_t version = reader.U16();
    return reader.Ok() && magic == SessionFrame::kMagic && version == SessionFrame::kVersion;
}

} // namespace

SessionEngine::SessionEngine(asio::io_context& io, const SessionOptions& options,
                             SessionDispatcher& dispatcher, std::shared_ptr<SessionRoster> roster,
                             PostToNetwork postToNetwork)
    : io_(io), options_(options), dispatcher_(dispatcher), roster_(std::move(roster)),
      postToNetwork_(std::move(postToNetwork)), tick_(io) {
    asio::error_code error;
    bindAddress_ = asio::ip::make_address_v4(options_.bindAddress, error);
    if (error) {
        LOG_LINE(kLogFailure,
                 u"PeerSession: バインドアドレスが不正です[" + Text(options_.bindAddress) + u"]");
        bindAddress_ = asio::ip::address_v4::any();
    }
}

SessionEngine::~SessionEngine() = default;

// ---------------------------------------------------------------------------------------------
// Hosting

HRESULT SessionEngine::Host(const DPN_APPLICATION_DESC& description, const SessionAddress& device) {
    switch (role_) {
    case Role::Idle:
        break;
    case Role::Host:
        return DPNERR_HOSTING;
    case Role::Joining:
        return DPNERR_CONNECTING;
    case Role::Member:
        return DPNERR_ALREADYCONNECTED;
    case Role::Closed:
        return DPNERR_UNINITIALIZED;
    }
    application_ = description.guidApplication;
    sessionFlags_ = description.dwFlags;
    maxPlayers_ = description.dwMaxPlayers;
    sessionName_ = description.pwszSessionName != nullptr ? std::u16string(description.pwszSessionName) : u"";
    sessionName_.resize(std::min<std::size_t>(sessionName_.size(), kMaxNameLength));
    instance_ = RandomGuid();

    const auto port = device.GetPort();
    std::string error;
    if (!OpenHostSockets(port.value_or(options_.defaultPort), port.has_value(), error)) {
        LOG_LINE(kLogFailure, u"PeerSession: ホストのポートを開けません[" + FromUtf8(error) + u"]");
        return DPNERR_INVALIDDEVICEADDRESS;
    }
    localName_ = roster_->GetLocalName();
    localId_ = 1;
    hostId_ = 1;
    highestId_ = 1;
    role_ = Role::Host;
    roster_->SetIds(localId_, hostId_);
    LOG_LINE(kLogStep, u"PeerSession: ホスト開始 ポート[" + Number(listenPort_) + u"]");
    {
        std::lock_guard<std::mutex> lock(roster_->sessionMutex);
        CreatePlayer(localId_, localName_);
        roster_->sessionLocalId = localId_;
    }
    StartTimer();
    return DPN_OK;
}

bool SessionEngine::OpenHostSockets(std::uint16_t port, bool fixed, std::string& error) {
    for (int attempt = 0; attempt < kPortTries; ++attempt) {
        const std::uint16_t wanted = attempt == 0 ? port : 0;
        auto listener = std::make_shared<SessionListener>(
            io_, [this](asio::ip::tcp::socket socket) { OnAccepted(std::move(socket)); });
        if (!listener->Open(bindAddress_, wanted, error)) {
            if (fixed) {
                return false;
            }
            continue;
        }
        auto responder = std::make_shared<SessionDatagram>(
            io_, [this](const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from) {
                OnQuery(data, size, from);
            });
        if (!responder->Open(bindAddress_, listener->Port(), false, error)) {
            listener->Close();
            if (fixed) {
                return false;
            }
            continue;
        }
        listener_ = std::move(listener);
        responder_ = std::move(responder);
        listenPort_ = listener_->Port();
        return true;
    }
    return false;
}

void SessionEngine::OnAccepted(asio::ip::tcp::socket socket) {
    if (role_ == Role::Closed) {
        return;
    }
    std::size_t pending = 0;
    for (const auto& [id, entry] : links_) {
        pending += entry.state != LinkState::Active ? 1 : 0;
    }
    if (pending >= kMaxPendingLinks) {
        LOG_LINE(kLogStep, u"PeerSession: 接続が多すぎるため切断");
        return; // the socket closes as it goes out of scope
    }
    const std::uint64_t id = nextLinkId_++;
    auto link = std::make_shared<SessionLink>(std::move(socket), static_cast<SessionLink::Owner&>(*this), id);
    LinkEntry& entry = links_[id];
    entry.link = link;
    entry.state = LinkState::Incoming;
    entry.deadline = Clock::now() + Ms(options_.handshakeTimeout);
    link->Start();
}

void SessionEngine::NextJoin() {
    if (currentJoin_ != 0 || role_ != Role::Host) {
        return;
    }
    while (!joinQueue_.empty()) {
        const std::uint64_t id = joinQueue_.front();
        joinQueue_.pop_front();
        const auto found = links_.find(id);
        if (found == links_.end() || found->second.state != LinkState::JoinQueued) {
            continue;
        }
        found->second.state = LinkState::JoinIndicating;
        currentJoin_ = id;
        LOG_LINE(kLogStep, u"PeerSession: 参加要求[" + found->second.name + u"]");
        // The owner answers on the callback thread; the answer comes back here.
        auto post = postToNetwork_;
        dispatcher_.Post([this, post, id](const SessionDispatcher::Sink& sink) {
            DPNMSG_INDICATE_CONNECT message;
            const HRESULT result = sink.Deliver(DPN_MSGID_INDICATE_CONNECT, &message);
            post([this, id, result] { OnIndicateAnswer(id, result); });
        });
        return;
    }
}

void SessionEngine::OnIndicateAnswer(std::uint64_t linkId, HRESULT result) {
    if (currentJoin_ != linkId) {
        return; // the joiner went away meanwhile (OnLinkClosed moved on)
    }
    const auto found = links_.find(linkId);
    if (found == links_.end() || role_ != Role::Host) {
        currentJoin_ = 0;
        NextJoin();
        return;
    }
    LinkEntry& entry = found->second;
    const std::size_t players = members_.size() + 1;
    if (Failed(result)) {
        LOG_LINE(kLogStep, u"PeerSession: 参加拒否[" + entry.name + u"]");
        Refuse(entry, DPNERR_HOSTREJECTEDCONNECTION);
    } else if ((maxPlayers_ != 0 && players >= maxPlayers_) || players >= kMaxPlayers) {
        LOG_LINE(kLogStep, u"PeerSession: 満員のため参加拒否[" + entry.name + u"]");
        Refuse(entry, DPNERR_SESSIONFULL);
    } else {
        const DPNID id = ++highestId_;
        entry.peer = id;
        entry.token = RandomToken();
        entry.state = LinkState::JoinWelcomed;
        const auto expect = SessionFrame::Writer(Kind::Expect)
                                .U32(id)
                                .Bytes(entry.token.data(), entry.token.size())
                                .Text(entry.name)
                                .Finish();
        SessionFrame::Writer welcome(Kind::Welcome);
        welcome.U32(id).U32(localId_).Bytes(entry.token.data(), entry.token.size()).GuidValue(instance_);
        welcome.U32(sessionFlags_).U32(maxPlayers_).Text(sessionName_).Text(localName_);
        welcome.U8(static_cast<std::uint8_t>(members_.size()));
        for (const auto& [memberId, member] : members_) {
            welcome.U32(memberId).U32(member.address.to_uint()).U16(member.listenPort).Text(member.name);
            const auto memberLink = links_.find(member.link);
            if (memberLink != links_.end()) {
                memberLink->second.link->Send(expect);
            }
        }
        entry.link->Send(welcome.Finish());
        return; // the join goes on at JoinDone
    }
    currentJoin_ = 0;
    NextJoin();
}

void SessionEngine::Refuse(LinkEntry& entry, HRESULT reason) {
    entry.link->Send(SessionFrame::Writer(Kind::Refuse).U32(static_cast<std::uint32_t>(reason)).Finish());
    entry.link->CloseAfterFlush("refused");
}

// ---------------------------------------------------------------------------------------------
// Frames

void SessionEngine::OnLinkFrame(SessionLink& link, SessionFrame::Kind kind, const std::uint8_t* payload,
                                std::size_t size) {
    LinkEntry* entry = FindLink(link);
    if (entry == nullptr) {
        link.Close("no longer in the session");
        return;
    }
    SessionFrame::Reader reader(payload, size);
    switch (kind) {
    case Kind::Hello:
        OnHello(*entry, reader);
        break;
    case Kind::Welcome:
        OnWelcome(*entry, reader);
        break;
    case Kind::Refuse:
        OnRefuse(*entry, reader);
        break;
    case Kind::JoinDone:
        OnJoinDone(*entry, reader);
        break;
    case Kind::Expect:
        OnExpect(*entry, reader);
        break;
    case Kind::LinkHello:
        OnLinkHello(*entry, reader);
        break;
    case Kind::LinkAccept:
        OnLinkAccept(*entry, reader);
        break;
    case Kind::Data:
        OnData(*entry, payload, size);
        break;
    case Kind::Ping:
        OnPing(*entry, reader);
        break;
    default:
        Reject(*entry, "unknown frame kind " + std::to_string(static_cast<int>(kind)));
        break;
    }
}

void SessionEngine::Reject(LinkEntry& entry, const std::string& reason) {
    LOG_LINE(kLogStep,
             u"PeerSession: 不正なフレーム[" + Text(reason) + u"] プレイヤー[" + Number(entry.peer) + u"]");
    entry.link->Close(reason);
}

// Hello (joiner → host): magic u32, version u16, application GUID, instance GUID (null: any),
// the joiner's listen port u16, the joiner's name.
void SessionEngine::OnHello(LinkEntry& entry, SessionFrame::Reader& reader) {
    if (entry.state != LinkState::Incoming) {
        Reject(entry, "unexpected Hello");
        return;
    }
    if (!ReadPreamble(reader)) {
        Reject(entry, "Hello of another protocol");
        return;
    }
    const Guid application = reader.GuidValue();
    const Guid instance = reader.GuidValue();
    const std::uint16_t listenPort = reader.U16();
    std::u16string name = reader.Text();
    if (!reader.Done() || listenPort == 0) {
        Reject(entry, "malformed Hello");
        return;
    }
    if (application != application_ || role_ == Role::Idle || role_ == Role::Joining) {
        Reject(entry, "Hello for another application");
        return;
    }
    if (role_ != Role::Host) {
        Refuse(entry, DPNERR_NOTHOST);
        return;
    }
    if (!IsNull(instance) && instance != instance_) {
        Refuse(entry, DPNERR_INVALIDINSTANCE);
        return;
    }
    entry.name = std::move(name);
    entry.listenPort = listenPort;
    entry.state = LinkState::JoinQueued;
    entry.deadline = Clock::now() + Ms(options_.joinTimeout);
    joinQueue_.push_back(entry.link->Id());
    NextJoin();
}

// Welcome (host → joiner): your id u32, host id u32, token[16], instance GUID, session flags
// u32, maximum players u32, session name, host's name, member count u8, then per member: id u32,
// IPv4 address u32, listen port u16, name.
void SessionEngine::OnWelcome(LinkEntry& entry, SessionFrame::Reader& reader) {
    if (entry.state != LinkState::ToHost || role_ != Role::Joining) {
        Reject(entry, "unexpected Welcome");
        return;
    }
    const DPNID yourId = reader.U32();
    const DPNID hostId = reader.U32();
    Token token{};
    reader.Bytes(token.data(), token.size());
    const Guid instance = reader.GuidValue();
    const std::uint32_t flags = reader.U32();
    const std::uint32_t maxPlayers = reader.U32();
    std::u16string sessionName = reader.Text();
    std::u16string hostName = reader.Text();
    const std::uint8_t count = reader.U8();
    struct Listed {
        DPNID id;
        asio::ip::address_v4 address;
        std::uint16_t port;
        std::u16string name;
    };
    std::vector<Listed> listed;
    std::set<DPNID> ids = {yourId, hostId};
    bool valid = reader.Ok() && yourId != 0 && hostId != 0 && yourId != hostId && count <= kMaxPlayers - 2;
    for (std::uint8_t i = 0; valid && i < count; ++i) {
        Listed member;
        member.id = reader.U32();
        member.address = asio::ip::address_v4(reader.U32());
        member.port = reader.U16();
        member.name = reader.Text();
        valid = reader.Ok() && member.id != 0 && member.port != 0 && ids.insert(member.id).second;
        listed.push_back(std::move(member));
    }
    if (!valid || !reader.Done()) {
        Reject(entry, "malformed Welcome");
        return;
    }
    localId_ = yourId;
    hostId_ = hostId;
    highestId_ = *ids.rbegin();
    instance_ = instance;
    sessionFlags_ = flags;
    maxPlayers_ = maxPlayers;
    sessionName_ = std::move(sessionName);
    entry.peer = hostId;
    entry.name = std::move(hostName);
    entry.listenPort = join_.hostPort;
    entry.state = LinkState::JoinPending;
    LOG_LINE(kLogStep, u"PeerSession: 参加受理 ID[" + Number(yourId) + u"] メンバー[" + Number(count) + u"]");
    const auto linkHello = SessionFrame::Writer(Kind::LinkHello)
                               .U32(SessionFrame::kMagic)
                               .U16(SessionFrame::kVersion)
                               .GuidValue(application_)
                               .GuidValue(instance_)
                               .U32(localId_)
                               .Bytes(token.data(), token.size())
                               .U16(listenPort_)
                               .Finish();
    for (Listed& member : listed) {
        auto link = NewLink();
        LinkEntry& memberEntry = links_[link->Id()];
        memberEntry.state = LinkState::ToMember;
        memberEntry.peer = member.id;
        memberEntry.name = std::move(member.name);
        memberEntry.listenPort = member.port;
        memberEntry.deadline = join_.deadline;
        join_.pendingLinks.insert(link->Id());
        link->Send(linkHello); // queued until the link is up
        link->Connect(bindAddress_, asio::ip::tcp::endpoint(member.address, member.port));
    }
    if (join_.pendingLinks.empty()) {
        CompleteJoin();
    }
}

// Refuse (host → joiner): the reason u32 (a result code).
void SessionEngine::OnRefuse(LinkEntry& entry, SessionFrame::Reader& reader) {
    if (entry.state != LinkState::ToHost || role_ != Role::Joining) {
        Reject(entry, "unexpected Refuse");
        return;
    }
    HRESULT reason = static_cast<HRESULT>(reader.U32());
    // Only reasons a host gives are passed on; anything else counts as a refusal.
    if (reason != DPNERR_SESSIONFULL && reason != DPNERR_NOTHOST && reason != DPNERR_INVALIDINSTANCE) {
        reason = DPNERR_HOSTREJECTEDCONNECTION;
    }
    FailJoin(reason, "refused by the host");
}

// JoinDone (joiner → host): no fields.
void SessionEngine::OnJoinDone(LinkEntry& entry, SessionFrame::Reader& reader) {
    if (entry.state != LinkState::JoinWelcomed || !reader.Done() || entry.link->Id() != currentJoin_) {
        Reject(entry, "unexpected JoinDone");
        return;
    }
    entry.state = LinkState::Active;
    members_[entry.peer] =
        Member{entry.name, entry.link->Remote().address().to_v4(), entry.listenPort, entry.link->Id()};
    LOG_LINE(kLogStep, u"PeerSession: プレイヤー参加[" + entry.name + u":" + Number(entry.peer) + u"]");
    CreatePlayer(entry.peer, entry.name);
    currentJoin_ = 0;
    NextJoin();
}

// Expect (host → member): the newcomer's id u32, token[16], name.
void SessionEngine::OnExpect(LinkEntry& entry, SessionFrame::Reader& reader) {
    if (entry.state != LinkState::Active || role_ != Role::Member || entry.peer != hostId_) {
        Reject(entry, "unexpected Expect");
        return;
    }
    const DPNID id = reader.U32();
    Expectation expectation;
    reader.Bytes(expectation.token.data(), expectation.token.size());
    expectation.name = reader.Text();
    if (!reader.Done() || id == 0 || id == localId_ || members_.count(id) != 0) {
        Reject(entry, "malformed Expect");
        return;
    }
    expectation.deadline = Clock::now() + Ms(options_.joinTimeout);
    // A newcomer whose link came before the announcement is taken now.
    for (auto& [linkId, waiting] : links_) {
        if (waiting.state == LinkState::AwaitingExpect && waiting.peer == id) {
            if (waiting.token == expectation.token) {
                AcceptLinkHello(waiting, expectation);
            } else {
                Reject(waiting, "LinkHello with a wrong token");
            }
            return;
        }
    }
    expected_[id] = std::move(expectation);
}

// LinkHello (joiner → member): magic u32, version u16, application GUID, instance GUID, the
// joiner's id u32, token[16], the joiner's listen port u16.
void SessionEngine::OnLinkHello(LinkEntry& entry, SessionFrame::Reader& reader) {
    if (entry.state != LinkState::Incoming) {
        Reject(entry, "unexpected LinkHello");
        return;
    }
    if (!ReadPreamble(reader)) {
        Reject(entry, "LinkHello of another protocol");
        return;
    }
    const Guid application = reader.GuidValue();
    const Guid instance = reader.GuidValue();
    const DPNID id = reader.U32();
    Token token{};
    reader.Bytes(token.data(), token.size());
    const std::uint16_t listenPort = reader.U16();
    if (!reader.Done() || listenPort == 0) {
        Reject(entry, "malformed LinkHello");
        return;
    }
    if ((role_ != Role::Member && role_ != Role::Host) || application != application_ ||
        instance != instance_) {
        Reject(entry, "LinkHello for another session");
        return;
    }
    if (id == 0 || id == localId_ || members_.count(id) != 0) {
        Reject(entry, "LinkHello with a taken id");
        return;
    }
    entry.peer = id;
    entry.token = token;
    entry.listenPort = listenPort;
    const auto expected = expected_.find(id);
    if (expected == expected_.end()) {
        entry.state = LinkState::AwaitingExpect;
        return;
    }
    if (expected->second.token != token) {
        Reject(entry, "LinkHello with a wrong token");
        return;
    }
    const Expectation expectation = std::move(expected->second);
    expected_.erase(expected);
    AcceptLinkHello(entry, expectation);
}

void SessionEngine::AcceptLinkHello(LinkEntry& entry, const Expectation& expectation) {
    entry.state = LinkState::Active;
    entry.name = expectation.name;
    members_[entry.peer] =
        Member{entry.name, entry.link->Remote().address().to_v4(), entry.listenPort, entry.link->Id()};
    highestId_ = std::max(highestId_, entry.peer);
    LOG_LINE(kLogStep, u"PeerSession: プレイヤー参加[" + entry.name + u":" + Number(entry.peer) + u"]");
    // Created before anything else from this link is read.
    CreatePlayer(entry.peer, entry.name);
    entry.link->Send(SessionFrame::Writer(Kind::LinkAccept).U32(localId_).Finish());
}

// LinkAccept (member → joiner): the member's id u32.
void SessionEngine::OnLinkAccept(LinkEntry& entry, SessionFrame::Reader& reader) {
    const DPNID id = reader.U32();
    if (entry.state != LinkState::ToMember || role_ != Role::Joining || !reader.Done() || id != entry.peer) {
        Reject(entry, "unexpected LinkAccept");
        return;
    }
    entry.state = LinkState::JoinPending;
    join_.pendingLinks.erase(entry.link->Id());
    if (join_.pendingLinks.empty()) {
        CompleteJoin();
    }
}

// Data (any member): the sender's bytes.
void SessionEngine::OnData(LinkEntry& entry, const std::uint8_t* payload, std::size_t size) {
    if (entry.state == LinkState::JoinPending) {
        join_.heldBytes += size;
        if (join_.heldBytes > kMaxHeldBytes) {
            FailJoin(DPNERR_CONNECTIONLOST, "too much data before the join completed");
            return;
        }
        join_.held.emplace_back(entry.peer, std::vector<std::uint8_t>(payload, payload + size));
        return;
    }
    if (entry.state != LinkState::Active) {
        Reject(entry, "Data before the handshake");
        return;
    }
    const DPNID sender = entry.peer;
    dispatcher_.Post(
        [sender,
         data = std::vector<std::uint8_t>(payload, payload + size)](const SessionDispatcher::Sink& sink) {
            DPNMSG_RECEIVE message;
            message.dpnidSender = sender;
            message.pReceiveData = data.data();
            message.dwReceiveDataSize = static_cast<std::uint32_t>(data.size());
            sink.Deliver(DPN_MSGID_RECEIVE, &message);
        },
        size);
    auto post = postToNetwork_;
    if (dispatcher_.Congested([this, post] {
            post([this] {
                for (const std::uint64_t id : pausedLinks_) {
                    const auto found = links_.find(id);
                    if (found != links_.end()) {
                        found->second.link->ResumeReading();
                    }
                }
                pausedLinks_.clear();
            });
        })) {
        entry.link->PauseReading();
        pausedLinks_.push_back(entry.link->Id());
    }
}

// Ping (any member): no fields.
void SessionEngine::OnPing(LinkEntry& entry, SessionFrame::Reader& reader) {
    if ((entry.state != LinkState::Active && entry.state != LinkState::JoinPending) || !reader.Done()) {
        Reject(entry, "unexpected Ping");
    }
}

// Query (searcher → host): magic u32, version u16, application GUID.
void SessionEngine::OnQuery(const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from) {
    Kind kind{};
    const std::uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
    std::size_t frameSize = 0;
    if (SessionFrame::ScanFrame(data, size, kind, payload, payloadSize, frameSize) !=
            SessionFrame::Scan::Complete ||
        frameSize != size || kind != Kind::Query || role_ != Role::Host) {
        return;
    }
    SessionFrame::Reader reader(payload, payloadSize);
    const bool ours = ReadPreamble(reader);
    const Guid application = reader.GuidValue();
    if (!ours || !reader.Done() || application != application_) {
        return;
    }
    const auto answer = SessionFrame::Writer(Kind::Answer)
                            .U32(SessionFrame::kMagic)
                            .U16(SessionFrame::kVersion)
                            .GuidValue(application_)
                            .GuidValue(instance_)
                            .U32(sessionFlags_)
                            .U32(maxPlayers_)
                            .U32(static_cast<std::uint32_t>(members_.size() + 1))
                            .U16(listenPort_)
                            .Text(sessionName_)
                            .Finish();
    responder_->SendTo(answer, from);
}

// Answer (host → searcher): magic u32, version u16, application GUID, instance GUID, session
// flags u32, maximum players u32, current players u32, TCP port u16, session name.
void SessionEngine::OnAnswer(DPNHANDLE search, const std::uint8_t* data, std::size_t size,
                             const asio::ip::udp::endpoint& from) {
    const auto found = searches_.find(search);
    if (found == searches_.end()) {
        return;
    }
    Kind kind{};
    const std::uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
    std::size_t frameSize = 0;
    if (SessionFrame::ScanFrame(data, size, kind, payload, payloadSize, frameSize) !=
            SessionFrame::Scan::Complete ||
        frameSize != size || kind != Kind::Answer) {
        return;
    }
    SessionFrame::Reader reader(payload, payloadSize);
    const bool ours = ReadPreamble(reader);
    auto description = std::make_shared<DPN_APPLICATION_DESC>();
    description->guidApplication = reader.GuidValue();
    description->guidInstance = reader.GuidValue();
    description->dwFlags = reader.U32();
    description->dwMaxPlayers = reader.U32();
    description->dwCurrentPlayers = reader.U32();
    const std::uint16_t port = reader.U16();
    auto name = std::make_shared<std::u16string>(reader.Text());
    if (!ours || !reader.Done() || port == 0 || description->guidApplication != found->second.application ||
        IsNull(description->guidInstance)) {
        return;
    }
    auto sender = std::make_shared<SessionAddress>();
    sender->SetSP(kTcpIpProvider);
    sender->SetHostName(FromUtf8(from.address().to_string()));
    sender->SetPort(port);
    std::shared_ptr<SessionAddress> device = found->second.device->Duplicate();
    dispatcher_.Post([description, name, sender, device](const SessionDispatcher::Sink& sink) {
        description->pwszSessionName = name->c_str();
        DPNMSG_ENUM_HOSTS_RESPONSE message;
        message.pAddressSender = sender.get();
        message.pAddressDevice = device.get();
        message.pApplicationDescription = description.get();
        sink.Deliver(DPN_MSGID_ENUM_HOSTS_RESPONSE, &message);
    });
}

// ---------------------------------------------------------------------------------------------
// Search

HRESULT SessionEngine::Search(DPNHANDLE handle, const Guid& application, const SessionAddress& host,
                              const SessionAddress& device, std::uint32_t count, std::uint32_t retryInterval,
                              std::uint32_t timeout) {
    if (role_ == Role::Closed) {
        return DPNERR_UNINITIALIZED;
    }
    SearchState search;
    search.application = application;
    search.remaining = count == 0 ? kDefaultEnumCount : count;
    search.retryInterval = retryInterval == 0 ? options_.enumRetryInterval : retryInterval;
    search.timeout = timeout == 0 ? options_.enumRetryInterval : timeout;
    const bool broadcast = host.GetHostName().empty();
    search.socket = std::make_shared<SessionDatagram>(
        io_, [this, handle](const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from) {
            OnAnswer(handle, data, size, from);
        });
    std::string error;
    const std::uint16_t localPort = device.GetPort().value_or(0);
    if (!search.socket->Open(bindAddress_, localPort, broadcast, error) &&
        (localPort == 0 || !search.socket->Open(bindAddress_, 0, broadcast, error))) {
        LOG_LINE(kLogFailure, u"PeerSession: 検索ソケットを開けません[" + FromUtf8(error) + u"]");
        return DPNERR_INVALIDDEVICEADDRESS;
    }
    search.device = device.Duplicate();
    search.device->SetSP(kTcpIpProvider);
    search.device->SetPort(search.socket->Port());
    search.timer = std::make_unique<asio::steady_timer>(io_);
    const std::uint16_t port = host.GetPort().value_or(options_.defaultPort);
    if (broadcast) {
        search.targets.emplace_back(asio::ip::address_v4::broadcast(), port);
    } else {
        search.resolver = std::make_shared<SessionResolver>(io_);
    }
    auto resolver = search.resolver;
    searches_.emplace(handle, std::move(search));
    if (!resolver) {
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
            EndSearch(handle, DPNERR_INVALIDHOSTADDRESS);
            return;
        }
        for (const auto& address : addresses) {
            found->second.targets.emplace_back(address, port);
        }
        SendQueries(handle);
    });
    return DPNSUCCESS_PENDING;
}

void SessionEngine::SendQueries(DPNHANDLE handle) {
    const auto found = searches_.find(handle);
    if (found == searches_.end()) {
        return;
    }
    SearchState& search = found->second;
    const auto query = SessionFrame::Writer(Kind::Query)
                           .U32(SessionFrame::kMagic)
                           .U16(SessionFrame::kVersion)
                           .GuidValue(search.application)
                           .Finish();
    for (const auto& target : search.targets) {
        search.socket->SendTo(query, target);
    }
    if (search.remaining != INFINITE) {
        --search.remaining;
    }
    if (search.remaining != 0) {
        search.timer->expires_after(Ms(search.retryInterval));
        search.timer->async_wait([this, handle](const asio::error_code& error) {
            if (!error) {
                SendQueries(handle);
            }
        });
    } else if (search.timeout != INFINITE) {
        search.timer->expires_after(Ms(search.timeout));
        search.timer->async_wait([this, handle](const asio::error_code& error) {
            if (!error) {
                EndSearch(handle, DPN_OK);
            }
        });
    }
}

void SessionEngine::EndSearch(DPNHANDLE handle, HRESULT result) {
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
    LOG_LINE(kLogStep, u"PeerSession: 検索終了[" + Number(handle) + u"]");
    dispatcher_.Post([handle, result](const SessionDispatcher::Sink& sink) {
        DPNMSG_ASYNC_OP_COMPLETE message;
        message.hAsyncOp = handle;
        message.hResultCode = result;
        sink.Deliver(DPN_MSGID_ASYNC_OP_COMPLETE, &message);
    });
}

// ---------------------------------------------------------------------------------------------
// Joining

HRESULT SessionEngine::Connect(DPNHANDLE handle, const DPN_APPLICATION_DESC& description,
                               const SessionAddress& host, const SessionAddress& device) {
    switch (role_) {
    case Role::Idle:
        break;
    case Role::Host:
        return DPNERR_HOSTING;
    case Role::Joining:
        return DPNERR_CONNECTING;
    case Role::Member:
        return DPNERR_ALREADYCONNECTED;
    case Role::Closed:
        return DPNERR_UNINITIALIZED;
    }
    if (host.GetHostName().empty()) {
        return DPNERR_INVALIDHOSTADDRESS;
    }
    // A connect ends every search: their completions come first.
    while (!searches_.empty()) {
        EndSearch(searches_.begin()->first, DPN_OK);
    }
    auto listener = std::make_shared<SessionListener>(
        io_, [this](asio::ip::tcp::socket socket) { OnAccepted(std::move(socket)); });
    std::string error;
    const std::uint16_t localPort = device.GetPort().value_or(0);
    if (!listener->Open(bindAddress_, localPort, error) &&
        (localPort == 0 || !listener->Open(bindAddress_, 0, error))) {
        LOG_LINE(kLogFailure, u"PeerSession: 待ち受けポートを開けません[" + FromUtf8(error) + u"]");
        return DPNERR_INVALIDDEVICEADDRESS;
    }
    listener_ = std::move(listener);
    listenPort_ = listener_->Port();
    application_ = description.guidApplication;
    localName_ = roster_->GetLocalName();
    join_ = JoinState();
    join_.handle = handle;
    join_.instance = description.guidInstance;
    join_.hostPort = host.GetPort().value_or(options_.defaultPort);
    join_.deadline = Clock::now() + Ms(options_.joinTimeout);
    join_.resolver = std::make_shared<SessionResolver>(io_);
    role_ = Role::Joining;
    LOG_LINE(kLogStep, u"PeerSession: 参加開始[" + host.GetHostName() + u":" + Number(join_.hostPort) + u"]");
    join_.resolver->Resolve(ToUtf8(host.GetHostName()),
                            [this](const std::vector<asio::ip::address_v4>& addresses,
                                   const std::string& failure) { OnHostResolved(addresses, failure); });
    StartTimer();
    return DPNSUCCESS_PENDING;
}

void SessionEngine::OnHostResolved(const std::vector<asio::ip::address_v4>& addresses,
                                   const std::string& error) {
    if (role_ != Role::Joining) {
        return;
    }
    if (addresses.empty()) {
        FailJoin(DPNERR_INVALIDHOSTADDRESS, "host name: " + error);
        return;
    }
    auto link = NewLink();
    LinkEntry& entry = links_[link->Id()];
    entry.state = LinkState::ToHost;
    entry.deadline = join_.deadline;
    join_.hostLink = link->Id();
    link->Send(SessionFrame::Writer(Kind::Hello)
                   .U32(SessionFrame::kMagic)
                   .U16(SessionFrame::kVersion)
                   .GuidValue(application_)
                   .GuidValue(join_.instance)
                   .U16(listenPort_)
                   .Text(localName_)
                   .Finish());
    link->Connect(bindAddress_, asio::ip::tcp::endpoint(addresses.front(), join_.hostPort));
}

void SessionEngine::CompleteJoin() {
    const auto hostLink = links_.find(join_.hostLink);
    if (hostLink == links_.end()) {
        FailJoin(DPNERR_CONNECTIONLOST, "host link lost");
        return;
    }
    hostLink->second.link->Send(SessionFrame::Writer(Kind::JoinDone).Finish());
    role_ = Role::Member;
    for (auto& [id, entry] : links_) {
        if (entry.state == LinkState::JoinPending) {
            entry.state = LinkState::Active;
            members_[entry.peer] =
                Member{entry.name, entry.link->Remote().address().to_v4(), entry.listenPort, id};
        }
    }
    roster_->SetIds(localId_, hostId_);
    connectHandle_ = join_.handle;
    LOG_LINE(kLogStep, u"PeerSession: 参加完了 ID[" + Number(localId_) + u"]");
    {
        std::lock_guard<std::mutex> lock(roster_->sessionMutex);
        CreatePlayer(localId_, localName_);
        roster_->sessionLocalId = localId_;
    }
    for (const auto& [id, member] : members_) {
        CreatePlayer(id, member.name);
    }
    const DPNHANDLE handle = join_.handle;
    dispatcher_.Post([handle](const SessionDispatcher::Sink& sink) {
        DPNMSG_CONNECT_COMPLETE message;
        message.hAsyncOp = handle;
        message.hResultCode = DPN_OK;
        sink.Deliver(DPN_MSGID_CONNECT_COMPLETE, &message);
    });
    for (auto& [sender, bytes] : join_.held) {
        const std::size_t size = bytes.size();
        dispatcher_.Post(
            [sender = sender, data = std::move(bytes)](const SessionDispatcher::Sink& sink) {
                DPNMSG_RECEIVE message;
                message.dpnidSender = sender;
                message.pReceiveData = data.data();
                message.dwReceiveDataSize = static_cast<std::uint32_t>(data.size());
                sink.Deliver(DPN_MSGID_RECEIVE, &message);
            },
            size);
    }
    join_ = JoinState();
}

void SessionEngine::FailJoin(HRESULT result, const std::string& reason) {
    if (role_ != Role::Joining) {
        return;
    }
    LOG_LINE(kLogFailure, u"PeerSession: 参加失敗[" + Text(reason) + u"]");
    for (auto& [id, entry] : links_) {
        entry.link->Close(reason);
    }
    links_.clear();
    if (listener_) {
        listener_->Close();
        listener_.reset();
    }
    listenPort_ = 0;
    if (join_.resolver) {
        join_.resolver->Cancel();
    }
    members_.clear();
    expected_.clear();
    localId_ = 0;
    hostId_ = 0;
    role_ = Role::Idle;
    const DPNHANDLE handle = join_.handle;
    join_ = JoinState();
    dispatcher_.Post([handle, result](const SessionDispatcher::Sink& sink) {
        DPNMSG_CONNECT_COMPLETE message;
        message.hAsyncOp = handle;
        message.hResultCode = result;
        sink.Deliver(DPN_MSGID_CONNECT_COMPLETE, &message);
    });
}

HRESULT SessionEngine::Cancel(DPNHANDLE handle) {
    if (searches_.count(handle) != 0) {
        EndSearch(handle, DPN_OK);
        return DPN_OK;
    }
    if (role_ == Role::Joining && join_.handle == handle) {
        FailJoin(DPNERR_USERCANCEL, "cancelled");
        return DPN_OK;
    }
    if (handle != 0 && handle == connectHandle_) {
        return DPNERR_CANNOTCANCEL;
    }
    return DPNERR_INVALIDHANDLE;
}

// ---------------------------------------------------------------------------------------------
// The session

void SessionEngine::Send(const std::shared_ptr<const std::vector<std::uint8_t>>& frame) {
    if (role_ != Role::Host && role_ != Role::Member) {
        return;
    }
    for (auto& [id, entry] : links_) {
        if (entry.state == LinkState::Active) {
            entry.link->Send(*frame);
        }
    }
}

void SessionEngine::LocalAddresses(std::vector<std::unique_ptr<SessionAddress>>& addresses) const {
    if (!listener_) {
        return;
    }
    auto address = std::make_unique<SessionAddress>();
    address->SetSP(kTcpIpProvider);
    if (bindAddress_.is_unspecified()) {
        asio::error_code error;
        const std::string name = asio::ip::host_name(error);
        address->SetHostName(FromUtf8(error ? std::string("localhost") : name));
    } else {
        address->SetHostName(FromUtf8(bindAddress_.to_string()));
    }
    address->SetPort(listenPort_);
    addresses.push_back(std::move(address));
}

void SessionEngine::CreatePlayer(DPNID id, const std::u16string& name) {
    roster_->Add(id, name);
    dispatcher_.Post([id](const SessionDispatcher::Sink& sink) {
        DPNMSG_CREATE_PLAYER message;
        message.dpnidPlayer = id;
        sink.Deliver(DPN_MSGID_CREATE_PLAYER, &message);
    });
}

void SessionEngine::DestroyPlayer(DPNID id) {
    dispatcher_.Post([id, roster = roster_](const SessionDispatcher::Sink& sink) {
        DPNMSG_DESTROY_PLAYER message;
        message.dpnidPlayer = id;
        sink.Deliver(DPN_MSGID_DESTROY_PLAYER, &message);
        roster->Remove(id); // the handler could still ask about the player
    });
}

void SessionEngine::MigrateHost() {
    expected_.clear();
    DPNID newHost = localId_;
    for (const auto& [id, member] : members_) {
        newHost = std::min(newHost, id);
    }
    hostId_ = newHost;
    roster_->SetIds(localId_, hostId_);
    LOG_LINE(kLogStep, u"PeerSession: ホスト移行[" + Number(newHost) + u"]");
    dispatcher_.Post([newHost](const SessionDispatcher::Sink& sink) {
        DPNMSG_HOST_MIGRATE message;
        message.dpnidNewHostPlayer = newHost;
        sink.Deliver(DPN_MSGID_HOST_MIGRATE, &message);
    });
    if (newHost != localId_) {
        return;
    }
    role_ = Role::Host;
    currentJoin_ = 0;
    joinQueue_.clear();
    auto responder = std::make_shared<SessionDatagram>(
        io_, [this](const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from) {
            OnQuery(data, size, from);
        });
    std::string error;
    if (responder->Open(bindAddress_, listenPort_, false, error)) {
        responder_ = std::move(responder);
    } else {
        LOG_LINE(kLogFailure, u"PeerSession: 検索応答ポートを開けません[" + FromUtf8(error) + u"]");
    }
}

void SessionEngine::OnLinkConnected(SessionLink& link) {
    LinkEntry* entry = FindLink(link);
    if (entry == nullptr) {
        link.Close("no longer in the session");
    }
    // The handshake frame was queued before connecting and goes out now.
}

void SessionEngine::OnLinkClosed(SessionLink& link, const std::string& reason) {
    if (role_ == Role::Closed) {
        return;
    }
    const auto found = links_.find(link.Id());
    if (found == links_.end()) {
        return;
    }
    const LinkEntry entry = std::move(found->second);
    links_.erase(found);
    LOG_LINE(kLogStep,
             u"PeerSession: リンク切断[" + Text(reason) + u"] プレイヤー[" + Number(entry.peer) + u"]");
    const auto queued = std::find(joinQueue_.begin(), joinQueue_.end(), link.Id());
    if (queued != joinQueue_.end()) {
        joinQueue_.erase(queued);
    }
    switch (entry.state) {
    case LinkState::Active: {
        const auto member = members_.find(entry.peer);
        if (member == members_.end() || member->second.link != link.Id()) {
            break;
        }
        members_.erase(member);
        LOG_LINE(kLogStep, u"PeerSession: プレイヤー離脱[" + entry.name + u":" + Number(entry.peer) + u"]");
        DestroyPlayer(entry.peer);
        if (entry.peer == hostId_) {
            MigrateHost();
        }
        break;
    }
    case LinkState::JoinIndicating:
    case LinkState::JoinWelcomed:
        if (link.Id() == currentJoin_) {
            currentJoin_ = 0;
            NextJoin();
        }
        break;
    case LinkState::ToHost:
        FailJoin(DPNERR_NOCONNECTION, reason);
        break;
    case LinkState::ToMember:
        FailJoin(DPNERR_PLAYERNOTREACHABLE, reason);
        break;
    case LinkState::JoinPending:
        FailJoin(DPNERR_CONNECTIONLOST, reason);
        break;
    default:
        break;
    }
}

void SessionEngine::StartTimer() {
    if (tickRunning_) {
        return;
    }
    tickRunning_ = true;
    std::uint32_t interval = std::min({options_.keepAliveInterval, options_.silenceTimeout,
                                       options_.handshakeTimeout, options_.joinTimeout}) /
                             4;
    interval = std::clamp<std::uint32_t>(interval, 5, 250);
    tick_.expires_after(Ms(interval));
    tick_.async_wait([this](const asio::error_code& error) {
        tickRunning_ = false;
        if (error || role_ == Role::Closed) {
            return;
        }
        OnTick();
        StartTimer();
    });
}

void SessionEngine::OnTick() {
    const auto now = Clock::now();
    std::vector<std::pair<std::uint64_t, std::string>> toClose;
    for (auto& [id, entry] : links_) {
        if (!entry.link->IsOpen()) {
            continue;
        }
        if (entry.state == LinkState::Active || entry.state == LinkState::JoinPending) {
            if (now - entry.link->LastReceived() > Ms(options_.silenceTimeout)) {
                toClose.emplace_back(id, "silent");
            } else if (now - entry.link->LastSent() >= Ms(options_.keepAliveInterval)) {
                entry.link->Send(SessionFrame::Writer(Kind::Ping).Finish());
            }
        } else if (now > entry.deadline) {
            toClose.emplace_back(id, "handshake timed out");
        }
    }
    for (const auto& [id, reason] : toClose) {
        CloseLink(id, reason);
    }
    for (auto it = expected_.begin(); it != expected_.end();) {
        it = now > it->second.deadline ? expected_.erase(it) : std::next(it);
    }
    if (role_ == Role::Joining && now > join_.deadline) {
        FailJoin(DPNERR_TIMEDOUT, "join timed out");
    }
}

void SessionEngine::CloseLink(std::uint64_t id, const std::string& reason) {
    const auto found = links_.find(id);
    if (found != links_.end()) {
        found->second.link->Close(reason);
    }
}

std::shared_ptr<SessionLink> SessionEngine::NewLink() {
    const std::uint64_t id = nextLinkId_++;
    auto link = std::make_shared<SessionLink>(io_, static_cast<SessionLink::Owner&>(*this), id);
    links_[id].link = link;
    return link;
}

SessionEngine::LinkEntry* SessionEngine::FindLink(SessionLink& link) {
    const auto found = links_.find(link.Id());
    return found == links_.end() ? nullptr : &found->second;
}

SessionEngine::Token SessionEngine::RandomToken() {
    std::random_device device;
    Token token{};
    for (std::size_t i = 0; i < token.size(); i += 4) {
        const std::uint32_t value = device();
        for (std::size_t j = 0; j < 4; ++j) {
            token[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
        }
    }
    return token;
}

Guid SessionEngine::RandomGuid() {
    const Token bytes = RandomToken();
    Guid guid;
    guid.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                 (std::uint32_t(bytes[2]) << 8) | bytes[3];
    guid.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.data3 = static_cast<std::uint16_t>((((bytes[6] << 8) | bytes[7]) & 0x0FFF) | 0x4000); // version 4
    for (int i = 0; i < 8; ++i) {
        guid.data4[i] = bytes[8 + i];
    }
    guid.data4[0] = static_cast<std::uint8_t>((guid.data4[0] & 0x3F) | 0x80); // variant 1
    return guid;
}

void SessionEngine::Shutdown() {
    if (role_ == Role::Closed) {
        return;
    }
    while (!searches_.empty()) {
        EndSearch(searches_.begin()->first, DPN_OK);
    }
    if (role_ == Role::Joining) {
        FailJoin(DPNERR_USERCANCEL, "closed");
    }
    if (role_ == Role::Host || role_ == Role::Member) {
        for (const auto& [id, member] : members_) {
            DestroyPlayer(id);
        }
        std::lock_guard<std::mutex> lock(roster_->sessionMutex);
        roster_->sessionLocalId = 0;
        DestroyPlayer(localId_);
    }
    role_ = Role::Closed;
    for (auto& [id, entry] : links_) {
        entry.link->Close("closed");
    }
    links_.clear();
    members_.clear();
    expected_.clear();
    joinQueue_.clear();
    pausedLinks_.clear();
    if (listener_) {
        listener_->Close();
        listener_.reset();
    }
    if (responder_) {
        responder_->Close();
        responder_.reset();
    }
    tick_.cancel();
    LOG_LINE(kLogStep, u"PeerSession: 終了");
}

} // namespace platform::session
