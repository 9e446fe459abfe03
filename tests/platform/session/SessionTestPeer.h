// A peer session on loopback for tests: records every message it gets and waits for them.
#pragma once

#include "platform/session/AsioSessionPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace session_test {

using namespace platform;
using namespace platform::session;

// The application GUID of the tests' sessions.
constexpr platform::Guid kTestApplication = {0x1234abcd, 0x0102, 0x0304, {1, 2, 3, 4, 5, 6, 7, 8}};

// Loopback only, short timings; every wait of a test is bounded by kWait.
inline SessionOptions TestOptions() {
    SessionOptions options;
    options.bindAddress = "127.0.0.1";
    options.defaultPort = 0;
    options.enumRetryInterval = 50;
    options.keepAliveInterval = 200;
    // Twenty-five keep-alive intervals fit into one silence timeout (5000 / 200), so a few late
    // keep-alives do not make a live peer look lost.
    options.silenceTimeout = 5000;
    options.handshakeTimeout = 3000;
    options.joinTimeout = 5000;
    return options;
}

// An upper bound, not a delay: a wait returns as soon as its condition holds, so only a failing
// wait spends the full time.
constexpr auto kWait = std::chrono::seconds(20);

// A flat copy of what the callback records carry. Fields that a kind of message does not use stay
// zero or empty, so check `id` before reading the others.
struct Message {
    std::uint32_t id = 0;
    // In an answer to an enumeration this holds the session's current player count instead of an
    // id.
    DPNID player = 0; // created, destroyed, sender, new host
    // The outcome of a completed operation or, for a connection request, the answer this peer
    // gave.
    HRESULT result = 0;
    DPNHANDLE handle = 0;
    std::vector<std::uint8_t> data;
    std::u16string sessionName; // answers
    std::uint16_t port = 0;     // answers: the host's port
};

// The callback thread appends messages under mutex_ while the test thread reads copies or waits on
// changed_. The peer keeps `this` as its callback context, so the object has to stay at one
// address; the mutex member already rules out copying and moving.
class SessionTestPeer final {
public:
    // `clock` times the peer's keep-alives, silence and handshakes.
    explicit SessionTestPeer(const SessionOptions& options = TestOptions(), std::u16string name = u"player",
                             platform::Clock& clock = platform::SystemClock())
        : peer_(std::make_unique<AsioSessionPeer>(options, clock)) {
        // All members exist once the constructor body runs, including those declared after peer_,
        // so a callback finds the mutex and the message list ready.
        EXPECT_EQ(peer_->Initialize(this, &SessionTestPeer::Callback, 0), DPN_OK);
        DPN_PLAYER_INFO info;
        info.dwInfoFlags = DPNINFO_NAME;
        // This pointer borrows the buffer of `name`, which lives until the constructor returns;
        // the synchronous call below is over by then.
        info.pwszName = name.c_str();
        EXPECT_EQ(peer_->SetPeerInfo(info, DPNSETPEERINFO_SYNC), DPN_OK);
    }
    // peer_ is declared first, so implicit destruction would take it last, after the mutex and
    // list that its callbacks use. Closing and resetting it here ends it while they still exist.
    ~SessionTestPeer() {
        peer_->Close(0);
        peer_.reset(); // waits for a callback that closed the peer from inside
    }

    SessionPeer& Peer() { return *peer_; }

    // Answers connection requests (the default accepts); runs on the callback thread.
    void SetIndicate(std::function<HRESULT()> indicate) {
        // The callback thread copies the function under the same mutex. A request already being
        // answered keeps the copy it took; an empty function brings back the default.
        std::lock_guard<std::mutex> lock(mutex_);
        indicate_ = std::move(indicate);
    }
    // Runs inside every data message, on the callback thread, before it is recorded.
    void SetOnReceive(std::function<void()> hook) {
        // Because the hook runs before the message is recorded, a test that has seen the message
        // knows the hook has finished, and a hook that blocks keeps that message from the waiting
        // test.
        std::lock_guard<std::mutex> lock(mutex_);
        onReceive_ = std::move(hook);
    }

    // Hosts on any free port of loopback and returns that port.
    std::uint16_t Host(const std::u16string& sessionName = u"session") {
        DPN_APPLICATION_DESC description;
        // Lets the session outlive its host: another player takes over, which is reported as
        // DPN_MSGID_HOST_MIGRATE.
        description.dwFlags = DPNSESSION_MIGRATE_HOST;
        description.guidApplication = kTestApplication;
        description.pwszSessionName = sessionName.c_str();
        SessionAddress device;
        device.SetSP(kTcpIpProvider);
        // With port 0 the system picks a free port, so tests running side by side do not collide.
        // The real number is known only after hosting, hence the call to Port() at the end.
        device.SetPort(0);
        EXPECT_EQ(peer_->Host(description, device, DPNHOST_OKTOQUERYFORADDRESSING), DPN_OK);
        return Port();
    }

    std::uint16_t Port() {
        std::vector<std::unique_ptr<SessionAddress>> addresses;
        // EXPECT rather than ASSERT, because the fatal form works only in functions returning
        // void. Execution goes on after a failure, so the next line has to cope with an empty list
        // and gives 0.
        EXPECT_EQ(peer_->GetLocalHostAddresses(addresses, 0), DPN_OK);
        return addresses.empty() ? 0 : addresses.front()->GetPort().value_or(0);
    }

    // Starts joining the session at 127.0.0.1:port.
    HRESULT StartConnect(std::uint16_t port, DPNHANDLE* handle = nullptr) {
        DPN_APPLICATION_DESC description;
        description.guidApplication = kTestApplication;
        SessionAddress host;
        host.SetSP(kTcpIpProvider);
        host.SetHostName(u"127.0.0.1");
        host.SetPort(port);
        SessionAddress device;
        device.SetSP(kTcpIpProvider);
        DPNHANDLE ignored = 0;
        // The call only starts the join and is expected to return DPNSUCCESS_PENDING; the outcome
        // comes later as DPN_MSGID_CONNECT_COMPLETE. A caller that needs to match that message
        // passes `handle`.
        return peer_->Connect(description, host, device, handle != nullptr ? handle : &ignored, 0);
    }

    // Joins and waits for the outcome.
    HRESULT Connect(std::uint16_t port) {
        // An immediate error is noted as a test failure, but the wait below still runs. It takes
        // one completion message, so a later WaitFor of that kind looks for the next one.
        EXPECT_EQ(StartConnect(port), DPNSUCCESS_PENDING);
        Message done;
        if (!WaitFor(DPN_MSGID_CONNECT_COMPLETE, done)) {
            return DPNERR_TIMEDOUT;
        }
        return done.result;
    }

    // Flags given by the caller replace DPNSEND_GUARANTEED, they are not added to it.
    HRESULT Send(const std::vector<std::uint8_t>& data, std::uint32_t flags = DPNSEND_GUARANTEED) {
        DPNHANDLE handle = 0;
        return peer_->SendTo(DPNID_ALL_PLAYERS_GROUP, data.data(), static_cast<std::uint32_t>(data.size()), 0,
                             &handle, flags);
    }

    // Returns a snapshot, so callers can walk it without the lock while new messages arrive.
    std::vector<Message> Messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }
    std::vector<Message> Messages(std::uint32_t id) {
        std::vector<Message> found;
        for (auto& message : Messages()) {
            if (message.id == id) {
                found.push_back(message);
            }
        }
        return found;
    }
    // Counts every message of the kind so far, including those WaitFor has already taken.
    std::size_t Count(std::uint32_t id) { return Messages(id).size(); }

    // Waits until `done` holds for the messages so far; false after kWait.
    bool WaitUntil(const std::function<bool(const std::vector<Message>&)>& done) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is tested before the first sleep, so messages that came earlier count.
        // `done` runs with mutex_ held and must not call Messages, Count or Players: they lock the
        // same non-recursive mutex.
        return changed_.wait_for(lock, kWait, [&] { return done(messages_); });
    }
    // Waits for the first message of a kind not taken by an earlier WaitFor of that kind.
    bool WaitFor(std::uint32_t id, Message& found) {
        std::unique_lock<std::mutex> lock(mutex_);
        // A kind asked for the first time starts at 0. The reference stays valid during the wait,
        // since inserting into a std::map does not move its other elements.
        std::size_t& taken = taken_[id];
        const bool ok = changed_.wait_for(lock, kWait, [&] {
            std::size_t seen = 0;
            for (const auto& message : messages_) {
                // `seen` advances only on messages of this kind. With taken = 1, the first match
                // compares 0 with 1 and is skipped, and the second compares 1 with 1 and is
                // returned.
                if (message.id == id && seen++ == taken) {
                    found = message;
                    return true;
                }
            }
            return false;
        });
        // After a timeout the position stays where it was and `found` is untouched, so a later
        // call can still get the message.
        if (ok) {
            ++taken;
        }
        return ok;
    }
    // Waits until `data` has come from `from` (from anyone when 0); false after kWait.
    bool WaitForData(const std::vector<std::uint8_t>& data, DPNID from = 0) {
        // Nothing is taken here: data that has already arrived satisfies repeated calls at once.
        return WaitUntil([&](const std::vector<Message>& messages) {
            for (const Message& m : messages) {
                if (m.id == DPN_MSGID_RECEIVE && m.data == data && (from == 0 || m.player == from)) {
                    return true;
                }
            }
            return false;
        });
    }

    // The players alive now, from the created and destroyed messages.
    std::vector<DPNID> Players() {
        // A balance per id: created, destroyed and created again gives 1, so the player counts as
        // alive. The map also makes the result ascend by id.
        std::map<DPNID, int> alive;
        for (const auto& message : Messages()) {
            if (message.id == DPN_MSGID_CREATE_PLAYER) {
                ++alive[message.player];
            } else if (message.id == DPN_MSGID_DESTROY_PLAYER) {
                --alive[message.player];
            }
        }
        std::vector<DPNID> players;
        for (const auto& [id, count] : alive) {
            if (count > 0) {
                players.push_back(id);
            }
        }
        return players;
    }
    bool WaitForPlayers(std::size_t count) {
        // Uses PlayersLocked because WaitUntil already holds mutex_. The count must match exactly,
        // so this can wait for players to leave as well as to join.
        return WaitUntil([&](const std::vector<Message>&) { return PlayersLocked() == count; });
    }

    // The local player's id, from GetPeerInfo's flags; 0 when not in a session.
    DPNID LocalId() {
        // Players() returns a copy, so the peer is queried without holding mutex_.
        for (const DPNID id : Players()) {
            if ((Flags(id) & DPNPLAYER_LOCAL) != 0) {
                return id;
            }
        }
        return 0;
    }
    std::uint32_t Flags(DPNID id) {
        std::uint32_t size = 0;
        // The first call has no buffer and only asks for the size. Any result other than "buffer
        // too small" means there is no information for this id.
        if (peer_->GetPeerInfo(id, nullptr, &size, 0) != DPNERR_BUFFERTOOSMALL) {
            return 0;
        }
        // 64-bit elements give the record suitable alignment. The division is always topped up by
        // one: a size of 50 gives 7 elements, or 56 bytes, so the buffer is never short.
        std::vector<std::uint64_t> buffer(size / 8 + 1);
        auto* info = reinterpret_cast<DPN_PLAYER_INFO*>(buffer.data());
        info->dwSize = sizeof(DPN_PLAYER_INFO);
        return peer_->GetPeerInfo(id, info, &size, 0) == DPN_OK ? info->dwPlayerFlags : 0;
    }

private:
    // The peer takes a plain function and a context pointer; the context is the `this` given to
    // Initialize.
    static HRESULT Callback(void* context, std::uint32_t id, void* record) {
        return static_cast<SessionTestPeer*>(context)->Handle(id, record);
    }

    // Fills the message without the lock and takes mutex_ just to copy a hook or append, so hooks
    // are free to call the locking methods of this class.
    HRESULT Handle(std::uint32_t id, void* record) {
        Message message;
        message.id = id;
        HRESULT answer = DPN_OK;
        switch (id) {
        case DPN_MSGID_CREATE_PLAYER:
            message.player = static_cast<DPNMSG_CREATE_PLAYER*>(record)->dpnidPlayer;
            break;
        case DPN_MSGID_DESTROY_PLAYER:
            message.player = static_cast<DPNMSG_DESTROY_PLAYER*>(record)->dpnidPlayer;
            break;
        case DPN_MSGID_HOST_MIGRATE:
            message.player = static_cast<DPNMSG_HOST_MIGRATE*>(record)->dpnidNewHostPlayer;
            break;
        case DPN_MSGID_RECEIVE: {
            const auto* receive = static_cast<DPNMSG_RECEIVE*>(record);
            message.player = receive->dpnidSender;
            // Copies the bytes, so the message does not depend on the record after the callback
            // returns.
            message.data.assign(receive->pReceiveData, receive->pReceiveData + receive->dwReceiveDataSize);
            std::function<void()> hook;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                hook = onReceive_;
            }
            if (hook) {
                hook();
            }
            break;
        }
        case DPN_MSGID_CONNECT_COMPLETE: {
            const auto* complete = static_cast<DPNMSG_CONNECT_COMPLETE*>(record);
            message.result = complete->hResultCode;
            message.handle = complete->hAsyncOp;
            break;
        }
        case DPN_MSGID_ASYNC_OP_COMPLETE: {
            const auto* complete = static_cast<DPNMSG_ASYNC_OP_COMPLETE*>(record);
            message.result = complete->hResultCode;
            message.handle = complete->hAsyncOp;
            break;
        }
        case DPN_MSGID_ENUM_HOSTS_RESPONSE: {
            const auto* response = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(record);
            const auto* description = response->pApplicationDescription;
            // A session may have no name, and building a string from a null pointer is undefined.
            message.sessionName =
                description->pwszSessionName != nullptr ? description->pwszSessionName : u"";
            message.port = response->pAddressSender->GetPort().value_or(0);
            message.player = description->dwCurrentPlayers;
            break;
        }
        case DPN_MSGID_INDICATE_CONNECT: {
            std::function<HRESULT()> indicate;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                indicate = indicate_;
            }
            answer = indicate ? indicate() : DPN_OK;
            message.result = answer;
            break;
        }
        // Other kinds are recorded by id alone and answered with DPN_OK.
        default:
            break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(std::move(message));
        }
        // Wakes all waiters, since each may have a different condition and a single wake-up could
        // reach the wrong one.
        changed_.notify_all();
        return answer;
    }

    // The caller must hold mutex_. It counts as Players() does, but on the live list.
    std::size_t PlayersLocked() {
        std::map<DPNID, int> alive;
        for (const auto& message : messages_) {
            if (message.id == DPN_MSGID_CREATE_PLAYER) {
                ++alive[message.player];
            } else if (message.id == DPN_MSGID_DESTROY_PLAYER) {
                --alive[message.player];
            }
        }
        std::size_t count = 0;
        for (const auto& [id, n] : alive) {
            count += n > 0 ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<SessionPeer> peer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Only grows. WaitFor relies on this, as its positions count from the start of the list.
    std::vector<Message> messages_;
    // For each message id, how many of its messages WaitFor has handed out.
    std::map<std::uint32_t, std::size_t> taken_;
    std::function<HRESULT()> indicate_;
    std::function<void()> onReceive_;
};

} // namespace session_test
