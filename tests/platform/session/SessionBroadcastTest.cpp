// A search without a host name between network namespaces made by the test: one namespace hosts,
// one searches over a veth pair with no default route, one has no network at all.
#include "tests/platform/session/SessionTestPeer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace session_test;

// Runs a program found on PATH with its arguments (no shell) and waits for it. Its exit status,
// or -1 when it could not run; what it printed goes to `output`.
int RunProgram(const std::vector<std::string>& arguments, std::string& output) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    char buffer[512];
    ssize_t count = 0;
    while (spawned == 0 && (count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeFds[0]);
    if (spawned != 0) {
        output = "cannot run " + arguments[0];
        return -1;
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Three network namespaces of this test run, removed again by the destructor:
// - "host" and "searcher" joined by a veth pair on 10.77.0.0/24 (no brd given, no default route);
// - "isolated" with no interface up at all.
class Namespaces final {
public:
    Namespaces() : prefix_("quellan-" + std::to_string(::getpid()) + "-") {}
    ~Namespaces() {
        for (const std::string& name : made_) {
            std::string ignored;
            RunProgram({"ip", "netns", "delete", name}, ignored);
        }
    }
    Namespaces(const Namespaces&) = delete;
    Namespaces& operator=(const Namespaces&) = delete;

    // Empty on success, else why the namespaces could not be made.
    std::string Make() {
        if (::geteuid() != 0) {
            return "network namespaces need root";
        }
        for (const char* name : {"host", "searcher", "isolated"}) {
            std::string output;
            if (RunProgram({"ip", "netns", "add", prefix_ + name}, output) != 0) {
                return "ip netns add: " + output;
            }
            made_.push_back(prefix_ + name);
        }
        const std::vector<std::vector<std::string>> steps = {
            {"ip", "link", "add", "q0", "netns", Name("host"), "type", "veth", "peer", "name", "q1", "netns",
             Name("searcher")},
            {"ip", "-n", Name("host"), "addr", "add", "10.77.0.1/24", "dev", "q0"},
            {"ip", "-n", Name("searcher"), "addr", "add", "10.77.0.2/24", "dev", "q1"},
            {"ip", "-n", Name("host"), "link", "set", "q0", "up"},
            {"ip", "-n", Name("searcher"), "link", "set", "q1", "up"},
        };
        for (const auto& step : steps) {
            std::string output;
            if (RunProgram(step, output) != 0) {
                std::string command;
                for (const std::string& word : step) {
                    command += word + " ";
                }
                return command + ": " + output;
            }
        }
        return {};
    }

    std::string Name(const char* which) const { return prefix_ + which; }

private:
    std::string prefix_;
    std::vector<std::string> made_;
};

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
    Namespaces namespaces;
    const std::string unavailable = namespaces.Make();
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
