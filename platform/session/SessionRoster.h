// The players of a session as the peer's callers see them: names, the local id and the host id.
#pragma once

#include "platform/session/SessionTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace platform::session {

// Written by the network thread (a player enters when its CREATE_PLAYER is queued) and by the
// callback thread (a player leaves once its DESTROY_PLAYER has been handed out, so that the
// handler may still ask about it); read by any thread. Its own lock is held only for a copy.
class SessionRoster final {
public:
    struct Player {
        std::u16string name;
    };

    void Add(DPNID id, const std::u16string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        players_[id] = Player{name};
    }
    void Remove(DPNID id) {
        std::lock_guard<std::mutex> lock(mutex_);
        players_.erase(id);
    }
    // False when the id is not in the session.
    bool Find(DPNID id, Player& player, DPNID& localId, DPNID& hostId) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = players_.find(id);
        if (found == players_.end()) {
            return false;
        }
        player = found->second;
        localId = localId_;
        hostId = hostId_;
        return true;
    }
    void SetIds(DPNID localId, DPNID hostId) {
        std::lock_guard<std::mutex> lock(mutex_);
        localId_ = localId;
        hostId_ = hostId;
    }
    void SetLocalName(const std::u16string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        localName_ = name;
    }
    std::u16string GetLocalName() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return localName_;
    }

    // The local id while this peer is in a session (hosting or joined), else 0. Any thread.
    // Changed only under sessionMutex, which a loop-back send holds while it queues its copy, so
    // that the copy falls between the local player's creation and its destruction.
    std::atomic<DPNID> sessionLocalId{0};
    // How many sends the owner has made (SendTo), counted under sessionMutex together with the
    // send's hand-over to the network thread and its loop-back copy.
    std::uint64_t ownerSends = 0;
    std::mutex sessionMutex;

    // The owner's sends so far (ownerSends). Any thread.
    std::uint64_t OwnerSends() {
        std::lock_guard<std::mutex> lock(sessionMutex);
        return ownerSends;
    }
    // Runs `create` under sessionMutex when the owner has made no send since `since` (an earlier
    // OwnerSends), and tells whether it ran. A send made after it is handed to the network thread
    // after `create` and loops back after what `create` queued: a newcomer created there is in
    // the owner's roster before the owner's next data and gets that data. `create` must not send
    // or take sessionMutex.
    bool IfNoSendSince(std::uint64_t since, const std::function<void()>& create) {
        std::lock_guard<std::mutex> lock(sessionMutex);
        if (ownerSends != since) {
            return false;
        }
        create();
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::map<DPNID, Player> players_;
    DPNID localId_ = 0;
    DPNID hostId_ = 0;
    std::u16string localName_;
};

} // namespace platform::session
