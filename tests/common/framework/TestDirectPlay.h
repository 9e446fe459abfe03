// A DirectPlay part for tests: a chosen session layer and clock, and handlers that record what
// the game's handlers would see (players by id with their names, data by sender).
#pragma once

#include "common/framework/DirectPlay.h"
#include "platform/session/AsioSessionPeer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestDirectPlay final : public DirectPlay {
public:
    static constexpr platform::Guid kGuid{0x51ab0001, 0x2222, 0x3333, {4, 4, 5, 5, 6, 6, 7, 7}};

    using PeerFactory = std::function<std::unique_ptr<platform::session::SessionPeer>()>;

    // Loopback only, short timings: a search repeats every 50 ms (so entries expire after 150 ms).
    static platform::session::SessionOptions LoopbackOptions() {
        platform::session::SessionOptions options;
        options.bindAddress = "127.0.0.1";
        options.defaultPort = 0;
        options.enumRetryInterval = 50;
        options.keepAliveInterval = 200;
        options.silenceTimeout = 5000;
        options.handshakeTimeout = 3000;
        options.joinTimeout = 5000;
        return options;
    }
    static PeerFactory Loopback() {
        return [] { return std::make_unique<platform::session::AsioSessionPeer>(LoopbackOptions()); };
    }

    explicit TestDirectPlay(PeerFactory factory, platform::Clock* clock = nullptr,
                            std::u16string player = u"player")
        : playerName(std::move(player)), factory_(std::move(factory)), clock_(clock) {}
    ~TestDirectPlay() override { Release(); }

    // Init with the configuration the application would give.
    void Start() { Init(DirectPlayConfig{application, 0}); }

    platform::Window* GetHWnd() override { return nullptr; }
    platform::InstanceHandle GetInstance() override { return nullptr; }
    platform::Clock& GetClock() override { return clock_ != nullptr ? *clock_ : platform::SystemClock(); }
    platform::Guid GetApplicationGuid() override { return application; }
    std::u16string GetSessionName() override { return sessionName; }
    std::u16string GetPlayerName() override { return playerName; }

    void Initialize() override {
        ++initializeCalls;
        DirectPlay::Initialize();
    }

    HRESULT IndicateConnect(platform::session::DPNMSG_INDICATE_CONNECT* message) override {
        DirectPlay::IndicateConnect(message);
        return indicate ? indicate() : 0;
    }
    // As the game does: asks for the player's name (size first) and adds it to the roster.
    HRESULT CreatePlayer(platform::session::DPNMSG_CREATE_PLAYER* message) override {
        DirectPlay::CreatePlayer(message);
        std::uint32_t size = 0;
        HRESULT result = peer->GetPeerInfo(message->dpnidPlayer, nullptr, &size, 0);
        if (result != platform::DPNERR_BUFFERTOOSMALL) {
            return result;
        }
        std::vector<std::uint64_t> buffer(size / 8 + 1);
        auto* info = reinterpret_cast<platform::session::DPN_PLAYER_INFO*>(buffer.data());
        info->dwSize = sizeof(platform::session::DPN_PLAYER_INFO);
        result = peer->GetPeerInfo(message->dpnidPlayer, info, &size, 0);
        if (result != platform::DPN_OK) {
            return result;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        roster_[message->dpnidPlayer] = info->pwszName;
        if ((info->dwPlayerFlags & platform::session::DPNPLAYER_LOCAL) != 0) {
            localId_ = message->dpnidPlayer;
        }
        return 0;
    }
    HRESULT DestroyPlayer(platform::session::DPNMSG_DESTROY_PLAYER* message) override {
        DirectPlay::DestroyPlayer(message);
        std::lock_guard<std::mutex> lock(mutex_);
        roster_.erase(message->dpnidPlayer);
        destroyed_.push_back(message->dpnidPlayer);
        return 0;
    }
    HRESULT Receive(platform::session::DPNMSG_RECEIVE* message) override {
        DirectPlay::Receive(message);
        std::lock_guard<std::mutex> lock(mutex_);
        received_.emplace_back(
            message->dpnidSender,
            std::string(message->pReceiveData, message->pReceiveData + message->dwReceiveDataSize));
        return 0;
    }
    HRESULT EnumHostsResponse(platform::session::DPNMSG_ENUM_HOSTS_RESPONSE* message) override {
        ++responses;
        return DirectPlay::EnumHostsResponse(message);
    }

    std::map<platform::session::DPNID, std::u16string> Roster() {
        std::lock_guard<std::mutex> lock(mutex_);
        return roster_;
    }
    platform::session::DPNID LocalId() {
        std::lock_guard<std::mutex> lock(mutex_);
        return localId_;
    }
    std::vector<platform::session::DPNID> Destroyed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return destroyed_;
    }
    std::vector<std::pair<platform::session::DPNID, std::string>> Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // Looks every 5 ms, up to 20 s of real time.
    static bool WaitUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool WaitForRoster(std::size_t count) {
        return WaitUntil([&] { return Roster().size() == count; });
    }

    // The port this peer hosts on.
    std::uint16_t HostPort() { return HostPortOf(peer.get()); }
    // The port a session layer hosts on (0: none, or not hosting).
    static std::uint16_t HostPortOf(platform::session::SessionPeer* session) {
        std::vector<std::unique_ptr<platform::session::SessionAddress>> addresses;
        if (session == nullptr || session->GetLocalHostAddresses(addresses, 0) != platform::DPN_OK ||
            addresses.empty()) {
            return 0;
        }
        return addresses.front()->GetPort().value_or(0);
    }
    platform::session::SessionPeer* Peer() { return peer.get(); }

    // The searcher side as the session dialog's worker runs it: search, then expire and list
    // until a session shows up (polled every 20 ms, at most 10 s); returns the first one or null.
    SessionInfo* FindSession() {
        for (int i = 0; i < 500; ++i) {
            ExpireSessions();
            std::vector<SessionInfo*> found;
            if (GetSessions(found) && !found.empty()) {
                return found.front();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return nullptr;
    }

    // Joins the session at 127.0.0.1:port as the game does: the search, the connect phase begun
    // on the search's thread, the join and its wait on this one. False when no session was found;
    // a failed join throws what EndConnectSession throws.
    bool JoinAt(std::uint16_t port) {
        SetHostName(u"127.0.0.1");
        this->port = port;
        EnumSessions();
        SessionInfo* found = nullptr;
        std::thread([&] {
            found = FindSession();
            if (found != nullptr) {
                StartConnectSession();
            }
        }).join();
        if (found == nullptr) {
            return false;
        }
        ConnectSession(*found);
        EndConnectSession(true);
        return true;
    }

    using DirectPlay::connectCompleted;
    using DirectPlay::connectPhaseEvent;
    using DirectPlay::connectResult;
    using DirectPlay::deviceAddress;
    using DirectPlay::enumCompleted;
    using DirectPlay::enumErrorEvent;
    using DirectPlay::enumHandle;
    using DirectPlay::expireInterval;
    using DirectPlay::hostAddress;
    using DirectPlay::hostName;
    using DirectPlay::sessionLock;
    using DirectPlay::sessions;
    using DirectPlay::sessionsChanged;

    // The application whose sessions this part hosts and finds (the game's, to meet a game).
    platform::Guid application = kGuid;
    std::u16string sessionName = u"session";
    std::u16string playerName;
    std::function<HRESULT()> indicate;
    int initializeCalls = 0;
    std::atomic<int> responses{0};

protected:
    std::unique_ptr<platform::session::SessionPeer> CreatePeer() override { return factory_(); }

private:
    PeerFactory factory_;
    platform::Clock* clock_;
    std::mutex mutex_;
    std::map<platform::session::DPNID, std::u16string> roster_;
    platform::session::DPNID localId_ = 0;
    std::vector<platform::session::DPNID> destroyed_;
    std::vector<std::pair<platform::session::DPNID, std::string>> received_;
};
