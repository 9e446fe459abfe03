// The messages of the peer session to its owner, each queued on the callback thread by name.
#pragma once

#include "platform/session/SessionAddress.h"
#include "platform/session/SessionDispatcher.h"
#include "platform/session/SessionRoster.h"
#include "platform/session/SessionTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::session {

// Builds each message's record on the callback thread and hands it to the owner's callback,
// in the order the calls were made. Any thread may call; the records it builds own copies of
// everything they point at. The players' names enter the roster when their creation is queued
// and leave it once their destruction has been handed out, so that a handler can still ask.
class SessionMessenger final {
public:
    SessionMessenger(SessionDispatcher& dispatcher, std::shared_ptr<SessionRoster> roster);

    SessionRoster& Roster() { return *roster_; }

    // CREATE_PLAYER and DESTROY_PLAYER of another player.
    void PlayerCreated(DPNID id, const std::u16string& name);
    void PlayerDestroyed(DPNID id);
    // The local player enters or leaves the session: also the id that sends loop back to.
    void LocalPlayerCreated(DPNID id, const std::u16string& name);
    void LocalPlayerDestroyed(DPNID id);

    // RECEIVE of data from `sender`: bytes of their own, or the bytes of a frame from `offset`.
    void Received(DPNID sender, std::vector<std::uint8_t> data);
    void Received(DPNID sender, std::shared_ptr<const std::vector<std::uint8_t>> frame, std::size_t offset);
    // True when the owner is behind by so much data that reading should stop; `resume` then runs
    // once it has caught up (SessionDispatcher::Congested).
    bool Congested(std::function<void()> resume);

    // CONNECT_COMPLETE of a join, ASYNC_OP_COMPLETE of a search.
    void ConnectCompleted(DPNHANDLE handle, HRESULT result);
    void SearchCompleted(DPNHANDLE handle, HRESULT result);
    // ENUM_HOSTS_RESPONSE: a host at `sender` answered a search made from `device`.
    void HostFound(const DPN_APPLICATION_DESC& description, const std::u16string& sessionName,
                   std::unique_ptr<SessionAddress> sender, std::unique_ptr<SessionAddress> device);
    // HOST_MIGRATE to `newHost`.
    void HostMigrated(DPNID newHost);
    // INDICATE_CONNECT; `answer` gets the owner's result on the callback thread.
    void JoinRequested(std::function<void(HRESULT)> answer);

private:
    SessionDispatcher& dispatcher_;
    std::shared_ptr<SessionRoster> roster_;
};

} // namespace platform::session
