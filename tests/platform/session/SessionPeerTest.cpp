// Peer sessions on loopback: hosting, joining, ids, ordering, loop-back, search, leaving, host
// migration, closing, and what hostile bytes on the session's ports do.
#include "tests/platform/session/HandFrames.h"
#include "tests/platform/session/RawSocket.h"
#include "tests/platform/session/SessionTestPeer.h"
#include "tests/support/LogCapture.h"

#include "platform/VirtualClock.h"
#include "platform/session/SessionFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

using namespace session_test;
using Bytes = std::vector<std::uint8_t>;

// A message of a test sender: its tag, then a sequence number, then filler of varying length.
Bytes Numbered(std::uint8_t tag, std::uint32_t sequence) {
    Bytes bytes = {tag, static_cast<std::uint8_t>(sequence >> 24), static_cast<std::uint8_t>(sequence >> 16),
                   static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence)};
    bytes.resize(5 + sequence % 37, static_cast<std::uint8_t>(sequence));
    return bytes;
}
std::uint32_t SequenceOf(const Bytes& bytes) {
    return bytes.size() < 5 ? 0xFFFFFFFF
                            : (std::uint32_t(bytes[1]) << 24) | (std::uint32_t(bytes[2]) << 16) |
                                  (std::uint32_t(bytes[3]) << 8) | bytes[4];
}

// Every data message comes after its sender's creation, and each sender's numbers follow each
// other without a gap from the first one this peer got.
void ExpectCreatedBeforeDataAndInOrder(SessionTestPeer& peer, const char* who) {
    std::set<DPNID> created;
    std::map<DPNID, std::uint32_t> last;
    for (const Message& message : peer.Messages()) {
        if (message.id == DPN_MSGID_CREATE_PLAYER) {
            created.insert(message.player);
        } else if (message.id == DPN_MSGID_RECEIVE) {
            EXPECT_TRUE(created.count(message.player) != 0)
                << who << ": data from " << message.player << " before it was created";
            const std::uint32_t sequence = SequenceOf(message.data);
            const auto previous = last.find(message.player);
            if (previous != last.end()) {
                ASSERT_EQ(sequence, previous->second + 1) << who << ": from " << message.player;
            }
            last[message.player] = sequence;
        }
    }
}

// Sends numbered messages as fast as it can until stopped.
class Chatter final {
public:
    Chatter(SessionTestPeer& peer, std::uint8_t tag)
        : thread_([this, &peer, tag] {
              std::uint32_t sequence = 0;
              while (!stop_) {
                  ASSERT_EQ(peer.Send(Numbered(tag, sequence++)), DPNSUCCESS_PENDING);
                  std::this_thread::sleep_for(std::chrono::microseconds(300));
              }
          }) {}
    ~Chatter() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(SessionPeer, RefusesCallsThatDoNotFitItsState) {
    SessionTestPeer peer;
    SessionPeer& session = peer.Peer();
    const Bytes data(10, 1);
    const Bytes tooLarge(kMaxSendSize + 1, 1);
    DPNHANDLE handle = 0;
    EXPECT_EQ(session.SendTo(DPNID_ALL_PLAYERS_GROUP, data.data(), 10, 0, &handle, 0), DPNERR_NOCONNECTION);
    EXPECT_EQ(session.SendTo(7, data.data(), 10, 0, &handle, 0), DPNERR_INVALIDPLAYER);
    EXPECT_EQ(session.SendTo(DPNID_ALL_PLAYERS_GROUP, tooLarge.data(), std::uint32_t(tooLarge.size()), 0,
                             &handle, 0),
              DPNERR_SENDTOOLARGE);
    std::uint32_t size = 0;
    EXPECT_EQ(session.GetPeerInfo(1, nullptr, &size, 0), DPNERR_INVALIDPLAYER);
    EXPECT_EQ(session.CancelAsyncOperation(12345, 0), DPNERR_INVALIDHANDLE);
    EXPECT_EQ(session.Initialize(
                  nullptr, [](void*, std::uint32_t, void*) { return DPN_OK; }, 0),
              DPNERR_ALREADYINITIALIZED);
    DPN_SP_CAPS caps;
    EXPECT_EQ(session.GetSPCaps(platform::Guid(), caps, 0), DPNERR_DOESNOTEXIST);
    caps.dwSize = 24;
    EXPECT_EQ(session.GetSPCaps(kTcpIpProvider, caps, 0), DPNERR_INVALIDPARAM);
    caps = DPN_SP_CAPS();
    EXPECT_EQ(session.GetSPCaps(kTcpIpProvider, caps, 0), DPN_OK);
    EXPECT_EQ(caps.dwDefaultEnumRetryInterval, TestOptions().enumRetryInterval);
    std::vector<DPN_SERVICE_PROVIDER_INFO> providers;
    EXPECT_EQ(session.EnumServiceProviders(providers), DPN_OK);
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(std::u16string(providers[0].pwszName), u"DirectPlay8 TCP/IP Service Provider");

    // A connect needs a host name; a host or connect needs the TCP/IP provider.
    DPN_APPLICATION_DESC description;
    description.guidApplication = kTestApplication;
    SessionAddress noProvider;
    SessionAddress device;
    device.SetSP(kTcpIpProvider);
    EXPECT_EQ(session.Connect(description, device, device, &handle, 0), DPNERR_INVALIDHOSTADDRESS);
    EXPECT_EQ(session.Host(description, noProvider, 0), DPNERR_INVALIDDEVICEADDRESS);

    // Hosting twice, connecting while hosting.
    peer.Host();
    EXPECT_EQ(session.Host(description, device, 0), DPNERR_HOSTING);
    EXPECT_EQ(peer.StartConnect(peer.Port()), DPNERR_HOSTING);

    EXPECT_EQ(session.Close(0), DPN_OK);
    EXPECT_EQ(session.Close(0), DPN_OK);
    EXPECT_EQ(session.Host(description, device, 0), DPNERR_UNINITIALIZED);
    EXPECT_EQ(session.SendTo(DPNID_ALL_PLAYERS_GROUP, data.data(), 10, 0, &handle, 0), DPNERR_NOCONNECTION);
}

TEST(SessionPeer, HostAndThreeJoinersAgreeOnIdsAndCreateEachPlayerBeforeItsData) {
    SessionTestPeer host(TestOptions(), u"host");
    const std::uint16_t port = host.Host();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<SessionTestPeer>> joiners;
    std::vector<std::unique_ptr<Chatter>> chatter;
    chatter.push_back(std::make_unique<Chatter>(host, 0));
    for (int i = 0; i < 3; ++i) {
        joiners.push_back(
            std::make_unique<SessionTestPeer>(TestOptions(), u"joiner" + std::u16string(1, u'1' + i)));
        ASSERT_EQ(joiners.back()->Connect(port), DPN_OK);
        // Data flows from every member while the next one joins.
        chatter.push_back(std::make_unique<Chatter>(*joiners.back(), static_cast<std::uint8_t>(i + 1)));
    }
    std::vector<SessionTestPeer*> peers = {&host};
    for (auto& joiner : joiners) {
        peers.push_back(joiner.get());
    }
    for (SessionTestPeer* peer : peers) {
        ASSERT_TRUE(peer->WaitForPlayers(4));
    }
    const std::vector<DPNID> ids = host.Players();
    // Every peer has heard from every player before the senders stop.
    for (SessionTestPeer* peer : peers) {
        for (const DPNID sender : ids) {
            ASSERT_TRUE(peer->WaitUntil([&](const std::vector<Message>& messages) {
                return std::count_if(messages.begin(), messages.end(), [&](const Message& m) {
                           return m.id == DPN_MSGID_RECEIVE && m.player == sender;
                       }) >= 20;
            }));
        }
    }
    for (auto& c : chatter) {
        c->Stop();
    }

    std::set<DPNID> locals;
    const DPNID hostId = host.LocalId();
    for (std::size_t i = 0; i < peers.size(); ++i) {
        SessionTestPeer& peer = *peers[i];
        const std::string who = "peer " + std::to_string(i);
        EXPECT_EQ(peer.Players(), ids) << who;
        locals.insert(peer.LocalId());
        // Only the host's id carries the host flag, on every peer.
        for (const DPNID id : ids) {
            EXPECT_EQ((peer.Flags(id) & DPNPLAYER_HOST) != 0, id == hostId) << who;
        }
        ExpectCreatedBeforeDataAndInOrder(peer, who.c_str());
        EXPECT_EQ(peer.Count(DPN_MSGID_DESTROY_PLAYER), 0u) << who;
    }
    EXPECT_EQ(locals.size(), 4u);
    EXPECT_EQ(*locals.begin(), hostId); // ids grow with each join
}

TEST(SessionPeer, RefusesAFifthJoinerAndJoinsThroughNobodyButTheHost) {
    SessionTestPeer host;
    const std::uint16_t port = host.Host();
    std::vector<std::unique_ptr<SessionTestPeer>> joiners;
    for (int i = 0; i < 3; ++i) {
        joiners.push_back(std::make_unique<SessionTestPeer>());
        ASSERT_EQ(joiners.back()->Connect(port), DPN_OK);
    }
    ASSERT_TRUE(host.WaitForPlayers(4));

    struct Case {
        const char* what;
        bool indicateAccepts;
        bool atMember;
        HRESULT expected;
    };
    const Case cases[] = {
        {"the program refuses", false, false, DPNERR_HOSTREJECTEDCONNECTION},
        {"the program accepts, the session is full", true, false, DPNERR_SESSIONFULL},
        {"asking a member", true, true, DPNERR_NOTHOST},
    };
    for (const Case& c : cases) {
        host.SetIndicate([&host, accepts = c.indicateAccepts] {
            return accepts || host.Players().size() < 4 ? DPN_OK : DPNERR_GENERIC;
        });
        SessionTestPeer fifth;
        EXPECT_EQ(fifth.Connect(c.atMember ? joiners.front()->Port() : port), c.expected) << c.what;
        EXPECT_EQ(fifth.Count(DPN_MSGID_CREATE_PLAYER), 0u) << c.what;
        EXPECT_EQ(fifth.LocalId(), 0u) << c.what;
        std::vector<std::uint8_t> data = {1};
        EXPECT_EQ(fifth.Send(data), DPNERR_NOCONNECTION) << c.what;
    }
    EXPECT_EQ(host.Players().size(), 4u);
    EXPECT_EQ(host.Count(DPN_MSGID_DESTROY_PLAYER), 0u);
}

TEST(SessionPeer, LoopBackDeliversToTheSenderUnlessTurnedOff) {
    SessionTestPeer host;
    SessionTestPeer joiner;
    ASSERT_EQ(joiner.Connect(host.Host()), DPN_OK);
    ASSERT_TRUE(host.WaitForPlayers(2));
    const DPNID hostId = host.LocalId();
    ASSERT_EQ(host.Send({'a'}, DPNSEND_GUARANTEED), DPNSUCCESS_PENDING);
    ASSERT_EQ(host.Send({'b'}, DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK), DPNSUCCESS_PENDING);
    ASSERT_EQ(host.Send({'c'}, DPNSEND_GUARANTEED), DPNSUCCESS_PENDING);
    ASSERT_TRUE(joiner.WaitUntil([](const std::vector<Message>& messages) {
        return std::count_if(messages.begin(), messages.end(),
                             [](const Message& m) { return m.id == DPN_MSGID_RECEIVE; }) == 3;
    }));
    ASSERT_TRUE(host.WaitUntil([](const std::vector<Message>& messages) {
        return std::count_if(messages.begin(), messages.end(),
                             [](const Message& m) { return m.id == DPN_MSGID_RECEIVE; }) == 2;
    }));
    std::string atJoiner;
    for (const Message& m : joiner.Messages(DPN_MSGID_RECEIVE)) {
        EXPECT_EQ(m.player, hostId);
        atJoiner += static_cast<char>(m.data.at(0));
    }
    std::string atHost;
    for (const Message& m : host.Messages(DPN_MSGID_RECEIVE)) {
        EXPECT_EQ(m.player, hostId);
        atHost += static_cast<char>(m.data.at(0));
    }
    EXPECT_EQ(atJoiner, "abc");
    EXPECT_EQ(atHost, "ac");
}

TEST(SessionPeer, TenThousandMessagesFromEachOfFourSendersArriveWholeAndInOrder) {
    constexpr std::uint32_t kCount = 10000;
    SessionTestPeer host;
    const std::uint16_t port = host.Host();
    std::vector<std::unique_ptr<SessionTestPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<SessionTestPeer>());
        ASSERT_EQ(peers.back()->Connect(port), DPN_OK);
    }
    std::vector<SessionTestPeer*> all = {&host};
    for (auto& peer : peers) {
        all.push_back(peer.get());
    }
    for (SessionTestPeer* peer : all) {
        ASSERT_TRUE(peer->WaitForPlayers(4));
    }
    std::vector<std::thread> senders;
    for (std::size_t i = 0; i < all.size(); ++i) {
        senders.emplace_back([peer = all[i], tag = static_cast<std::uint8_t>(i)] {
            for (std::uint32_t sequence = 0; sequence < kCount; ++sequence) {
                ASSERT_EQ(peer->Send(Numbered(tag, sequence)), DPNSUCCESS_PENDING);
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        SessionTestPeer& peer = *all[i];
        ASSERT_TRUE(peer.WaitUntil([](const std::vector<Message>& messages) {
            return std::count_if(messages.begin(), messages.end(),
                                 [](const Message& m) { return m.id == DPN_MSGID_RECEIVE; }) == 4 * kCount;
        })) << "peer "
            << i << " got " << peer.Count(DPN_MSGID_RECEIVE);
        std::map<DPNID, std::uint32_t> next;
        std::map<DPNID, std::uint8_t> tags;
        for (const Message& message : peer.Messages(DPN_MSGID_RECEIVE)) {
            const std::uint32_t sequence = SequenceOf(message.data);
            ASSERT_EQ(sequence, next[message.player]) << "peer " << i << " from " << message.player;
            ASSERT_EQ(message.data, Numbered(message.data[0], sequence));
            if (tags.count(message.player) == 0) {
                tags[message.player] = message.data[0];
            }
            ASSERT_EQ(tags[message.player], message.data[0]); // one sender behind one id
            ++next[message.player];
        }
        EXPECT_EQ(next.size(), 4u);
    }
}

TEST(SessionPeer, SearchFindsTheHostUntilStoppedAndAConnectEndsIt) {
    SessionTestPeer host;
    const std::uint16_t port = host.Host(u"部屋");
    SessionTestPeer searcher;
    SessionAddress target;
    target.SetSP(kTcpIpProvider);
    target.SetHostName(u"127.0.0.1");
    target.SetPort(port);
    SessionAddress device;
    device.SetSP(kTcpIpProvider);
    DPN_APPLICATION_DESC description;
    description.guidApplication = kTestApplication;

    // A search of another program's sessions finds nothing and ends after its count and time-out.
    DPN_APPLICATION_DESC other = description;
    other.guidApplication = platform::Guid{1, 2, 3, {4}};
    DPNHANDLE otherSearch = 0;
    ASSERT_EQ(searcher.Peer().EnumHosts(other, target, device, 3, 20, 100, &otherSearch, 0),
              DPNSUCCESS_PENDING);
    Message ended;
    ASSERT_TRUE(searcher.WaitFor(DPN_MSGID_ASYNC_OP_COMPLETE, ended));
    EXPECT_EQ(ended.handle, otherSearch);
    EXPECT_EQ(ended.result, DPN_OK);
    EXPECT_EQ(searcher.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE), 0u);

    // Ours answers with its name, its port and one player, again at every query.
    DPNHANDLE search = 0;
    ASSERT_EQ(searcher.Peer().EnumHosts(description, target, device, INFINITE, 0, INFINITE, &search, 0),
              DPNSUCCESS_PENDING);
    ASSERT_TRUE(searcher.WaitUntil([](const std::vector<Message>& messages) {
        return std::count_if(messages.begin(), messages.end(),
                             [](const Message& m) { return m.id == DPN_MSGID_ENUM_HOSTS_RESPONSE; }) >= 3;
    }));
    Message answer;
    ASSERT_TRUE(searcher.WaitFor(DPN_MSGID_ENUM_HOSTS_RESPONSE, answer));
    EXPECT_EQ(answer.sessionName, u"部屋");
    EXPECT_EQ(answer.port, port);
    EXPECT_EQ(answer.player, 1u);

    // Cancelled: the completion is the search's last message.
    EXPECT_EQ(searcher.Peer().CancelAsyncOperation(search, 0), DPN_OK);
    ASSERT_TRUE(searcher.WaitFor(DPN_MSGID_ASYNC_OP_COMPLETE, ended));
    EXPECT_EQ(ended.handle, search);
    EXPECT_EQ(ended.result, DPN_OK);
    const std::size_t answers = searcher.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // three retry intervals
    EXPECT_EQ(searcher.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE), answers);
    EXPECT_EQ(searcher.Peer().CancelAsyncOperation(search, 0), DPNERR_INVALIDHANDLE);

    // A connect ends a running search before it completes.
    ASSERT_EQ(searcher.Peer().EnumHosts(description, target, device, INFINITE, 0, INFINITE, &search, 0),
              DPNSUCCESS_PENDING);
    ASSERT_EQ(searcher.Connect(port), DPN_OK);
    const auto messages = searcher.Messages();
    const auto searchEnd = std::find_if(messages.begin(), messages.end(), [&](const Message& m) {
        return m.id == DPN_MSGID_ASYNC_OP_COMPLETE && m.handle == search;
    });
    const auto connected = std::find_if(messages.begin(), messages.end(),
                                        [](const Message& m) { return m.id == DPN_MSGID_CONNECT_COMPLETE; });
    ASSERT_NE(searchEnd, messages.end());
    EXPECT_LT(searchEnd - messages.begin(), connected - messages.begin());
    EXPECT_EQ(searchEnd->result, DPN_OK);
}

TEST(SessionPeer, HostLeavingGivesDestroyedAndExactlyOneNewHost) {
    auto host = std::make_unique<SessionTestPeer>();
    const std::uint16_t port = host->Host();
    std::vector<std::unique_ptr<SessionTestPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<SessionTestPeer>());
        ASSERT_EQ(peers.back()->Connect(port), DPN_OK);
    }
    for (auto& peer : peers) {
        ASSERT_TRUE(peer->WaitForPlayers(4));
    }
    const DPNID oldHost = host->LocalId();
    host.reset(); // closes

    std::set<DPNID> remaining;
    for (auto& peer : peers) {
        remaining.insert(peer->LocalId());
    }
    const DPNID expected = *remaining.begin();
    int hosts = 0;
    SessionTestPeer* newHost = nullptr;
    for (auto& peer : peers) {
        Message migrated;
        ASSERT_TRUE(peer->WaitFor(DPN_MSGID_HOST_MIGRATE, migrated));
        EXPECT_EQ(migrated.player, expected);
        const auto destroyed = peer->Messages(DPN_MSGID_DESTROY_PLAYER);
        ASSERT_EQ(destroyed.size(), 1u);
        EXPECT_EQ(destroyed[0].player, oldHost);
        EXPECT_EQ(peer->Count(DPN_MSGID_HOST_MIGRATE), 1u);
        EXPECT_EQ(peer->Players().size(), 3u);
        EXPECT_NE(peer->Flags(expected) & DPNPLAYER_HOST, 0u);
        if ((peer->Flags(expected) & DPNPLAYER_LOCAL) != 0) {
            ++hosts;
            newHost = peer.get();
        }
    }
    ASSERT_EQ(hosts, 1);

    // The new host answers searches and takes the next joiner, with an id above every other.
    SessionTestPeer late;
    ASSERT_EQ(late.Connect(newHost->Port()), DPN_OK);
    ASSERT_TRUE(late.WaitForPlayers(4));
    EXPECT_GT(late.LocalId(), *remaining.rbegin());
    for (auto& peer : peers) {
        ASSERT_TRUE(peer->WaitForPlayers(4));
    }
}

TEST(SessionPeer, CloseReturnsOnlyAfterTheLastCallback) {
    SessionTestPeer host;
    auto joiner = std::make_unique<SessionTestPeer>();
    ASSERT_EQ(joiner->Connect(host.Host()), DPN_OK);
    ASSERT_TRUE(host.WaitForPlayers(2));

    std::promise<void> entered;
    std::atomic<bool> finished{false};
    std::atomic<int> calls{0};
    joiner->SetOnReceive([&] {
        if (calls++ == 0) {
            entered.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            finished = true;
        }
    });
    ASSERT_EQ(host.Send({1}), DPNSUCCESS_PENDING);
    ASSERT_EQ(host.Send({2}), DPNSUCCESS_PENDING);
    ASSERT_EQ(entered.get_future().wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(joiner->Peer().Close(0), DPN_OK);
    EXPECT_TRUE(finished);
    // Everything queued was handed out, ending with both players destroyed, and nothing after.
    const std::size_t count = joiner->Messages().size();
    EXPECT_EQ(joiner->Count(DPN_MSGID_DESTROY_PLAYER), 2u);
    EXPECT_EQ(joiner->Messages().back().id, DPN_MSGID_DESTROY_PLAYER);
    EXPECT_EQ(host.Send({3}), DPNSUCCESS_PENDING);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(joiner->Messages().size(), count);
    ASSERT_TRUE(host.WaitForPlayers(1));
}

TEST(SessionPeer, CloseFromInsideACallbackEndsTheSessionWithoutWaitingForItself) {
    // Outlive the joiner, whose callback may still be returning when the test ends.
    std::promise<HRESULT> closed;
    std::atomic<int> calls{0};
    SessionTestPeer host;
    SessionTestPeer joiner;
    ASSERT_EQ(joiner.Connect(host.Host()), DPN_OK);
    ASSERT_TRUE(host.WaitForPlayers(2));
    joiner.SetOnReceive([&] {
        if (calls++ == 0) {
            closed.set_value(joiner.Peer().Close(0));
        }
    });
    ASSERT_EQ(host.Send({1}), DPNSUCCESS_PENDING);
    ASSERT_EQ(host.Send({2}), DPNSUCCESS_PENDING);
    auto result = closed.get_future();
    ASSERT_EQ(result.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(result.get(), DPN_OK);
    ASSERT_TRUE(host.WaitForPlayers(1)); // the joiner's links are closed
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(joiner.Send({3}), DPNERR_NOCONNECTION);
}

TEST(SessionPeer, ACancelledConnectCannotBeJoinedByALateAcceptance) {
    SessionTestPeer host;
    const std::uint16_t port = host.Host();
    std::promise<void> asked;
    std::promise<void> answer;
    auto answerReady = answer.get_future().share();
    std::atomic<int> requests{0};
    host.SetIndicate([&] {
        if (requests++ == 0) {
            asked.set_value();
            answerReady.wait();
        }
        return DPN_OK;
    });
    SessionTestPeer gaveUp;
    DPNHANDLE connect = 0;
    ASSERT_EQ(gaveUp.StartConnect(port, &connect), DPNSUCCESS_PENDING);
    ASSERT_EQ(asked.get_future().wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(gaveUp.Peer().CancelAsyncOperation(connect, 0), DPN_OK);
    Message done;
    ASSERT_TRUE(gaveUp.WaitFor(DPN_MSGID_CONNECT_COMPLETE, done));
    EXPECT_EQ(done.result, DPNERR_USERCANCEL);
    answer.set_value(); // the host accepts now, too late

    // Joins are taken one at a time: once the next joiner is in, the first one is settled.
    SessionTestPeer next;
    DPNHANDLE nextConnect = 0;
    ASSERT_EQ(next.StartConnect(port, &nextConnect), DPNSUCCESS_PENDING);
    ASSERT_TRUE(next.WaitFor(DPN_MSGID_CONNECT_COMPLETE, done));
    EXPECT_EQ(done.result, DPN_OK);
    EXPECT_EQ(next.Peer().CancelAsyncOperation(nextConnect, 0), DPNERR_CANNOTCANCEL);
    ASSERT_TRUE(host.WaitForPlayers(2));
    EXPECT_EQ(host.Players(), next.Players());
    EXPECT_EQ(gaveUp.Count(DPN_MSGID_CREATE_PLAYER), 0u);
    EXPECT_EQ(gaveUp.Count(DPN_MSGID_CONNECT_COMPLETE), 1u);
}

TEST(SessionPeer, PlayerInfoAnswersASizeQueryFirstAndBoundsNames) {
    SessionTestPeer host(TestOptions(), u"ホスト");
    SessionTestPeer joiner(TestOptions(), std::u16string(400, u'名'));
    ASSERT_EQ(joiner.Connect(host.Host()), DPN_OK);
    ASSERT_TRUE(host.WaitForPlayers(2));
    const DPNID joinerId = joiner.LocalId();

    std::uint32_t size = 0;
    ASSERT_EQ(host.Peer().GetPeerInfo(joinerId, nullptr, &size, 0), DPNERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, sizeof(DPN_PLAYER_INFO) + (kMaxNameLength + 1) * 2);
    std::vector<std::uint64_t> buffer(size / 8 + 1);
    auto* info = reinterpret_cast<DPN_PLAYER_INFO*>(buffer.data());
    std::uint32_t small = size - 1;
    EXPECT_EQ(host.Peer().GetPeerInfo(joinerId, info, &small, 0), DPNERR_BUFFERTOOSMALL);
    EXPECT_EQ(small, size);
    info->dwSize = 24;
    EXPECT_EQ(host.Peer().GetPeerInfo(joinerId, info, &size, 0), DPNERR_INVALIDPARAM);
    info->dwSize = sizeof(DPN_PLAYER_INFO);
    ASSERT_EQ(host.Peer().GetPeerInfo(joinerId, info, &size, 0), DPN_OK);
    EXPECT_EQ(std::u16string(info->pwszName), std::u16string(kMaxNameLength, u'名'));
    EXPECT_EQ(info->dwInfoFlags, DPNINFO_NAME);
    EXPECT_EQ(info->dwPlayerFlags, 0u);

    const DPNID hostId = host.LocalId();
    size = sizeof(buffer[0]) * buffer.size();
    ASSERT_EQ(joiner.Peer().GetPeerInfo(hostId, info, &size, 0), DPN_OK);
    EXPECT_EQ(std::u16string(info->pwszName), u"ホスト");
    EXPECT_EQ(info->dwPlayerFlags, DPNPLAYER_HOST);
    EXPECT_EQ(host.Flags(hostId), DPNPLAYER_HOST | DPNPLAYER_LOCAL);
}

// A newcomer that speaks the protocol by hand: says Hello, takes its id, completes, then falls
// silent.
TEST(SessionPeer, ASilentPlayerIsDestroyed) {
    SessionOptions options = TestOptions();
    options.silenceTimeout = 400;
    options.keepAliveInterval = 100;
    SessionTestPeer host(options);
    const std::uint16_t port = host.Host();
    RawSocket raw(true, port);
    ASSERT_TRUE(raw.Connected());
    using platform::session::SessionFrame;
    const Bytes welcome = TakeWelcome(raw, kTestApplication, u"raw");
    ASSERT_FALSE(welcome.empty());
    SessionFrame::Reader reader(welcome.data() + SessionFrame::kHeaderSize,
                                welcome.size() - SessionFrame::kHeaderSize);
    const DPNID id = reader.U32();
    ASSERT_TRUE(raw.Send(SessionFrame::Writer(SessionFrame::Kind::JoinDone).Finish()));
    ASSERT_TRUE(host.WaitForPlayers(2));
    EXPECT_EQ(host.Players().back(), id);
    // Silent from now on: the host gives up on it.
    Message destroyed;
    ASSERT_TRUE(host.WaitFor(DPN_MSGID_DESTROY_PLAYER, destroyed));
    EXPECT_EQ(destroyed.player, id);
    EXPECT_TRUE(raw.WaitClosed(2000));
}

// A joiner whose links to the members take longer than the keep-alive interval sends keep-alive
// frames to the host before its JoinDone: the host keeps its link and takes the join.
TEST(SessionPeer, KeepAlivesBeforeJoinDoneDoNotEndTheJoin) {
    SessionTestPeer host;
    RawSocket raw(true, host.Host());
    ASSERT_FALSE(TakeWelcome(raw, kTestApplication, u"raw").empty());
    const Bytes ping = SessionFrame::Writer(SessionFrame::Kind::Ping).Finish();
    ASSERT_TRUE(raw.Send(ping));
    ASSERT_TRUE(raw.Send(ping));
    ASSERT_TRUE(raw.Send(SessionFrame::Writer(SessionFrame::Kind::JoinDone).Finish()));
    EXPECT_TRUE(host.WaitForPlayers(2));
}

// Checks that host and joiner still make a working session.
void ExpectSessionWorks(SessionTestPeer& host, SessionTestPeer& joiner, std::uint8_t value) {
    ASSERT_EQ(host.Send({value}, DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK), DPNSUCCESS_PENDING);
    ASSERT_TRUE(joiner.WaitForData({value}));
    // The host hears of the joiner on its callback thread, which may come after the data.
    EXPECT_TRUE(host.WaitForPlayers(2));
    EXPECT_TRUE(joiner.WaitForPlayers(2));
}

TEST(SessionPeer, MalformedTooLongAndForeignFramesCloseOnlyTheirLink) {
    SessionOptions options = TestOptions();
    options.handshakeTimeout = 500;
    SessionTestPeer host(options);
    SessionTestPeer joiner(options);
    const std::uint16_t hostPort = host.Host();
    ASSERT_EQ(joiner.Connect(hostPort), DPN_OK);
    const std::uint16_t memberPort = joiner.Port();
    using platform::session::SessionFrame;
    const platform::Guid otherApplication = {9, 9, 9, {9}};
    const Bytes linkHello = SessionFrame::Writer(SessionFrame::Kind::LinkHello)
                                .U32(SessionFrame::kMagic)
                                .U16(SessionFrame::kVersion)
                                .GuidValue(kTestApplication)
                                .GuidValue(platform::Guid())
                                .U32(77)
                                .U32(0)
                                .U32(0)
                                .U32(0)
                                .U32(0)
                                .U16(9)
                                .Finish();
    Bytes longName = Hello(SessionFrame::kMagic, kTestApplication, u"");
    longName.resize(longName.size() - 2);
    longName.insert(longName.end(), {0x01, 0x2C}); // a name of 300 units, none there
    longName[3] = static_cast<std::uint8_t>(longName.size() - 4);
    struct Case {
        const char* what;
        bool toMember;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a length above 64 KiB", false, Frame(0x00010000, 1, {})},
        {"a zero length", false, Frame(0, 1, {})},
        {"an unknown kind", false, Frame(1, 0x77, {})},
        {"data before the handshake", false, Frame(3, 8, {1, 2})},
        {"a hello of another program", false, Hello(SessionFrame::kMagic, otherApplication, u"x")},
        {"a hello of another protocol", false, Hello(0x48545450, kTestApplication, u"x")},
        {"a hello with bytes after its fields", false,
         Hello(SessionFrame::kMagic, kTestApplication, u"x", {0})},
        {"a hello whose name is too long", false, longName},
        {"a welcome nobody asked for", false, Frame(1, 2, {})},
        {"a hello to a member", true, Hello(SessionFrame::kMagic, kTestApplication, u"x")},
        {"a link hello of another session", true, linkHello},
        {"plain text", false,
         Bytes{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '0', '\r', '\n', '\r', '\n'}},
    };
    std::uint8_t value = 0;
    for (const Case& c : cases) {
        RawSocket raw(true, c.toMember ? memberPort : hostPort);
        ASSERT_TRUE(raw.Connected()) << c.what;
        ASSERT_TRUE(raw.Send(c.bytes)) << c.what;
        EXPECT_TRUE(raw.WaitClosed(5000)) << c.what;
        ExpectSessionWorks(host, joiner, ++value);
    }
}

TEST(SessionPeer, RandomBytesOnItsPortsLeaveTheSessionWorking) {
    SessionOptions options = TestOptions();
    options.handshakeTimeout = 300;
    SessionTestPeer host(options);
    SessionTestPeer joiner(options);
    const std::uint16_t port = host.Host();
    ASSERT_EQ(joiner.Connect(port), DPN_OK);
    using platform::session::SessionFrame;
    std::mt19937 random(20240611);
    auto randomBytes = [&](std::size_t most) {
        Bytes bytes(1 + random() % most);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        return bytes;
    };
    // Datagrams: noise, and queries that start right and go wrong.
    const Bytes query = SessionFrame::Writer(SessionFrame::Kind::Query)
                            .U32(SessionFrame::kMagic)
                            .U16(SessionFrame::kVersion)
                            .GuidValue(kTestApplication)
                            .Finish();
    RawSocket udp(false, port);
    for (int i = 0; i < 400; ++i) {
        Bytes datagram = randomBytes(600);
        if (i % 2 == 0) {
            datagram = query;
            datagram.resize(1 + random() % (query.size() + 8), static_cast<std::uint8_t>(random()));
            datagram[random() % datagram.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        }
        udp.Send(datagram);
    }
    // Links: noise, and frames with a valid length and kind whose payload is noise.
    for (const std::uint16_t target : {port, joiner.Port()}) {
        for (int i = 0; i < 60; ++i) {
            RawSocket raw(true, target);
            ASSERT_TRUE(raw.Connected());
            Bytes bytes = randomBytes(300);
            if (i % 2 == 0) {
                const Bytes payload = randomBytes(200);
                bytes = Frame(static_cast<std::uint32_t>(payload.size() + 1),
                              static_cast<std::uint8_t>(1 + i % 10), payload);
            }
            raw.Send(bytes);
            EXPECT_TRUE(raw.WaitClosed(5000)) << "input " << i;
        }
    }
    ExpectSessionWorks(host, joiner, 42);
    // A search still finds the host, and a newcomer still joins.
    SessionTestPeer late(options);
    ASSERT_EQ(late.Connect(port), DPN_OK);
    ASSERT_TRUE(host.WaitForPlayers(3));
    ASSERT_TRUE(joiner.WaitForPlayers(3));
    SessionAddress target;
    target.SetSP(kTcpIpProvider);
    target.SetHostName(u"127.0.0.1");
    target.SetPort(port);
    SessionAddress device;
    device.SetSP(kTcpIpProvider);
    DPN_APPLICATION_DESC description;
    description.guidApplication = kTestApplication;
    SessionTestPeer searcher(options);
    DPNHANDLE search = 0;
    ASSERT_EQ(searcher.Peer().EnumHosts(description, target, device, INFINITE, 0, INFINITE, &search, 0),
              DPNSUCCESS_PENDING);
    Message answer;
    ASSERT_TRUE(searcher.WaitFor(DPN_MSGID_ENUM_HOSTS_RESPONSE, answer));
    EXPECT_EQ(answer.player, 3u);
}

} // namespace

// Connections that never say a word do not keep a real joiner out, whether they come from one
// address or from several.
TEST(SessionPeer, ARealJoinerGetsInWhileTwoHundredSilentConnectionsAreOpen) {
    SessionOptions options = TestOptions();
    // No silent connection, and no join, runs out of time while the host works through them
    // (slow under ThreadSanitizer on a busy machine).
    options.handshakeTimeout = 60000;
    options.joinTimeout = 60000;
    struct Case {
        const char* what;
        std::vector<std::uint32_t> sources; // loopback addresses the silent connections come from
    };
    const Case cases[] = {
        {"all from the joiner's address", {0x7F000001}},
        {"from five other addresses", {0x7F000002, 0x7F000003, 0x7F000004, 0x7F000005, 0x7F000006}},
    };
    for (const Case& c : cases) {
        SessionTestPeer host(options);
        const std::uint16_t port = host.Host();
        std::vector<std::unique_ptr<RawSocket>> silent;
        for (std::size_t i = 0; i < 200; ++i) {
            silent.push_back(std::make_unique<RawSocket>(true, port, c.sources[i % c.sources.size()]));
            ASSERT_TRUE(silent.back()->Connected()) << c.what;
        }
        SessionTestPeer joiner(options);
        EXPECT_EQ(joiner.Connect(port), DPN_OK) << c.what;
        EXPECT_TRUE(host.WaitForPlayers(2)) << c.what;
        EXPECT_TRUE(joiner.WaitForPlayers(2)) << c.what;
    }
}

// Links that send a plausible Hello one byte a second, four from each of four addresses and each
// opened again as soon as it is closed, hold every handshake slot. A real joiner gets in at once
// all the same, and so does one that waits for the owner's answer past the first-frame limit;
// each link given up is logged once.
TEST(SessionPeer, ARealJoinerGetsInWhileSixteenLinksTrickleTheirHellos) {
    const SessionOptions defaults;
    SessionOptions options = TestOptions();
    options.handshakeTimeout = defaults.handshakeTimeout;
    options.joinTimeout = 60000;
    // The host's clock stands still for seconds of real time (longer on a busy machine), and with
    // it the host's keep-alives: the joiners, on real time, must not take it for silent.
    options.silenceTimeout = 600000;
    LogCapture log;
    platform::VirtualClock clock;
    SessionTestPeer host(options, u"host", clock);
    const std::uint16_t port = host.Host();
    const Bytes hello = Hello(SessionFrame::kMagic, kTestApplication, u"trickle");

    struct Trickler {
        std::uint32_t from = 0;
        std::unique_ptr<RawSocket> socket;
        std::size_t sent = 0;
    };
    std::vector<Trickler> tricklers(16);
    std::size_t closes = 0;
    auto open = [&](Trickler& trickler) {
        trickler.socket = std::make_unique<RawSocket>(true, port, trickler.from);
        ASSERT_TRUE(trickler.socket->Connected());
        ASSERT_TRUE(trickler.socket->Send({hello[0]}));
        trickler.sent = 1;
    };
    // Opens again the links the host has closed; when a byte is due, each other link sends its next.
    auto trickle = [&](bool byteDue) {
        for (Trickler& trickler : tricklers) {
            bool closed = false;
            trickler.socket->Receive(0, closed);
            if (closed) {
                ++closes;
                open(trickler);
            } else if (byteDue && trickler.sent < hello.size()) {
                trickler.socket->Send({hello[trickler.sent++]});
            }
        }
    };
    // Moves the clock on by `ms` in steps of a tenth of a second that the host's timer sees.
    auto advance = [&](std::uint32_t ms) {
        for (std::uint32_t step = 0; step < ms; step += 100) {
            clock.Advance(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            trickle(clock.Peek() % 1000 == 0);
        }
    };
    // Trickles, with the clock standing still, until `peer` has its connect's outcome.
    auto joined = [&](SessionTestPeer& peer) {
        const auto end = std::chrono::steady_clock::now() + kWait;
        while (peer.Count(DPN_MSGID_CONNECT_COMPLETE) == 0 && std::chrono::steady_clock::now() < end) {
            trickle(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto completions = peer.Messages(DPN_MSGID_CONNECT_COMPLETE);
        return completions.empty() ? DPNERR_TIMEDOUT : completions.front().result;
    };

    for (std::size_t i = 0; i < tricklers.size(); ++i) {
        tricklers[i].from = 0x7F000002 + static_cast<std::uint32_t>(i % 4);
        open(tricklers[i]);
    }
    advance(2000);
    EXPECT_EQ(closes, 0u); // none has run out of time yet: the slots are full

    // The join takes an unfinished link's slot at once: the clock stands still until it is in, so
    // no time limit frees one for it.
    SessionTestPeer joiner(options, u"joiner");
    ASSERT_EQ(joiner.StartConnect(port), DPNSUCCESS_PENDING);
    EXPECT_EQ(joined(joiner), DPN_OK);
    EXPECT_FALSE(
        log.Texts(kLogDetail, "PeerSession: 最初のフレームが揃わない接続を切断[新しい接続に枠を譲る]")
            .empty());
    ASSERT_TRUE(host.WaitForPlayers(2));

    // A joiner whose Hello is whole keeps its slot while the owner takes longer than the
    // first-frame limit to answer, however the trickling links come and go meanwhile.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        void Open() {
            {
                std::lock_guard<std::mutex> lock(mutex);
                open = true;
            }
            opened.notify_all();
        }
    };
    const auto gate = std::make_shared<Gate>();
    host.SetIndicate([gate] {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
        return DPN_OK;
    });
    struct OpenAtEnd {
        std::shared_ptr<Gate> gate;
        ~OpenAtEnd() { gate->Open(); } // a failed check must not leave the host's callback waiting
    } openAtEnd{gate};
    SessionTestPeer waiting(options, u"waiting");
    ASSERT_EQ(waiting.StartConnect(port), DPNSUCCESS_PENDING);
    const std::size_t closesBefore = closes;
    advance(defaults.firstFrameTimeout + 1000);
    EXPECT_GE(closes, closesBefore + tricklers.size()); // every trickling link ran out of time
    gate->Open();
    EXPECT_EQ(joined(waiting), DPN_OK);
    EXPECT_TRUE(host.WaitForPlayers(3));
    EXPECT_TRUE(joiner.WaitForPlayers(3));
    EXPECT_TRUE(waiting.WaitForPlayers(3));

    // The last trickling links run out of time (one opened again just now may come in after the
    // clock has moved: it takes one more move); every link given up was logged once, and none was
    // turned away.
    clock.Advance(defaults.firstFrameTimeout + 1);
    for (Trickler& trickler : tricklers) {
        bool closed = trickler.socket->WaitClosed(5000);
        if (!closed) {
            clock.Advance(defaults.firstFrameTimeout + 1);
            closed = trickler.socket->WaitClosed(5000);
        }
        EXPECT_TRUE(closed);
        ++closes;
    }
    EXPECT_EQ(log.Texts(kLogDetail, "PeerSession: 最初のフレームが揃わない接続を切断").size(), closes);
    EXPECT_EQ(log.Count("PeerSession: 接続が多すぎるため切断"), 0);
    EXPECT_TRUE(log.Texts(0, "PeerSession: リンク切断[").empty());
}

// A peer stopped past the silence limit and then resumed finds every link silent at once: it
// names itself host, once, and never a peer it has already lost.
TEST(SessionPeer, AResumedPeerChoosesTheNewHostOnlyAmongLinksStillOpen) {
    SessionOptions quiet = TestOptions();
    quiet.keepAliveInterval = 60000; // nothing reaches the resumed peer after its join
    quiet.silenceTimeout = 60000;
    SessionTestPeer host(quiet);
    SessionTestPeer member(quiet);
    const std::uint16_t port = host.Host();
    ASSERT_EQ(member.Connect(port), DPN_OK);
    platform::VirtualClock clock; // stands still while the peer is "stopped"
    SessionTestPeer resumed(TestOptions(), u"resumed", clock);
    ASSERT_EQ(resumed.Connect(port), DPN_OK);
    ASSERT_TRUE(resumed.WaitForPlayers(3));
    const DPNID own = resumed.LocalId();

    clock.Advance(TestOptions().silenceTimeout + 1000);
    Message migrated;
    ASSERT_TRUE(resumed.WaitFor(DPN_MSGID_HOST_MIGRATE, migrated));
    EXPECT_EQ(migrated.player, own);
    ASSERT_TRUE(resumed.WaitForPlayers(1));
    EXPECT_EQ(resumed.Count(DPN_MSGID_HOST_MIGRATE), 1u);
    EXPECT_EQ(resumed.Flags(own), DPNPLAYER_HOST | DPNPLAYER_LOCAL);
    // The others lost it in their turn and carry on without it.
    ASSERT_TRUE(host.WaitForPlayers(2));
    ASSERT_TRUE(member.WaitForPlayers(2));
}
