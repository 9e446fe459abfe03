// Peer session speed on loopback: send-to-callback latency between two peers, and messages per
// second.
#include "platform/session/AsioSessionPeer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using namespace platform::session;
using Clock = std::chrono::steady_clock;

// Joins two session peers of one process over loopback TCP/IP and times messages from host to
// joiner, one at a time for latency and in bursts for throughput. A Pair owns both peers and their
// Receivers, and its Start has to succeed before anything is sent. The joiner's callback counts
// each data message, and WaitFor holds the benchmark thread until that count reaches the running
// total of messages sent. Latency comes from a clock stamp carried in the payload, which works
// because sender and callback read the same steady clock.
constexpr platform::Guid kApplication = {0x0badcafe, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// One peer that counts data messages and notes when the last one arrived.
struct Receiver {
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::int64_t> sentAt{0};
    std::atomic<std::int64_t> latencyNs{0};
    std::atomic<int> players{0};

    // The context is the Receiver given to Initialize. Messages other than received data and new
    // players are ignored but still answered with DPN_OK.
    static HRESULT Callback(void* context, std::uint32_t id, void* record) {
        auto* self = static_cast<Receiver*>(context);
        if (id == DPN_MSGID_RECEIVE) {
            const auto now = Clock::now().time_since_epoch().count();
            const auto* message = static_cast<DPNMSG_RECEIVE*>(record);
            std::int64_t stamp = 0;
            // A payload shorter than the eight-byte stamp is still counted but leaves latencyNs as
            // it was. Copying the bytes avoids relying on the buffer's alignment.
            if (message->dwReceiveDataSize >= sizeof stamp) {
                std::memcpy(&stamp, message->pReceiveData, sizeof stamp);
                self->latencyNs.store(now - stamp, std::memory_order_relaxed);
            }
            // The release here pairs with the acquire load in WaitFor, so a thread that sees the
            // new count also sees the latency stored before it.
            self->received.fetch_add(1, std::memory_order_release);
            self->received.notify_one();
        } else if (id == DPN_MSGID_CREATE_PLAYER) {
            self->players.fetch_add(1);
        }
        return DPN_OK;
    }
};

// A host and a joiner on 127.0.0.1.
struct Pair {
    // The receivers are declared before the peers and so destroyed after them, which keeps the
    // callback context alive while the peers shut down.
    Receiver hostSide;
    Receiver joinerSide;
    AsioSessionPeer host{Options()};
    AsioSessionPeer joiner{Options()};

    static SessionOptions Options() {
        SessionOptions options;
        options.bindAddress = "127.0.0.1";
        options.defaultPort = 0;
        return options;
    }

    bool Start() {
        host.Initialize(&hostSide, &Receiver::Callback, 0);
        joiner.Initialize(&joinerSide, &Receiver::Callback, 0);
        DPN_APPLICATION_DESC description;
        description.guidApplication = kApplication;
        description.dwFlags = DPNSESSION_MIGRATE_HOST;
        SessionAddress device;
        device.SetSP(kTcpIpProvider);
        device.SetPort(0);
        if (host.Host(description, device, 0) != DPN_OK) {
            return false;
        }
        std::vector<std::unique_ptr<SessionAddress>> addresses;
        host.GetLocalHostAddresses(addresses, 0);
        SessionAddress target;
        target.SetSP(kTcpIpProvider);
        target.SetHostName(u"127.0.0.1");
        // The host was given port 0, so the joiner takes the port to connect to from the host's
        // own address list.
        target.SetPort(addresses.at(0)->GetPort().value_or(0));
        SessionAddress local;
        local.SetSP(kTcpIpProvider);
        DPNHANDLE handle = 0;
        // The connection completes asynchronously: pending is the only result accepted here, and
        // the loop below waits up to ten seconds for both sides to count two players.
        if (joiner.Connect(description, target, local, &handle, 0) != DPNSUCCESS_PENDING) {
            return false;
        }
        const auto end = Clock::now() + std::chrono::seconds(10);
        while ((hostSide.players < 2 || joinerSide.players < 2) && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return hostSide.players == 2 && joinerSide.players == 2;
    }
};

// The count is cumulative and never reset. If it changes between the load and the wait, the wait
// returns at once, so no wake-up is lost. There is no time limit, so pass only a count that
// messages already sent will reach.
void WaitFor(Receiver& receiver, std::uint64_t count) {
    std::uint64_t now = receiver.received.load(std::memory_order_acquire);
    while (now < count) {
        receiver.received.wait(now, std::memory_order_acquire);
        now = receiver.received.load(std::memory_order_acquire);
    }
}

// From SendTo on the host to the joiner's callback, one message in flight at a time. The
// counters give the median and the 99th percentile over all iterations, in microseconds.
void BM_SessionLatency(benchmark::State& state) {
    Pair pair;
    if (!pair.Start()) {
        state.SkipWithError("the session did not form");
        return;
    }
    std::vector<double> samples;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5A);
    std::uint64_t expected = 0;
    for (auto _ : state) {
        const std::int64_t stamp = Clock::now().time_since_epoch().count();
        // The payload needs at least eight bytes for the stamp; the sizes registered below are 32
        // and 1024.
        std::memcpy(data.data(), &stamp, sizeof stamp);
        DPNHANDLE handle = 0;
        pair.host.SendTo(DPNID_ALL_PLAYERS_GROUP, data.data(), static_cast<std::uint32_t>(data.size()), 0,
                         &handle, DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK);
        WaitFor(pair.joinerSide, ++expected);
        const double seconds = static_cast<double>(pair.joinerSide.latencyNs.load()) * 1e-9;
        samples.push_back(seconds * 1e6);
        // The time reported is the one taken inside the callback, so waking this thread is not
        // part of it.
        state.SetIterationTime(seconds);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_us"] = samples[samples.size() / 2];
        // With 20,000 samples the median is index 10,000 and the 99th percentile index 19,800.
        state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
}
BENCHMARK(BM_SessionLatency)->Arg(32)->Arg(1024)->UseManualTime()->Iterations(20000);

// Messages per second from the host to the joiner: a burst of 10,000 messages, timed until the
// joiner's callback has taken the last one.
void BM_SessionThroughput(benchmark::State& state) {
    Pair pair;
    if (!pair.Start()) {
        state.SkipWithError("the session did not form");
        return;
    }
    constexpr std::uint64_t kBurst = 10000;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5A);
    std::uint64_t expected = 0;
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < kBurst; ++i) {
            DPNHANDLE handle = 0;
            pair.host.SendTo(DPNID_ALL_PLAYERS_GROUP, data.data(), static_cast<std::uint32_t>(data.size()), 0,
                             &handle, DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK);
        }
        // The total carries over between iterations: the second waits for 20,000.
        expected += kBurst;
        WaitFor(pair.joinerSide, expected);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBurst));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBurst * data.size()));
}
BENCHMARK(BM_SessionThroughput)->Arg(32)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
