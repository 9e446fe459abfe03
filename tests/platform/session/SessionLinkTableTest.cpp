// The handshake slots of a peer's links: which newcomer takes a slot, which link gives one up,
// and the deadlines of links that have not joined, on a virtual clock.
#include "tests/platform/session/RawSocket.h"
#include "tests/platform/session/SessionTestPeer.h"
#include "tests/support/LogCapture.h"

#include "platform/VirtualClock.h"
#include "platform/session/SessionLinkTable.h"

#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>

#include <gtest/gtest.h>

#include <future>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace session_test;
using platform::session::LinkId;
using platform::session::LinkRecord;
using platform::session::SessionContext;
using platform::session::SessionLink;
using platform::session::SessionLinkTable;

constexpr int kWaitMs = 20000;
constexpr std::uint32_t kAddressA = 0x7F000002;
constexpr std::uint32_t kAddressB = 0x7F000003;
constexpr std::uint32_t kAddressC = 0x7F000004;

// A link table listening on loopback with a network thread of its own. It counts the frames its
// links bring and forgets a link once its close is handled, as the engine does.
class TableOnThread final : private SessionLink::Owner {
public:
    explicit TableOnThread(const SessionOptions& options)
        : options_(options), messenger_(dispatcher_, std::make_shared<SessionRoster>()),
          context_{io_,
                   options_,
                   clock,
                   messenger_,
                   [](std::function<void()>) { return false; },
                   asio::ip::address_v4::loopback()},
          table_(context_, *this), work_(io_.get_executor()) {
        std::string error;
        EXPECT_TRUE(table_.Listen(0, error)) << error;
        port = table_.ListenPort();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~TableOnThread() override {
        On([this] {
            table_.CloseAll("done");
            return 0;
        });
        work_.reset();
        thread_.join();
    }

    // Runs `work` on the network thread and gives its result.
    template <class Work> auto On(Work work) -> decltype(work()) {
        std::promise<decltype(work())> result;
        asio::post(io_, [&] { result.set_value(work()); });
        return result.get_future().get();
    }

    // Waits until `count` frames have come in, in all.
    bool WaitForFrames(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kWait, [&] { return frames_ >= count; });
    }

    // Waits until the table holds `count` unjoined links from `source` (0: from anywhere).
    bool WaitForUnjoined(std::uint32_t source, std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < end) {
            const std::size_t found = On([&] {
                std::size_t unjoined = 0;
                for (const auto& [id, record] : table_.All()) {
                    const bool fromSource =
                        source == 0 || record.link->Remote().address() == asio::ip::address_v4(source);
                    unjoined += record.IsUnjoinedIncoming() && fromSource ? 1 : 0;
                }
                return unjoined;
            });
            if (found == count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Lets the network thread finish what it has begun (the reads of bytes already sent).
    void Settle() {
        for (int i = 0; i < 2; ++i) {
            On([] { return 0; });
        }
    }

    void CheckTimes() {
        On([this] {
            table_.CheckTimes();
            return 0;
        });
    }

    platform::VirtualClock clock;
    std::uint16_t port = 0;

private:
    void OnLinkConnected(SessionLink&) override {}
    void OnLinkFrame(SessionLink&, SessionFrame::Kind, const std::uint8_t*, std::size_t) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++frames_;
        }
        changed_.notify_all();
    }
    void OnLinkClosed(SessionLink& link, const std::string&) override { table_.Remove(link.Id()); }

    const SessionOptions options_;
    asio::io_context io_;
    SessionDispatcher dispatcher_; // never started: nothing here sends the owner a message
    SessionMessenger messenger_;
    const SessionContext context_;
    SessionLinkTable table_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int frames_ = 0;
};

using Links = std::vector<std::unique_ptr<RawSocket>>;

void Open(Links& links, std::size_t count, std::uint16_t port, std::uint32_t from) {
    for (std::size_t i = 0; i < count; ++i) {
        links.push_back(std::make_unique<RawSocket>(true, port, from));
        ASSERT_TRUE(links.back()->Connected());
    }
}

const std::vector<std::uint8_t> kPing = SessionFrame::Writer(SessionFrame::Kind::Ping).Finish();
// A plausible Hello, and what a link that trickles it has sent after a few seconds.
const std::vector<std::uint8_t> kHello = SessionFrame::Writer::Handshake(SessionFrame::Kind::Hello)
                                             .GuidValue(kTestApplication)
                                             .GuidValue(platform::Guid())
                                             .U16(9)
                                             .Text(u"trickle")
                                             .Finish();
const std::vector<std::uint8_t> kHelloButItsLastByte(kHello.begin(), kHello.end() - 1);

// What a link has sent when its newcomer or its deadline comes: none of it makes a whole frame.
struct Unfinished {
    const char* what;
    std::vector<std::uint8_t> bytes;
};
const Unfinished kUnfinished[] = {
    {"nothing", {}},
    {"one byte", {0}},
    {"a Hello but its last byte", kHelloButItsLastByte},
};

void SendEach(Links& links, const std::vector<std::uint8_t>& bytes) {
    for (auto& link : links) {
        if (!bytes.empty()) {
            ASSERT_TRUE(link->Send(bytes));
        }
    }
}

// The eviction lines of the log: one per link that gave up its slot or ran out of time.
std::size_t Evictions(const LogCapture& log) {
    return log.Texts(kLogDetail, "PeerSession: 最初のフレームが揃わない接続を切断").size();
}

TEST(SessionLinkTable, ANewcomerTakesTheSlotOfTheOldestLinkWithoutAWholeFrameOrIsTurnedAway) {
    for (const Unfinished& c : kUnfinished) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        TableOnThread table(TestOptions());

        // Four links of one address that have sent a whole frame fill its share: a fifth is
        // turned away.
        Links spoken;
        Open(spoken, SessionLinkTable::kMaxUnjoinedPerSource, table.port, kAddressA);
        SendEach(spoken, kPing);
        ASSERT_TRUE(table.WaitForFrames(4));
        RawSocket turnedAway(true, table.port, kAddressA);
        EXPECT_TRUE(turnedAway.WaitClosed(kWaitMs));

        // Four unfinished links of another address: a fifth from there takes the oldest one's
        // place.
        Links unfinished;
        Open(unfinished, SessionLinkTable::kMaxUnjoinedPerSource, table.port, kAddressB);
        SendEach(unfinished, c.bytes);
        ASSERT_TRUE(table.WaitForUnjoined(kAddressB, 4));
        table.Settle();
        RawSocket newcomer(true, table.port, kAddressB);
        EXPECT_TRUE(unfinished[0]->WaitClosed(kWaitMs));
        EXPECT_FALSE(newcomer.WaitClosed(50));
        EXPECT_FALSE(unfinished[1]->WaitClosed(50));

        // Every slot taken (unfinished links of two further addresses fill them): a newcomer from
        // an address with none takes the place of the oldest unfinished link of the addresses
        // that hold four, never that of an older link with a whole frame.
        Links others;
        for (std::uint32_t address = kAddressC + 1; others.size() + 8 < SessionLinkTable::kMaxUnjoined;
             ++address) {
            Links more;
            Open(more, SessionLinkTable::kMaxUnjoinedPerSource, table.port, address);
            SendEach(more, c.bytes);
            std::move(more.begin(), more.end(), std::back_inserter(others));
        }
        ASSERT_TRUE(table.WaitForUnjoined(0, SessionLinkTable::kMaxUnjoined));
        table.Settle();
        RawSocket fromC(true, table.port, kAddressC);
        EXPECT_TRUE(unfinished[1]->WaitClosed(kWaitMs));
        EXPECT_FALSE(fromC.WaitClosed(50));
        EXPECT_FALSE(spoken[0]->WaitClosed(50));

        // Now the second address holds three: the next newcomer takes the slot of the oldest link
        // of the addresses that still hold four, although the second address's is older.
        ASSERT_TRUE(table.WaitForUnjoined(0, SessionLinkTable::kMaxUnjoined));
        table.Settle();
        RawSocket fromAnother(true, table.port, kAddressC + 3);
        EXPECT_TRUE(others[0]->WaitClosed(kWaitMs));
        EXPECT_FALSE(unfinished[2]->WaitClosed(50));
        EXPECT_FALSE(fromAnother.WaitClosed(50));
        EXPECT_EQ(Evictions(log), 3u);
    }
}

// Sixteen unfinished links of four addresses, each opened again as soon as it is given up, churn
// among themselves: a link of an address that holds fewer keeps its slot through many rounds,
// until its first frame comes (a Hello whose first segment was lost and sent again).
TEST(SessionLinkTable, LinksOpenedAgainAsSoonAsGivenUpChurnAmongTheAddressesThatHoldTheMost) {
    LogCapture log;
    TableOnThread table(TestOptions());
    struct Churner {
        std::uint32_t from = 0;
        std::unique_ptr<RawSocket> socket;
    };
    std::vector<Churner> churners(SessionLinkTable::kMaxUnjoined);
    auto open = [&](Churner& churner) {
        churner.socket = std::make_unique<RawSocket>(true, table.port, churner.from);
        ASSERT_TRUE(churner.socket->Connected());
        ASSERT_TRUE(churner.socket->Send({kHello[0]}));
    };
    for (std::size_t i = 0; i < churners.size(); ++i) {
        churners[i].from = kAddressB + static_cast<std::uint32_t>(i % 4);
        open(churners[i]);
    }
    ASSERT_TRUE(table.WaitForUnjoined(0, SessionLinkTable::kMaxUnjoined));
    table.Settle();

    RawSocket late(true, table.port, kAddressA);
    ASSERT_TRUE(late.Connected());
    std::size_t givenUp = 0;
    bool lateClosed = false;
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (givenUp < 3 * churners.size() && !lateClosed && std::chrono::steady_clock::now() < end) {
        late.Receive(0, lateClosed);
        for (Churner& churner : churners) {
            bool closed = false;
            churner.socket->Receive(0, closed);
            if (closed) {
                ++givenUp;
                open(churner);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(lateClosed) << "given up after " << givenUp << " others";
    ASSERT_GE(givenUp, 3 * churners.size());
    ASSERT_TRUE(late.Send(kHello));
    EXPECT_TRUE(table.WaitForFrames(1));
    EXPECT_FALSE(late.WaitClosed(50));
    table.Settle();
    EXPECT_GE(Evictions(log), givenUp);
}

TEST(SessionLinkTable, ALinkWithoutAWholeFrameGetsAShortDeadlineAndOneWithAFrameTheHandshakeTime) {
    SessionOptions options = TestOptions();
    options.firstFrameTimeout = 2000;
    options.handshakeTimeout = 10000;
    LogCapture log;
    TableOnThread table(options);
    RawSocket spoke(true, table.port, kAddressA);
    ASSERT_TRUE(spoke.Send(kHello));
    ASSERT_TRUE(table.WaitForFrames(1));
    Links unfinished;
    for (const Unfinished& c : kUnfinished) {
        unfinished.push_back(std::make_unique<RawSocket>(true, table.port, kAddressB));
        ASSERT_TRUE(unfinished.back()->Connected()) << c.what;
        if (!c.bytes.empty()) {
            ASSERT_TRUE(unfinished.back()->Send(c.bytes)) << c.what;
        }
    }
    ASSERT_TRUE(table.WaitForUnjoined(0, 1 + std::size(kUnfinished)));
    table.Settle();

    table.clock.Advance(options.firstFrameTimeout);
    table.CheckTimes();
    for (std::size_t i = 0; i < unfinished.size(); ++i) {
        EXPECT_FALSE(unfinished[i]->WaitClosed(50)) << kUnfinished[i].what << ": not past its deadline yet";
    }
    table.clock.Advance(1);
    table.CheckTimes();
    for (std::size_t i = 0; i < unfinished.size(); ++i) {
        EXPECT_TRUE(unfinished[i]->WaitClosed(kWaitMs)) << kUnfinished[i].what;
    }
    EXPECT_FALSE(spoke.WaitClosed(50));
    EXPECT_EQ(Evictions(log), std::size(kUnfinished));

    table.clock.Advance(options.handshakeTimeout - options.firstFrameTimeout);
    table.CheckTimes();
    EXPECT_TRUE(spoke.WaitClosed(kWaitMs));
    EXPECT_EQ(Evictions(log), std::size(kUnfinished)); // a handshake past its time is no eviction
}

} // namespace
