// The links of one peer: each TCP link with what its handshake has told, the listening socket,
// and who may take a handshake slot.
#include "platform/session/SessionLinkTable.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <map>

namespace platform::session {

bool LinkRecord::IsUnjoinedIncoming() const {
    switch (state) {
    case LinkState::Incoming:
    case LinkState::JoinQueued:
    case LinkState::JoinIndicating:
    case LinkState::JoinWelcomed:
    case LinkState::JoinConfirming:
    case LinkState::AwaitingExpect:
    case LinkState::LinkIndicating:
        return link->IsOpen();
    default:
        return false;
    }
}

bool LinkRecord::AwaitsFirstFrame() const {
    return state == LinkState::Incoming && link->IsOpen() && !link->HasFrame();
}

SessionLinkTable::SessionLinkTable(const SessionContext& context, SessionLink::Owner& owner)
    : context_(context), owner_(owner) {}

SessionLinkTable::~SessionLinkTable() {
    CloseAll("closed");
}

bool SessionLinkTable::Listen(std::uint16_t port, std::string& error) {
    auto listener = std::make_shared<SessionListener>(
        context_.io, [this](asio::ip::tcp::socket socket) { Admit(std::move(socket)); });
    if (!listener->Open(context_.bindAddress, port, error)) {
        return false;
    }
    listener_ = std::move(listener);
    return true;
}

void SessionLinkTable::StopListening() {
    if (listener_) {
        listener_->Close();
        listener_.reset();
    }
}

void SessionLinkTable::Admit(asio::ip::tcp::socket socket) {
    asio::error_code error;
    const asio::ip::address source = socket.remote_endpoint(error).address();
    if (error) {
        return; // gone before it was taken
    }
    // Unjoined accepted links, in all and from this address, and per address the links that have
    // not brought their first frame: how many, and the oldest (ids grow, so the first found).
    struct Unfinished {
        std::size_t count = 0;
        LinkId oldest = 0;
    };
    std::size_t unjoined = 0;
    std::size_t fromSource = 0;
    std::map<asio::ip::address, Unfinished> unfinished;
    for (const auto& [id, record] : records_) {
        if (!record.IsUnjoinedIncoming()) {
            continue;
        }
        const asio::ip::address address = record.link->Remote().address();
        ++unjoined;
        fromSource += address == source ? 1 : 0;
        if (record.AwaitsFirstFrame()) {
            Unfinished& links = unfinished[address];
            if (links.count++ == 0) {
                links.oldest = id;
            }
        }
    }
    const bool sourceFull = fromSource >= kMaxUnjoinedPerSource;
    if (sourceFull || unjoined >= kMaxUnjoined) {
        // A full share gives up its own oldest unfinished link. A full table takes it from the
        // address that holds the most (the older link between equals): links opened again as
        // soon as they are given up then churn among their own addresses and never reach a
        // joiner's link whose Hello is late.
        std::optional<LinkId> evicted;
        if (sourceFull) {
            const auto own = unfinished.find(source);
            if (own != unfinished.end()) {
                evicted = own->second.oldest;
            }
        } else {
            const Unfinished* most = nullptr;
            for (const auto& [address, links] : unfinished) {
                if (most == nullptr || links.count > most->count ||
                    (links.count == most->count && links.oldest < most->oldest)) {
                    most = &links;
                }
            }
            if (most != nullptr) {
                evicted = most->oldest;
            }
        }
        if (!evicted) {
            LOG_LINE(kLogStep, u"PeerSession: 接続が多すぎるため切断");
            return; // the socket closes as it goes out of scope
        }
        Evict(*evicted, u"新しい接続に枠を譲る");
    }
    const LinkId id = nextId_++;
    LinkRecord& record = records_[id];
    record.link = std::make_shared<SessionLink>(std::move(socket), owner_, id, context_.clock);
    record.state = LinkState::Incoming;
    record.deadline = SessionDeadline::After(context_.clock, context_.options.handshakeTimeout);
    record.link->Start();
}

void SessionLinkTable::Evict(LinkId id, const std::u16string& why) {
    std::optional<LinkRecord> record = Remove(id);
    if (!record) {
        return;
    }
    LOG_LINE(kLogDetail, u"PeerSession: 最初のフレームが揃わない接続を切断[" + why + u"] アドレス[" +
                             FromUtf8(record->link->Remote().address().to_string()) + u"]");
    record->link->Close("no whole first frame");
}

LinkRecord& SessionLinkTable::Connect(LinkState state, const asio::ip::tcp::endpoint& remote,
                                      const std::vector<std::uint8_t>& handshake) {
    const LinkId id = nextId_++;
    LinkRecord& record = records_[id];
    record.link = std::make_shared<SessionLink>(context_.io, owner_, id, context_.clock);
    record.state = state;
    record.link->Send(handshake); // queued until the link is up
    record.link->Connect(context_.bindAddress, remote);
    return record;
}

LinkRecord* SessionLinkTable::Find(LinkId id) {
    const auto found = records_.find(id);
    return found == records_.end() ? nullptr : &found->second;
}

std::optional<LinkRecord> SessionLinkTable::Remove(LinkId id) {
    const auto found = records_.find(id);
    if (found == records_.end()) {
        return std::nullopt;
    }
    LinkRecord record = std::move(found->second);
    records_.erase(found);
    return record;
}

void SessionLinkTable::Reject(LinkRecord& record, const std::string& reason) {
    LOG_LINE(kLogStep, u"PeerSession: 不正なフレーム[" + FromUtf8(reason) + u"] プレイヤー[" +
                           FromUtf8(std::to_string(record.player)) + u"]");
    record.link->Close(reason);
}

// Refuse (host or member → joiner): the reason u32 (a result code).
void SessionLinkTable::Refuse(LinkRecord& record, HRESULT reason, const std::string& why) {
    record.link->Send(
        SessionFrame::Writer(SessionFrame::Kind::Refuse).U32(static_cast<std::uint32_t>(reason)).Finish());
    record.link->CloseAfterFlush(why);
}

void SessionLinkTable::AskOwner(LinkId id, Answered answered) {
    LinkRecord* record = Find(id);
    if (record == nullptr) {
        return;
    }
    record->askedAt = context_.messenger.Roster().OwnerSends();
    const auto post = context_.postToNetwork;
    context_.messenger.JoinRequested([this, post, id, answered = std::move(answered)](HRESULT result) {
        post([this, id, answered, result] {
            LinkRecord* asked = Find(id);
            if (asked != nullptr && asked->link->IsOpen() && !Failed(result) &&
                asked->askedAt != context_.messenger.Roster().OwnerSends()) {
                AskAgain(*asked, answered);
                return;
            }
            answered(id, result);
        });
    });
}

bool SessionLinkTable::TakeNewcomer(LinkRecord& record, const std::function<void()>& create,
                                    Answered answered) {
    if (context_.messenger.Roster().IfNoSendSince(record.askedAt, create)) {
        return true;
    }
    AskAgain(record, std::move(answered));
    return false;
}

void SessionLinkTable::AskAgain(LinkRecord& record, Answered answered) {
    LOG_LINE(kLogDetail, u"PeerSession: 参加要求を再確認[" + record.name + u"]");
    AskOwner(record.Id(), std::move(answered));
}

void SessionLinkTable::CheckTimes() {
    const SessionOptions& options = context_.options;
    const std::uint32_t now = context_.clock.Now();
    const std::uint32_t firstFrame = std::min(options.firstFrameTimeout, options.handshakeTimeout);
    std::vector<LinkId> late; // given up after the walk, which their removal would upset
    for (auto& [id, record] : records_) {
        SessionLink& link = *record.link;
        if (!link.IsOpen()) {
            continue;
        }
        if (record.state == LinkState::Active || record.state == LinkState::JoinPending) {
            if (now - link.LastReceived() > options.silenceTimeout) {
                link.Close("silent");
            } else if (now - link.LastSent() >= options.keepAliveInterval) {
                link.Send(SessionFrame::Writer(SessionFrame::Kind::Ping).Finish());
            }
        } else if (record.AwaitsFirstFrame() && now - record.deadline.since > firstFrame) {
            late.push_back(id);
        } else if (record.Welcomed() && record.deadline.Passed(now)) {
            GiveUpWelcomed(record, "handshake timed out");
        } else if (record.Welcomed() && WelcomedJoinerStalled(record, now)) {
            // Its close is logged with this reason, and the next joiner's turn comes.
            GiveUpWelcomed(record, "welcomed joiner stalled");
        } else if (record.deadline.Passed(now)) {
            link.Close("handshake timed out");
        }
    }
    for (const LinkId id : late) {
        Evict(id, u"時間切れ");
    }
}

bool SessionLinkTable::WelcomedJoinerStalled(const LinkRecord& record, std::uint32_t now) const {
    // Quiet since its Welcome, or since it last sent something, whichever came later (the
    // difference decides, so that the clock's wrap does no harm).
    std::uint32_t since = record.welcomed;
    if (static_cast<std::int32_t>(record.link->LastReceived() - since) > 0) {
        since = record.link->LastReceived();
    }
    return now - since > context_.options.handshakeTimeout;
}

void SessionLinkTable::GiveUpWelcomed(LinkRecord& record, const std::string& why) {
    if (record.link->IsClosing()) {
        record.link->Close(why);
        return;
    }
    Refuse(record, DPNERR_TIMEDOUT, why);
}

void SessionLinkTable::CloseAll(const std::string& reason) {
    for (auto& [id, record] : records_) {
        record.link->Close(reason);
    }
    records_.clear();
    StopListening();
}

} // namespace platform::session
