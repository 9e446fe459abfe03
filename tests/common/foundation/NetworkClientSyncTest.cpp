// The blocking TCP client against scripted loopback peers: receiving, sending, failures, time limits.
#include "common/foundation/NetworkClientSync.h"
#include "common/foundation/CommonMessage.h"
#include "tests/common/foundation/CommonMessageText.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NetworkTestSupport.h"
#include "tests/support/UnansweringListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A port on which nothing listens.
int ClosedPort() {
    // The server is destroyed on return, after its port has been read, so connections to that
    // number are refused from then on. Nothing reserves the number, so another process could in
    // principle take it before the caller connects.
    LoopbackServer server([](LoopbackServer&, int, int) {});
    return server.Port();
}

// Each case lists what successive receives must return, ending with 0 for the peer's close. 1000
// bytes read 512 at a time give 512, 488 and 0, so a receive comes back short only when the peer
// has finished sending.
TEST(NetworkClientSync, ReceiveFillsTheBufferUntilThePeerCloses) {
    struct Case {
        std::string sent;
        int count;
        std::vector<int> results;
    };
    // The explicit length 5 keeps the zero bytes of the second case; built from the literal alone,
    // the string would end at its first character and be empty.
    const Case cases[] = {
        {std::string(1000, 'x'), 512, {512, 488, 0}},
        {std::string("\x00\x41\x00\x0d\x00", 5), 2, {2, 2, 1, 0}}, // the lobby reads two bytes at a time
        {"", 512, {0}},
    };
    for (const Case& c : cases) {
        const std::string& sent = c.sent;
        LoopbackServer server([&sent](LoopbackServer&, int fd, int) { LoopbackServer::SendAll(fd, sent); });
        NetworkState state;
        NetworkClientSync client;
        client.Connect(u"127.0.0.1", server.Port());
        std::string received;
        for (int expected : c.results) {
            char buffer[512];
            const int n = client.Receive(buffer, c.count);
            EXPECT_EQ(n, expected);
            // EXPECT_EQ does not stop the test, so a negative result is cut to 0 here; cast to
            // size_t it would become a huge length.
            received.append(buffer, static_cast<size_t>(std::max(n, 0)));
        }
        EXPECT_EQ(received, sent);
    }
}

TEST(NetworkClientSync, ALargeSendArrivesWholeAndInOrder) {
    // 4 << 20 is 4,194,304 bytes, more than socket buffers usually take at once, so the send has
    // to carry on after partial writes.
    std::string data(4 << 20, '\0');
    for (size_t i = 0; i < data.size(); ++i) {
        // i * 7 alone repeats every 256 bytes, which would hide a lost or swapped block of that
        // size. The i / 251 term shifts the pattern: byte 0 is 0, while byte 256 is (1792 + 1) &
        // 0xFF = 1.
        data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    // Declared outside the block because the server's handler fills it; it is read only after the
    // server's destructor has finished.
    std::string received;
    {
        // Reads until the client closes; the server's destructor waits for that.
        LoopbackServer server(
            [&received](LoopbackServer&, int fd, int) { received = LoopbackServer::ReadAll(fd); });
        NetworkState state;
        NetworkClientSync client;
        client.Connect(u"127.0.0.1", server.Port());
        client.Send(data);
        client.Send(data.data(), 0); // nothing
        client.Close();
        // Leaving the block stops the server, so the connection must have been counted before that
        // or there may be nothing to read.
        while (server.Connections() == 0) {
            std::this_thread::sleep_for(1ms);
        }
    }
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not megabytes of
    // binary data.
    EXPECT_TRUE(received == data) << received.size() << " of " << data.size() << " bytes";
}

TEST(NetworkClientSync, ConnectLogsItsStepsAndTriesEveryAddress) {
    LoopbackServer server([](LoopbackServer&, int, int) {});
    NetworkState state;
    LogCapture log;
    NetworkClientSync client;
    client.Connect(u"127.0.0.1", server.Port());
    const std::string port = std::to_string(server.Port());
    EXPECT_TRUE(Logged(log, 3, "接続[127.0.0.1:" + port + "]"));
    // On Linux these are AF_INET (2), SOCK_STREAM (1) and TCP (6).
    EXPECT_TRUE(Logged(log, 3, "接続先情報 ai_family[2] ai_socktype[1] ai_protocol[6]"));
    EXPECT_TRUE(Logged(log, 3, "接続先アドレス-----"));
    // The expected text is the sockaddr_in byte by byte: the family in little-endian host order,
    // the port with its high byte first, the four address bytes and eight bytes of padding. Port
    // 40000, which is 0x9C40, would appear as "9c 40 ".
    EXPECT_TRUE(Logged(
        log, 3, "02 00 " + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%02x %02x ", server.Port() >> 8, server.Port() & 0xFF);
            return std::string(hex);
        }() + "7f 00 00 01 00 00 00 00 00 00 00 00 "));
    EXPECT_TRUE(Logged(log, 3, "接続成功[127.0.0.1:" + port + "]"));
}

// Runs the same refusal through both lookup paths. With the address functions bound, each failed
// address is logged at level 2, a level 1 line follows once all have failed, and the error carries
// no code. On the classic path the failure is logged at level 1 and the code is part of the error.
// 111 is ECONNREFUSED on Linux.
TEST(NetworkClientSync, ARefusedConnectionFailsWithMessage107) {
    const int port = ClosedPort();
    {
        NetworkState state;
        LogCapture log;
        NetworkClientSync client;
        try {
            client.Connect(u"127.0.0.1", port);
            FAIL();
        } catch (const NetworkHelper::network_error& error) {
            EXPECT_EQ(What(error), Message(107));
        }
        EXPECT_TRUE(Logged(log, 2, "connect()呼び出しに失敗[111]"));
        EXPECT_TRUE(Logged(log, 1, "全てのconnect呼び出しに失敗"));
        EXPECT_THROW(client.Send("x"), NetworkHelper::network_error); // no socket left behind
    }
    {
        NetworkState state(true);
        LogCapture log;
        NetworkClientSync client;
        try {
            client.Connect(u"127.0.0.1", port);
            FAIL();
        } catch (const NetworkHelper::network_error& error) {
            EXPECT_EQ(What(error), Message(107) + " connect[111]");
        }
        EXPECT_TRUE(Logged(log, 1, "connect()呼び出しに失敗[111]"));
    }
}

// The top-level name "invalid" is reserved and never resolves. Only the start of the error text is
// compared, since rfind with position 0 matches nowhere else; the number after the bracket depends
// on the resolver.
TEST(NetworkClientSync, AnUnknownHostFailsWithTheLookupsCode) {
    {
        NetworkState state;
        NetworkClientSync client;
        try {
            client.Connect(u"no-such-host.invalid", 80);
            FAIL();
        } catch (const NetworkHelper::network_error& error) {
            EXPECT_EQ(What(error).rfind(Message(107) + "  getaddrinfo[", 0), 0u) << What(error);
        }
    }
    {
        NetworkState state(true);
        LogCapture log;
        NetworkClientSync client;
        try {
            client.Connect(u"no-such-host.invalid", 80);
            FAIL();
        } catch (const NetworkHelper::network_error& error) {
            EXPECT_EQ(What(error).rfind(Message(107) + " gethostbyname[", 0), 0u) << What(error);
        }
        EXPECT_FALSE(log.Texts(1, "gethostbyname呼び出しに失敗[").empty());
        client.Close(); // the classic path's socket stays until here
    }
}

TEST(NetworkClientSync, WithoutASocketSendAndReceiveFailWithMessage105) {
    // The peer holds the connection open until the client closes it, so the errors below come from
    // the missing socket and not from a peer that went away.
    LoopbackServer server([](LoopbackServer& self, int fd, int) { self.WaitForClose(fd); });
    NetworkState state;
    LogCapture log;
    NetworkClientSync never;
    never.Close(); // nothing to close: no log
    // Checked before the second client connects, because connecting writes log lines of its own.
    EXPECT_TRUE(log.Lines().empty());

    NetworkClientSync closed;
    closed.Connect(u"127.0.0.1", server.Port());
    closed.Close();
    closed.Close();
    for (NetworkClientSync* client : {&never, &closed}) {
        char buffer[512];
        try {
            client->Send("abc");
            FAIL();
        } catch (const NetworkHelper::network_error& error) {
            EXPECT_EQ(What(error), Message(105));
        }
        try {
            client->Receive(buffer);
            FAIL();
        } catch (const NetworkHelper::network_error& error) {
            EXPECT_EQ(What(error), Message(105));
        }
    }
    EXPECT_TRUE(log.Texts(1).empty()) << "closing twice is no failure";
}

// Writing to a connection the peer has closed raises SIGPIPE by default, which would end the whole
// test process. Reaching the catch block shows that the failure arrived as an error instead.
TEST(NetworkClientSync, APeerThatClosesWhileWeSendGivesASendFailureNotASignal) {
    LoopbackServer server([](LoopbackServer&, int, int) {}); // closes at once, reading nothing
    NetworkState state;
    LogCapture log;
    NetworkClientSync client;
    client.Connect(u"127.0.0.1", server.Port());
    while (server.Connections() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(50ms);
    const std::string chunk(1 << 16, 'z');
    try {
        // A send can succeed after the peer has closed, because the kernel merely buffers the
        // data, so the loop repeats until the failure is reported.
        for (int i = 0; i < 1000; ++i) {
            client.Send(chunk);
        }
        FAIL() << "every send succeeded";
    } catch (const NetworkHelper::network_error& error) {
        const std::string text = What(error);
        // On Linux 32 is EPIPE and 104 is ECONNRESET; which one appears depends on how far the
        // reset has been processed when the send runs.
        EXPECT_TRUE(text == Message(109) + "  send[32]" || text == Message(109) + "  send[104]") << text;
        EXPECT_FALSE(log.Texts(1, "送信に失敗しました。send[").empty());
    }
}

TEST(NetworkClientSync, ASilentPeerRunsOutTheReceiveTimeLimit) {
    LoopbackServer server([](LoopbackServer& self, int fd, int) { self.WaitForClose(fd); });
    NetworkState state;
    LogCapture log;
    NetworkClientSync client(200ms);
    client.Connect(u"127.0.0.1", server.Port());
    char buffer[512];
    try {
        client.Receive(buffer);
        FAIL();
    } catch (const NetworkHelper::network_error& error) {
        // 110 is ETIMEDOUT on Linux, so running out of time is told apart from a close by the
        // peer, which returns 0.
        EXPECT_EQ(What(error), Message(106) + "  recv[110]");
    }
    EXPECT_TRUE(Logged(log, 1, "受信に失敗しました。recv[110]"));
}

// A client whose receives wait without limit still has its bounded sends, and Shutdown from
// another thread wakes its blocked receive as a close by the peer.
TEST(NetworkClientSync, AnUnlimitedReceiveIsWokenByShutdownWhileSendsKeepTheirLimit) {
    // A peer that neither reads nor closes until the server stops.
    LoopbackServer server([](LoopbackServer& self, int, int) {
        while (!self.Stopping()) {
            std::this_thread::sleep_for(10ms);
        }
    });
    NetworkState state;
    LogCapture log;
    // The first limit bounds the sends; the second is for receives, where 0 means waiting without
    // end.
    NetworkClientSync client(200ms, 0ms);
    client.Connect(u"127.0.0.1", server.Port());

    // The peer never reads: the sends fill both socket buffers and the next one runs out of time.
    const std::string chunk(1 << 16, 'z');
    try {
        for (int i = 0; i < 10000; ++i) {
            client.Send(chunk);
        }
        FAIL() << "every send succeeded";
    } catch (const NetworkHelper::network_error& error) {
        EXPECT_EQ(What(error), Message(109) + "  send[110]");
    }

    // -1 stands for "still waiting", so that the 0 of a closed connection can be recognised.
    std::atomic<int> received{-1};
    std::thread reader([&] {
        char buffer[16];
        received = client.Receive(buffer, sizeof buffer);
    });
    // Well past the send limit the receive still waits.
    std::this_thread::sleep_for(400ms);
    // This has to be an EXPECT: an ASSERT would leave the function with the thread still joinable,
    // and its destructor would then terminate the process.
    EXPECT_EQ(received.load(), -1);
    // Shutdown wakes the reader but Close waits until after the join, so the socket is not
    // released while the other thread is still using it.
    client.Shutdown();
    reader.join();
    EXPECT_EQ(received.load(), 0);
    client.Close();
}

TEST(NetworkClientSync, AConnectionThatIsNeverAcceptedRunsOutTheConnectTimeLimit) {
    const UnansweringListener listener;
    NetworkState state;
    LogCapture log;
    NetworkClientSync client(300ms);
    const auto start = std::chrono::steady_clock::now();
    try {
        client.Connect(u"127.0.0.1", listener.Port());
        FAIL() << "connected";
    } catch (const NetworkHelper::network_error& error) {
        EXPECT_EQ(What(error), Message(107));
    }
    // The bound is far above the 300 ms limit to allow for a slow machine, yet well below the time
    // the kernel would normally keep retrying.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_TRUE(Logged(log, 2, "connect()呼び出しに失敗[110]"));
}

TEST(NetworkClientSync, AnUnreachableFirstAddressIsPassedOverForTheNext) {
    // "localhost" names ::1 and then 127.0.0.1 where IPv6 loopback is configured; the server
    // listens on IPv4 only.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo("localhost", "80", &hints, &list) != 0) {
        GTEST_SKIP() << "localhost does not resolve";
    }
    // The answer is copied into a flag because the list is freed before it is used.
    const bool sixThenFour = list->ai_family == AF_INET6 && list->ai_next != nullptr;
    ::freeaddrinfo(list);
    if (!sixThenFour) {
        GTEST_SKIP() << "localhost has no IPv6 address in front";
    }
    LoopbackServer server([](LoopbackServer&, int fd, int) { LoopbackServer::SendAll(fd, "hi"); });
    NetworkState state;
    LogCapture log;
    NetworkClientSync client;
    client.Connect(u"localhost", server.Port());
    char buffer[512];
    // The peer closes after sending, so the receive returns the 2 bytes of "hi" without waiting
    // for the other 510.
    EXPECT_EQ(client.Receive(buffer), 2);
    // Without this line in the log, the test would also pass if the IPv6 address had never been
    // tried.
    EXPECT_FALSE(log.Texts(2, "connect()呼び出しに失敗[").empty());
}

} // namespace
