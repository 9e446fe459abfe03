// The links of one peer: each TCP link with what its handshake has told, the listening socket,
// and who may take a handshake slot.
#include "platform/session/SessionLinkTable.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"

namespace platform::session {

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
    std::size_t unjoined = 0;
    for (const auto& [id, record] : records_) {
        unjoined += record.state != LinkState::Active ? 1 : 0;
    }
    if (unjoined >= kMaxUnjoined) {
        LOG_LINE(kLogStep, u"PeerSession: 接続が多すぎるため切断");
        return; // the socket closes as it goes out of scope
    }
    const LinkId id = nextId_++;
    LinkRecord& record = records_[id];
    record.link = std::make_shared<SessionLink>(std::move(socket), owner_, id, context_.clock);
    record.state = LinkState::Incoming;
    record.deadline = SessionDeadline::After(context_.clock, context_.options.handshakeTimeout);
    record.link->Start();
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

void SessionLinkTable::CheckTimes() {
    const SessionOptions& options = context_.options;
    const std::uint32_t now = context_.clock.Now();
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
        } else if (record.deadline.Passed(now)) {
            link.Close("handshake timed out");
        }
    }
}

void SessionLinkTable::CloseAll(const std::string& reason) {
    for (auto& [id, record] : records_) {
        record.link->Close(reason);
    }
    records_.clear();
    StopListening();
}

} // namespace platform::session
