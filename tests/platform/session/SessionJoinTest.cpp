// Joins at the edges of a session's life: a welcomed joiner that stops before its JoinDone, or
// wakes after the host gave it up, a member that will not take a newcomer, an acceptance given
// while the accepting peer's data went out (also between the host's Welcome and the joiner's
// JoinDone), and the host's data on the way to a joiner it has just welcomed.
#include "tests/platform/session/HandFrames.h"
#include "tests/platform/session/RawSocket.h"
#include "tests/platform/session/SessionTestPeer.h"
#include "tests/support/LogCapture.h"

#include "platform/VirtualClock.h"
#include "platform/session/SessionFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace session_test;
using Bytes = std::vector<std::uint8_t>;
using platform::session::SessionFrame;

// What the game answers a newcomer once its round has started.
constexpr HRESULT kRefused = -1;

// The system's clock, except that it can be stopped: a peer on it then stops on its network
// thread at its next look at the time (its next timer pass, or the next bytes it reads) as if its
// machine froze, and goes on where it was once the clock goes again.
class StoppableClock final : public platform::Clock {
public:
    ~StoppableClock() override { Go(); }

    std::uint32_t Now() override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopped_) {
            ++waiting_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !stopped_; });
            --waiting_;
        }
        return platform::SystemClock().Now();
    }
    void Sleep(std::uint32_t ms) override { platform::SystemClock().Sleep(ms); }

    // Stops the clock and waits until the peer's network thread waits on it; false when it did
    // not within 10 seconds.
    bool Stop() {
        std::unique_lock<std::mutex> lock(mutex_);
        stopped_ = true;
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return waiting_ > 0; });
    }
    void Go() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = false;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
    int waiting_ = 0;
};

// Lets the clock go when the test leaves, before the peer on it closes.
struct GoAtExit {
    StoppableClock& clock;
    ~GoAtExit() { clock.Go(); }
};

// A host on a clock the test moves, with the default time limits of a handshake and a join. Its
// clock stands still for stretches of real time, and its keep-alives with it: its silence limit
// is far off, so that joiners on real time never take it for gone.
struct VirtualHost {
    VirtualHost() : host(Options(), u"host", clock), port(host.Host()) {}

    static SessionOptions Options() {
        SessionOptions options = TestOptions();
        const SessionOptions defaults;
        options.handshakeTimeout = defaults.handshakeTimeout;
        options.joinTimeout = defaults.joinTimeout;
        options.silenceTimeout = 600000;
        return options;
    }

    // Moves the clock on in tenths of a second that the host's timer sees, until `done` holds or
    // `ms` have passed; the virtual milliseconds that passed.
    std::uint32_t Advance(
        std::uint32_t ms, const std::function<bool()>& done = [] { return false; }) {
        std::uint32_t passed = 0;
        while (passed < ms && !done()) {
            clock.Advance(100);
            passed += 100;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        return passed;
    }

    // A hand-made joiner that says Hello and takes its Welcome.
    std::unique_ptr<RawSocket> Welcomed() {
        auto raw = std::make_unique<RawSocket>(true, port);
        EXPECT_TRUE(raw->Connected());
        EXPECT_FALSE(TakeWelcome(*raw, kTestApplication, u"raw").empty());
        return raw;
    }

    platform::VirtualClock clock;
    SessionTestPeer host;
    const std::uint16_t port;
};

// A joiner that stops after its Hello (its machine froze, its network went) holds the host's
// queue only for the handshake time-out: the real joiner behind it gets in well within the 30
// seconds a game waits for its join. The stalled link is closed and logged once.
TEST(SessionJoin, AWelcomedJoinerThatFallsSilentIsClosedAndTheNextGetsIn) {
    LogCapture log;
    VirtualHost virtualHost;
    const std::unique_ptr<RawSocket> stalled = virtualHost.Welcomed();

    SessionTestPeer joiner(VirtualHost::Options(), u"joiner");
    ASSERT_EQ(joiner.StartConnect(virtualHost.port), DPNSUCCESS_PENDING);
    const std::uint32_t waited =
        virtualHost.Advance(60000, [&] { return joiner.Count(DPN_MSGID_CONNECT_COMPLETE) != 0; });
    Message done;
    ASSERT_TRUE(joiner.WaitFor(DPN_MSGID_CONNECT_COMPLETE, done));
    EXPECT_EQ(done.result, DPN_OK);
    EXPECT_GE(waited, SessionOptions().handshakeTimeout);
    EXPECT_LT(waited, 30000u);
    EXPECT_TRUE(virtualHost.host.WaitForPlayers(2));
    EXPECT_TRUE(stalled->WaitClosed(5000));
    EXPECT_EQ(log.Texts(0, "PeerSession: リンク切断[welcomed joiner stalled]").size(), 1u);
}

// A welcomed joiner that takes long to link to the members but sends its keep-alives meanwhile
// keeps its place, for longer than the handshake time-out, until its JoinDone.
TEST(SessionJoin, AWelcomedJoinerThatShowsLifeKeepsItsPlaceUntilItIsDone) {
    LogCapture log;
    VirtualHost virtualHost;
    const std::unique_ptr<RawSocket> slow = virtualHost.Welcomed();
    const Bytes ping = SessionFrame::Writer(SessionFrame::Kind::Ping).Finish();
    for (int second = 0; second < 25; second += 2) {
        virtualHost.Advance(2000);
        ASSERT_TRUE(slow->Send(ping)) << "closed after " << second << " s";
    }
    bool closed = false;
    slow->Receive(0, closed);
    ASSERT_FALSE(closed);
    ASSERT_TRUE(slow->Send(SessionFrame::Writer(SessionFrame::Kind::JoinDone).Finish()));
    EXPECT_TRUE(virtualHost.host.WaitForPlayers(2));
    EXPECT_TRUE(log.Texts(0, "PeerSession: リンク切断[").empty());
}

// A joiner whose machine froze right after its Hello wakes after the host has given it up: the
// host's Welcome and its Refuse wait in the socket and come in one read. The joiner fails its
// join as timed out at the host; it neither reports a join nor, seeing the host's link closed,
// becomes the host of a session of its own.
TEST(SessionJoin, AJoinerThatWakesAfterTheHostGaveItUpFailsItsJoin) {
    LogCapture log;
    VirtualHost virtualHost;
    StoppableClock joinerClock;
    SessionTestPeer joiner(VirtualHost::Options(), u"joiner", joinerClock);
    GoAtExit go{joinerClock};
    // The joiner stops once the host has its Hello, before the Welcome goes out.
    virtualHost.host.SetIndicate([&] {
        EXPECT_TRUE(joinerClock.Stop());
        return DPN_OK;
    });
    ASSERT_EQ(joiner.StartConnect(virtualHost.port), DPNSUCCESS_PENDING);
    virtualHost.Advance(30000, [&] {
        return log.Count("PeerSession: リンク切断[welcomed joiner stalled] プレイヤー[2]") > 0;
    });
    ASSERT_EQ(log.Count("PeerSession: リンク切断[welcomed joiner stalled] プレイヤー[2]"), 1);

    joinerClock.Go();
    Message done;
    ASSERT_TRUE(joiner.WaitFor(DPN_MSGID_CONNECT_COMPLETE, done));
    EXPECT_EQ(done.result, DPNERR_TIMEDOUT);
    EXPECT_TRUE(log.WaitFor("PeerSession: 参加失敗[refused by the host]"));
    EXPECT_EQ(joiner.Count(DPN_MSGID_CREATE_PLAYER), 0u);
    EXPECT_EQ(joiner.Count(DPN_MSGID_HOST_MIGRATE), 0u);
    EXPECT_EQ(virtualHost.host.Players().size(), 1u);
}

// A member whose round has started refuses a newcomer's link: the join fails as a host's refusal
// does (the game says it cannot join), the host never takes the newcomer in, a member that had
// taken its link lets it go again, and once nobody refuses the next newcomer joins them all.
TEST(SessionJoin, AMemberThatRefusesTheNewcomerFailsTheJoinAndLeavesTheSessionAsItWas) {
    LogCapture log;
    SessionTestPeer host(TestOptions(), u"host");
    const std::uint16_t port = host.Host();
    SessionTestPeer accepting(TestOptions(), u"accepting");
    ASSERT_EQ(accepting.Connect(port), DPN_OK);
    SessionTestPeer started(TestOptions(), u"started");
    ASSERT_EQ(started.Connect(port), DPN_OK);
    started.SetIndicate([] { return kRefused; });

    SessionTestPeer late(TestOptions(), u"late");
    EXPECT_EQ(late.Connect(port), DPNERR_HOSTREJECTEDCONNECTION);
    EXPECT_TRUE(log.WaitFor("PeerSession: 参加拒否[late]"));
    EXPECT_EQ(late.Count(DPN_MSGID_CREATE_PLAYER), 0u);

    started.SetIndicate({});
    SessionTestPeer next(TestOptions(), u"next");
    ASSERT_EQ(next.Connect(port), DPN_OK);
    for (SessionTestPeer* peer : {&host, &accepting, &started, &next}) {
        EXPECT_TRUE(peer->WaitForPlayers(4));
    }
    // The host answered for the newcomer that failed, and never created it.
    EXPECT_EQ(host.Count(DPN_MSGID_CREATE_PLAYER), 4u);
    EXPECT_EQ(host.Count(DPN_MSGID_DESTROY_PLAYER), 0u);
}

// A peer asked about a newcomer whose own data goes out while it answers (its round starts in
// that moment) is asked again, and its second answer counts: a newcomer let in by the first would
// have missed that data. Host and member alike.
TEST(SessionJoin, AnAcceptanceGivenWhileTheAcceptingPeerSentDataIsAskedAgain) {
    struct Case {
        const char* what;
        bool memberAsked;
        HRESULT second;
        HRESULT joined;
    };
    const Case cases[] = {
        {"the host starts", false, kRefused, DPNERR_HOSTREJECTEDCONNECTION},
        {"the host sent something else", false, DPN_OK, DPN_OK},
        {"a member starts", true, kRefused, DPNERR_HOSTREJECTEDCONNECTION},
        {"a member sent something else", true, DPN_OK, DPN_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionTestPeer host(TestOptions(), u"host");
        const std::uint16_t port = host.Host();
        SessionTestPeer member(TestOptions(), u"member");
        ASSERT_EQ(member.Connect(port), DPN_OK);
        SessionTestPeer& asked = c.memberAsked ? member : host;
        std::atomic<int> calls{0};
        asked.SetIndicate([&] {
            if (calls++ == 0) {
                EXPECT_EQ(asked.Send({7}), DPNSUCCESS_PENDING);
                return DPN_OK;
            }
            return c.second;
        });
        SessionTestPeer late(TestOptions(), u"late");
        EXPECT_EQ(late.Connect(port), c.joined);
        EXPECT_EQ(calls.load(), 2);
        asked.SetIndicate({});
    }
}

// The host's round starts (its first data goes out) after it has welcomed a joiner and before that
// joiner's JoinDone, while the member has already taken the joiner's link: the host asks its owner
// again at the JoinDone. A started host refuses the joiner there; the joiner fails as refused, the
// member sees it leave, and the host never creates it. A host that sent something else takes the
// joiner in, with the data it sent meanwhile.
TEST(SessionJoin, AHostThatSentDataBetweenItsWelcomeAndTheJoinDoneIsAskedAgain) {
    struct Case {
        const char* what;
        HRESULT second;
        HRESULT joined;
        std::size_t players;
    };
    const Case cases[] = {
        {"the host starts", kRefused, DPNERR_HOSTREJECTEDCONNECTION, 2},
        {"the host sent something else", DPN_OK, DPN_OK, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        SessionTestPeer host(TestOptions(), u"host");
        const std::uint16_t port = host.Host();
        SessionTestPeer member(TestOptions(), u"member");
        ASSERT_EQ(member.Connect(port), DPN_OK);
        StoppableClock lateClock;
        SessionTestPeer late(TestOptions(), u"late", lateClock);
        GoAtExit go{lateClock};
        // The member takes the joiner's link; the joiner stops before it reads the acceptance, so
        // its JoinDone waits.
        member.SetIndicate([&] {
            EXPECT_TRUE(lateClock.Stop());
            return DPN_OK;
        });
        ASSERT_EQ(late.StartConnect(port), DPNSUCCESS_PENDING);
        ASSERT_TRUE(member.WaitForPlayers(3));
        host.SetIndicate([&] { return c.second; });
        ASSERT_EQ(host.Send({7}), DPNSUCCESS_PENDING);
        lateClock.Go();

        Message done;
        ASSERT_TRUE(late.WaitFor(DPN_MSGID_CONNECT_COMPLETE, done));
        EXPECT_EQ(done.result, c.joined);
        // Asked about the member, then about the joiner at its Hello and again at its JoinDone.
        EXPECT_EQ(host.Count(DPN_MSGID_INDICATE_CONNECT), 3u);
        for (SessionTestPeer* peer : {&host, &member}) {
            EXPECT_TRUE(peer->WaitForPlayers(c.players));
        }
        if (c.joined != DPN_OK) {
            EXPECT_TRUE(log.WaitFor("PeerSession: 参加拒否[late]"));
            EXPECT_EQ(host.Count(DPN_MSGID_CREATE_PLAYER), 2u);
            EXPECT_EQ(late.Count(DPN_MSGID_CREATE_PLAYER), 0u);
            // The member created the joiner and let it go again; the two still make a session.
            EXPECT_EQ(member.Count(DPN_MSGID_DESTROY_PLAYER), 1u);
            ASSERT_EQ(member.Send({8}, DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK), DPNSUCCESS_PENDING);
            EXPECT_TRUE(host.WaitForData({8}));
            continue;
        }
        EXPECT_TRUE(late.WaitForPlayers(3));
        const DPNID hostId = 1;
        EXPECT_TRUE(late.WaitForData({7}, hostId));
    }
}

// Data the host sends once it has welcomed a joiner reaches that joiner, although it is not a
// member until its JoinDone: a round the host starts in that moment begins with a frame the
// newcomer needs.
TEST(SessionJoin, DataTheHostSendsAfterItsWelcomeReachesTheJoiner) {
    SessionTestPeer host;
    RawSocket raw(true, host.Host());
    ASSERT_FALSE(TakeWelcome(raw, kTestApplication, u"raw").empty());

    const Bytes data = {42, 43};
    bool closed = false;
    ASSERT_EQ(host.Send(data, DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK), DPNSUCCESS_PENDING);
    EXPECT_EQ(raw.ReceiveFrame(20000, closed), SessionFrame::MakeData(data.data(), data.size()));
    ASSERT_TRUE(raw.Send(SessionFrame::Writer(SessionFrame::Kind::JoinDone).Finish()));
    EXPECT_TRUE(host.WaitForPlayers(2));
}

} // namespace
