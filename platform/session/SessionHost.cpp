// The host's side of a session: answering searches, and the queue of joiners that the owner
// accepts or refuses one at a time.
#include "platform/session/SessionHost.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"
#include "platform/session/SessionToken.h"

#include <algorithm>

namespace platform::session {

namespace {

using Kind = SessionFrame::Kind;

// Tries to find a free pair of TCP and UDP ports with the same number.
constexpr int kPortTries = 8;

} // namespace

SessionHost::SessionHost(const SessionContext& context, SessionState& state, SessionLinkTable& links,
                         SessionMesh& mesh)
    : context_(context), state_(state), links_(links), mesh_(mesh) {}

SessionHost::~SessionHost() {
    Close();
}

bool SessionHost::Open(std::uint16_t port, bool fixed, std::string& error) {
    for (int attempt = 0; attempt < kPortTries; ++attempt) {
        if (!links_.Listen(attempt == 0 ? port : 0, error)) {
            if (fixed) {
                return false;
            }
            continue;
        }
        if (OpenResponder(links_.ListenPort(), error)) {
            return true;
        }
        links_.StopListening();
        if (fixed) {
            return false;
        }
    }
    return false;
}

bool SessionHost::OpenResponder(std::uint16_t port, std::string& error) {
    auto responder = std::make_shared<SessionDatagram>(
        context_.io, [this](const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from) {
            OnQuery(data, size, from);
        });
    if (!responder->Open(context_.bindAddress, port, false, error)) {
        return false;
    }
    responder_ = std::move(responder);
    return true;
}

void SessionHost::TakeOver() {
    current_ = 0;
    queue_.clear();
    std::string error;
    if (!OpenResponder(links_.ListenPort(), error)) {
        LOG_LINE(kLogFailure, u"PeerSession: 検索応答ポートを開けません[" + FromUtf8(error) + u"]");
    }
}

void SessionHost::Close() {
    if (responder_) {
        responder_->Close();
        responder_.reset();
    }
    queue_.clear();
    current_ = 0;
}

// Query (searcher → host): magic u32, version u16, application GUID.
// Answer (host → searcher): magic u32, version u16, application GUID, instance GUID, session
// flags u32, maximum players u32, current players u32, TCP port u16, session name.
void SessionHost::OnQuery(const std::uint8_t* data, std::size_t size, const asio::ip::udp::endpoint& from) {
    if (state_.role != SessionState::Role::Host) {
        return;
    }
    auto reader = SessionFrame::OpenDatagram(data, size, Kind::Query);
    if (!reader || reader->GuidValue() != state_.application || !reader->Done()) {
        return;
    }
    responder_->SendTo(SessionFrame::Writer::Handshake(Kind::Answer)
                           .GuidValue(state_.application)
                           .GuidValue(state_.instance)
                           .U32(state_.sessionFlags)
                           .U32(state_.maxPlayers)
                           .U32(static_cast<std::uint32_t>(mesh_.PlayerCount()))
                           .U16(links_.ListenPort())
                           .Text(state_.sessionName)
                           .Finish(),
                       from);
}

// Hello (joiner → host): magic u32, version u16, application GUID, instance GUID (null: any),
// the joiner's listen port u16, the joiner's name.
void SessionHost::OnHello(LinkRecord& record, SessionFrame::Reader& reader) {
    if (record.state != LinkState::Incoming) {
        links_.Reject(record, "unexpected Hello");
        return;
    }
    if (!reader.Preamble()) {
        links_.Reject(record, "Hello of another protocol");
        return;
    }
    const Guid application = reader.GuidValue();
    const Guid instance = reader.GuidValue();
    const std::uint16_t listenPort = reader.U16();
    std::u16string name = reader.Text();
    if (!reader.Done() || listenPort == 0) {
        links_.Reject(record, "malformed Hello");
        return;
    }
    if (application != state_.application || !state_.InSession()) {
        links_.Reject(record, "Hello for another application");
        return;
    }
    if (state_.role != SessionState::Role::Host) {
        links_.Refuse(record, DPNERR_NOTHOST);
        return;
    }
    if (instance != Guid() && instance != state_.instance) {
        links_.Refuse(record, DPNERR_INVALIDINSTANCE);
        return;
    }
    record.name = std::move(name);
    record.listenPort = listenPort;
    record.state = LinkState::JoinQueued;
    record.deadline = SessionDeadline::After(context_.clock, context_.options.joinTimeout);
    queue_.push_back(record.Id());
    NextJoin();
}

void SessionHost::NextJoin() {
    if (current_ != 0 || state_.role != SessionState::Role::Host) {
        return;
    }
    while (!queue_.empty()) {
        const LinkId id = queue_.front();
        queue_.pop_front();
        LinkRecord* record = links_.Find(id);
        if (record == nullptr || record->state != LinkState::JoinQueued) {
            continue;
        }
        record->state = LinkState::JoinIndicating;
        current_ = id;
        LOG_LINE(kLogStep, u"PeerSession: 参加要求[" + record->name + u"]");
        links_.AskOwner(id, [this](LinkId asked, HRESULT result) { OnJoinAnswer(asked, result); });
        return;
    }
}

void SessionHost::OnJoinAnswer(LinkId id, HRESULT result) {
    if (current_ != id) {
        return; // the joiner went away meanwhile (OnLinkClosed moved on)
    }
    LinkRecord* record = links_.Find(id);
    if (record == nullptr || state_.role != SessionState::Role::Host) {
        current_ = 0;
        NextJoin();
        return;
    }
    const std::size_t players = mesh_.PlayerCount();
    if (Failed(result)) {
        LOG_LINE(kLogStep, u"PeerSession: 参加拒否[" + record->name + u"]");
        links_.Refuse(*record, DPNERR_HOSTREJECTEDCONNECTION);
    } else if ((state_.maxPlayers != 0 && players >= state_.maxPlayers) ||
               players >= SessionState::kMaxPlayers) {
        LOG_LINE(kLogStep, u"PeerSession: 満員のため参加拒否[" + record->name + u"]");
        links_.Refuse(*record, DPNERR_SESSIONFULL);
    } else {
        Welcome(*record);
        return; // the join goes on at JoinDone
    }
    current_ = 0;
    NextJoin();
}

// Expect (host → member): the newcomer's id u32, token[16], name.
// Welcome (host → joiner): your id u32, host id u32, token[16], instance GUID, session flags
// u32, maximum players u32, session name, host's name, member count u8, then per member: id u32,
// IPv4 address u32, listen port u16, name.
void SessionHost::Welcome(LinkRecord& record) {
    record.player = ++state_.highestId;
    record.token = RandomToken();
    record.state = LinkState::JoinWelcomed;
    record.welcomed = context_.clock.Now();
    const auto expect = SessionFrame::Writer(Kind::Expect)
                            .U32(record.player)
                            .Bytes(record.token.data(), record.token.size())
                            .Text(record.name)
                            .Finish();
    SessionFrame::Writer welcome(Kind::Welcome);
    welcome.U32(record.player).U32(state_.localId).Bytes(record.token.data(), record.token.size());
    welcome.GuidValue(state_.instance).U32(state_.sessionFlags).U32(state_.maxPlayers);
    welcome.Text(state_.sessionName).Text(state_.localName);
    welcome.U8(static_cast<std::uint8_t>(mesh_.All().size()));
    for (const auto& [memberId, member] : mesh_.All()) {
        welcome.U32(memberId).U32(member.address.to_uint()).U16(member.listenPort).Text(member.name);
        if (LinkRecord* memberRecord = links_.Find(member.linkId)) {
            memberRecord->link->Send(expect);
        }
    }
    record.link->Send(welcome.Finish());
}

// JoinDone (joiner → host): no fields.
void SessionHost::OnJoinDone(LinkRecord& record, SessionFrame::Reader& reader) {
    if (record.state != LinkState::JoinWelcomed || !reader.Done() || record.Id() != current_) {
        links_.Reject(record, "unexpected JoinDone");
        return;
    }
    record.state = LinkState::JoinConfirming;
    Confirm(record);
}

void SessionHost::Confirm(LinkRecord& record) {
    if (!mesh_.TakeIn(record, [this](LinkId asked, HRESULT result) { OnConfirmAnswer(asked, result); })) {
        return; // the owner sent data since it accepted: its new answer decides
    }
    current_ = 0;
    NextJoin();
}

void SessionHost::OnConfirmAnswer(LinkId id, HRESULT result) {
    if (current_ != id) {
        return; // the joiner went away meanwhile (OnLinkClosed moved on)
    }
    LinkRecord* record = links_.Find(id);
    if (record == nullptr || record->state != LinkState::JoinConfirming ||
        state_.role != SessionState::Role::Host) {
        current_ = 0;
        NextJoin();
        return;
    }
    if (!Failed(result)) {
        Confirm(*record);
        return;
    }
    // Its round started after it welcomed the joiner: the members that linked the joiner see it
    // leave when its links close.
    LOG_LINE(kLogStep, u"PeerSession: 参加拒否[" + record->name + u"]");
    links_.Refuse(*record, DPNERR_HOSTREJECTEDCONNECTION);
    current_ = 0;
    NextJoin();
}

void SessionHost::OnLinkClosed(LinkId id) {
    const auto queued = std::find(queue_.begin(), queue_.end(), id);
    if (queued != queue_.end()) {
        queue_.erase(queued);
    }
    if (id == current_) {
        current_ = 0;
        NextJoin();
    }
}

} // namespace platform::session
