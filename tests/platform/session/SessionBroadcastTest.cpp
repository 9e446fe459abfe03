// A search without a host name between network namespaces made by the test: one namespace hosts,
// one searches over a veth pair with no default route, one has no network at all.
#include "tests/platform/session/SessionTestPeer.h"
#include "tests/support/NetworkNamespaces.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace session_test;

// Three network namespaces of this test run, removed again with the object:
// - "host" and "searcher" joined by a veth pair on 10.77.0.0/24 (no brd given, no default route);
// - "isolated" with no interface up at all.
std::string MakeNamespaces(NetworkNamespaces& namespaces) {
    for (const char* name : {"host", "searcher", "isolated"}) {
        if (std::string failed = namespaces.Add(name); !failed.empty()) {
            return failed;
        }
    }
    const std::string host = namespaces.Name("host");
    const std::string searcher = namespaces.Name("searcher");
    const std::vector<std::vector<std::string>> steps = {
        {"link", "add", "q0", "netns", host, "type", "veth", "peer", "name", "q1", "netns", searcher},
        {"-n", host, "addr", "add", "10.77.0.1/24", "dev", "q0"},
        {"-n", searcher, "addr", "add", "10.77.0.2/24", "dev", "q1"},
        {"-n", host, "link", "set", "q0", "up"},
        {"-n", searcher, "link", "set", "q1", "up"},
    };
    for (const auto& step : steps) {
        if (std::string failed = NetworkNamespaces::Ip(step); !failed.empty()) {
            return failed;
        }
    }
    return {};
}

// Makes a peer whose threads, and so every socket it opens, live in the namespace `name`: a new
// thread enters it and starts the peer, whose threads inherit it.
std::unique_ptr<SessionTestPeer> PeerIn(const std::string& name, std::string& error) {
    std::unique_ptr<SessionTestPeer> peer;
    std::thread starter([&] {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
            error = "cannot enter " + name;
        } else {
            SessionOptions options = TestOptions();
            options.bindAddress = "0.0.0.0";
            peer = std::make_unique<SessionTestPeer>(options);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    });
    starter.join();
    return peer;
}

HRESULT StartBroadcastSearch(SessionTestPeer& searcher, std::uint16_t port, std::uint32_t count,
                             DPNHANDLE& handle) {
    SessionAddress everyone; // no host name: the local networks
    everyone.SetSP(kTcpIpProvider);
    everyone.SetPort(port);
    SessionAddress device;
    device.SetSP(kTcpIpProvider);
    DPN_APPLICATION_DESC description;
    description.guidApplication = kTestApplication;
    return searcher.Peer().EnumHosts(description, everyone, device, count, 20, 20, &handle, 0);
}

TEST(SessionBroadcast, FindsAHostOnANetworkWithoutDefaultRouteAndFailsWhereNoQueryCanGoOut) {
    NetworkNamespaces namespaces;
    const std::string unavailable = MakeNamespaces(namespaces);
    if (!unavailable.empty()) {
        GTEST_SKIP() << "no network namespaces here (" << unavailable << ")";
    }
    std::string error;
    auto host = PeerIn(namespaces.Name("host"), error);
    auto searcher = PeerIn(namespaces.Name("searcher"), error);
    auto isolated = PeerIn(namespaces.Name("isolated"), error);
    ASSERT_TRUE(host && searcher && isolated) << error;
    const std::uint16_t port = host->Host(u"隣の部屋");
    ASSERT_NE(port, 0);

    // Over the veth pair: found through the interface's broadcast address.
    DPNHANDLE search = 0;
    ASSERT_EQ(StartBroadcastSearch(*searcher, port, INFINITE, search), DPNSUCCESS_PENDING);
    Message answer;
    ASSERT_TRUE(searcher->WaitFor(DPN_MSGID_ENUM_HOSTS_RESPONSE, answer));
    EXPECT_EQ(answer.sessionName, u"隣の部屋");
    EXPECT_EQ(answer.port, port);
    EXPECT_EQ(searcher->Peer().CancelAsyncOperation(search, 0), DPN_OK);
    Message ended;
    ASSERT_TRUE(searcher->WaitFor(DPN_MSGID_ASYNC_OP_COMPLETE, ended));
    EXPECT_EQ(ended.handle, search);
    EXPECT_EQ(ended.result, DPN_OK);

    // No interface to send on: the search fails instead of finding nothing.
    ASSERT_EQ(StartBroadcastSearch(*isolated, port, 2, search), DPNSUCCESS_PENDING);
    ASSERT_TRUE(isolated->WaitFor(DPN_MSGID_ASYNC_OP_COMPLETE, ended));
    EXPECT_EQ(ended.handle, search);
    EXPECT_EQ(ended.result, DPNERR_NOCONNECTION);
    EXPECT_EQ(isolated->Count(DPN_MSGID_ENUM_HOSTS_RESPONSE), 0u);
}

} // namespace
