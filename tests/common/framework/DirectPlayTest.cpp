// The peer-session part: set-up, failure texts, the found-session list, the connect phase, the
// message trace, and whole sessions of DirectPlay parts on loopback.
#include "tests/common/framework/TestDirectPlay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedSessionPeer.h"

#include "common/foundation/CommonMessage.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <future>
#include <set>
#include <thread>

namespace {

using namespace platform;
using namespace platform::session;

std::u16string Message(unsigned int number) {
    return GetCommonMessage(number);
}

// A DirectPlay part on a scripted session layer that the test can still reach.
struct Scripted {
    // Not owned: the unique_ptr goes to the part, so this pointer dangles once the part drops that
    // layer. The factory sets it anew for each layer it makes.
    ScriptedSessionPeer* layer = nullptr; // the newest layer made
    int layersMade = 0;
    std::unique_ptr<TestDirectPlay> play;
    std::function<void(ScriptedSessionPeer&)> script;

    // The factory captures `this`, so a Scripted has to stay at the address where it was built.
    // `script` is set in the initialiser list, before the part that may call the factory exists.
    explicit Scripted(platform::Clock* clock = nullptr, std::function<void(ScriptedSessionPeer&)> setUp = {})
        : script(std::move(setUp)) {
        play = std::make_unique<TestDirectPlay>(
            [this] {
                auto made = std::make_unique<ScriptedSessionPeer>();
                // Taken before the return, which moves the unique_ptr out and leaves nothing here
                // to point at.
                layer = made.get();
                ++layersMade;
                if (script) {
                    // Runs before the part sees the layer, so even a result scripted for
                    // Initialize is in place in time. It runs again for a layer made by Reset.
                    script(*layer);
                }
                return made;
            },
            clock);
    }
};

// An answer to a search as the session layer hands it over.
struct Answer {
    // Points into `name` through pwszSessionName, so an Answer must not be copied or moved: the
    // copy would still refer to the first object's text.
    DPN_APPLICATION_DESC description;
    std::u16string name;
    SessionAddress sender;
    SessionAddress device;

    // `instance` becomes the first field of the instance GUID and is what tells test sessions
    // apart: two answers with the same number stand for one session. The name pointer is taken
    // from the member, not from the parameter, which is gone after the constructor.
    Answer(std::uint32_t instance, std::u16string sessionName) : name(std::move(sessionName)) {
        description.guidInstance = platform::Guid{instance, 1, 2, {3}};
        description.guidApplication = TestDirectPlay::kGuid;
        description.pwszSessionName = name.c_str();
        sender.SetSP(kTcpIpProvider);
        sender.SetHostName(u"192.0.2.1");
        sender.SetPort(2302);
        device.SetSP(kTcpIpProvider);
    }
    // Dispatches straight into the part on the calling thread, with no session layer involved. The
    // message holds plain pointers into this object; a temporary such as `Answer(1,
    // u"room").SendTo(play)` lives until the end of the statement, which covers the call.
    HRESULT SendTo(DirectPlay& play) {
        DPNMSG_ENUM_HOSTS_RESPONSE message;
        message.pAddressSender = &sender;
        message.pAddressDevice = &device;
        message.pApplicationDescription = &description;
        return play.DispatchMessage(DPN_MSGID_ENUM_HOSTS_RESPONSE, &message);
    }
};

// The name of the function of a project source file whose definition holds line `number` (from
// 1): the name before "(" on the nearest line above that starts a definition ("... Class::Name(").
std::string EnclosingFunction(const std::string& file, int number) {
    // If the file can't be opened, the loop ends at its first getline and the result is an empty
    // name, which then fails the caller's comparison.
    std::ifstream in(std::string(QUELLAN_SOURCE_DIR) + "/" + file);
    std::string line;
    std::string name;
    // Reads up to and including line `number`. A later definition overwrites an earlier one, so
    // the last one found is the enclosing function.
    for (int i = 0; i < number && std::getline(in, line); ++i) {
        const std::size_t open = line.find('(');
        const std::size_t scope = line.rfind("::", open);
        // Indented lines and lines starting with "}" are skipped, so a qualified call inside a
        // body doesn't count as a definition. `open` has to be tested too, because rfind with npos
        // searches the whole line.
        if (!line.empty() && line[0] != ' ' && line[0] != '}' && open != std::string::npos &&
            scope != std::string::npos) {
            // For "void DirectPlay::CreateSession() {" the "::" is at 15 and "(" at 30, so 30 - 15
            // - 2 = 13 characters from 17 on give "CreateSession".
            name = line.substr(scope + 2, open - scope - 2);
        }
    }
    return name;
}

// Starts from an empty list on each call, so an empty result can mean either "no sessions" or
// "nothing new"; `changed` tells the two apart. The pointers lead to the part's own entries. An
// exec_error for a failed search passes through to the caller.
std::vector<SessionInfo*> Listed(DirectPlay& play, bool* changed = nullptr) {
    std::vector<SessionInfo*> list;
    const bool result = play.GetSessions(list);
    if (changed != nullptr) {
        *changed = result;
    }
    return list;
}

// Start must turn both failures into an init_error whose text is message 142 plus the failing call
// in brackets, and log the same failure with its numeric code.
TEST(DirectPlay, InitializeFailuresGiveMessage142WithTheCall) {
    struct Case {
        const char* what;
        // When set, the factory returns null and `initialize` has no effect; the part reports this
        // as E_OUTOFMEMORY.
        bool noLayer;
        HRESULT initialize;
        std::string logLine;
        std::u16string text;
    };
    const Case cases[] = {
        {"no session layer", true, DPN_OK, "DirectPlay: DirectPlay8Peer の作成に失敗[0x8007000e]",
         Message(142) + u"[CoCreateInstance(E_OUTOFMEMORY)]"},
        {"Initialize fails", false, DPNERR_ALREADYINITIALIZED,
         "DirectPlay: DirectPlay Initialize 失敗[0x80158080]",
         Message(142) + u"[Initialize(DPNERR_ALREADYINITIALIZED)]"},
    };
    for (const Case& c : cases) {
        // Made before the part, so it outlives it and is still there while the part is destroyed.
        LogCapture log;
        TestDirectPlay play(c.noLayer ? TestDirectPlay::PeerFactory([] { return nullptr; })
                                      : TestDirectPlay::PeerFactory([&c] {
                                            auto layer = std::make_unique<ScriptedSessionPeer>();
                                            layer->results["Initialize"] = c.initialize;
                                            return layer;
                                        }));
        try {
            play.Start();
            // Reached when Start doesn't throw. An exception of another type isn't caught here and
            // fails the test through the framework.
            ADD_FAILURE() << c.what;
        } catch (const DirectX::init_error& error) {
            EXPECT_EQ(std::u16string(error.what()), c.text) << c.what;
        }
        // The whole list is compared, so a second line at level 1 would fail the case as well.
        EXPECT_EQ(log.Texts(1), std::vector<std::string>{c.logLine}) << c.what;
    }
}

// One row for each failing call. The layer is scripted to fail in `call`, `run` performs the
// operation, and the case then checks three things: the exception text, the log lines at level 1
// and the function in which the failure was logged. DPNERR_INVALIDPARAM has the value of
// E_INVALIDARG, 0x80070057, which is why the texts show the latter name.
TEST(DirectPlay, FailedCallsAreLoggedAndThrownWithTheirMessage) {
    struct Case {
        const char* what;
        // Key into the layer's scripted results. Empty means that the layer isn't told to fail and
        // the error comes from the part's own input, here the port.
        std::string call;
        HRESULT result;
        std::function<void(TestDirectPlay&)> run;
        std::vector<std::string> logLines;
        std::u16string text;
        const char* operation; // the operation whose line the log names
    };
    const auto createSession = [](TestDirectPlay& play) { play.CreateSession(); };
    const auto enumSessions = [](TestDirectPlay& play) { play.EnumSessions(); };
    // Goes to ConnectSession without a search: the session is built by hand, with its three owned
    // objects present but left at their defaults.
    const auto connect = [](TestDirectPlay& play) {
        SessionInfo session;
        session.description = std::make_unique<DPN_APPLICATION_DESC>();
        session.hostAddress = std::make_unique<SessionAddress>();
        session.deviceAddress = std::make_unique<SessionAddress>();
        play.ConnectSession(session);
    };
    const Case cases[] = {
        {"provider capabilities",
         "GetSPCaps",
         DPNERR_DOESNOTEXIST,
         [](TestDirectPlay& play) { play.SetServer(kTcpIpProvider); },
         {"DirectPlay: GetSPCaps[0x80158180]"},
         Message(143) + u"[GetSPCaps(DPNERR_DOESNOTEXIST)]",
         "SetServer"},
        {"a port above 65535 when hosting",
         "",
         DPN_OK,
         [](TestDirectPlay& play) {
             // Doesn't fit into 16 bits. Cut down silently it would become 70000 - 65536 = 4464, a
             // usable port, so the operation has to fail instead.
             play.port = 70000;
             play.CreateSession();
         },
         {"DirectPlay: AddComponent(port) に失敗[0x80070057]"},
         Message(144) + u"[AddComponent(E_INVALIDARG)]",
         "CreateSession"},
        {"player information when hosting",
         "SetPeerInfo",
         DPNERR_INVALIDPARAM,
         createSession,
         {"DirectPlay: SetPeerInfo に失敗[0x80070057]"},
         Message(144) + u"[SetPeerInfo(E_INVALIDARG)]",
         "CreateSession"},
        {"hosting",
         "Host",
         DPNERR_INVALIDDEVICEADDRESS,
         createSession,
         {"DirectPlay: Host に失敗[0x80158320]"},
         Message(144) + u"[Host(DPNERR_INVALIDDEVICEADDRESS)]",
         "CreateSession"},
        {"searching",
         "EnumHosts",
         DPNERR_INVALIDHOSTADDRESS,
         enumSessions,
         {"DirectPlay: EnumHosts に失敗[0x80158370]"},
         Message(144) + u"[EnumHosts(DPNERR_INVALIDHOSTADDRESS)]",
         "EnumSessions"},
        {"a port above 65535 when searching",
         "",
         DPN_OK,
         [](TestDirectPlay& play) {
             // The other end of the range: cut to 16 bits, -1 would turn into 65535 and pass as a
             // port.
             play.port = -1;
             play.EnumSessions();
         },
         {"DirectPlay: AddComponent(port) に失敗[0x80070057]"},
         Message(144) + u"[AddComponent(E_INVALIDARG)]",
         "EnumSessions"},
        {"player information when joining",
         "SetPeerInfo",
         DPNERR_INVALIDPARAM,
         connect,
         {"DirectPlay: SetPeerInfo に失敗[0x80070057]"},
         Message(148) + u"[SetPeerInfo(E_INVALIDARG)]",
         "ConnectSession"},
        {"refused at once",
         "Connect",
         DPNERR_HOSTREJECTEDCONNECTION,
         connect,
         {"DirectPlay: 理由[参加拒否]"},
         Message(146),
         "ConnectSession"},
        {"connect fails at once",
         "Connect",
         DPNERR_NOCONNECTION,
         connect,
         {"DirectPlay: Connect に失敗[0x80158480]"},
         Message(148) + u"[Connect(DPNERR_NOCONNECTION)]",
         "ConnectSession"},
    };
    for (const Case& c : cases) {
        Scripted scripted(nullptr, [&c](ScriptedSessionPeer& layer) {
            if (!c.call.empty()) {
                layer.results[c.call] = c.result;
            }
        });
        TestDirectPlay& play = *scripted.play;
        play.Start();
        // The GetSPCaps row calls SetServer itself. Calling it here too would throw outside the
        // try block.
        if (c.call != "GetSPCaps") {
            play.SetServer(kTcpIpProvider);
        }
        // A valid port for the rows that don't test it; the two port rows overwrite it in `run`.
        play.port = 2302;
        // Made after Start and SetServer, so the lines compared below come from the operation
        // alone.
        LogCapture log;
        try {
            c.run(play);
            ADD_FAILURE() << c.what;
        } catch (const DirectX::exec_error& error) {
            EXPECT_EQ(std::u16string(error.what()), c.text) << c.what;
        }
        EXPECT_EQ(log.Texts(1), c.logLines) << c.what;
        // Each line names the place in the part that failed, not a helper's.
        for (const LogCapture::Line& line : log.Lines()) {
            if (line.level == kLogFailure) {
                EXPECT_EQ(line.source, "common/framework/DirectPlay.cpp") << c.what;
                // Looks the recorded line number up in the source tree on disk, which therefore
                // has to match the one the test was built from.
                EXPECT_EQ(EnclosingFunction(line.source, line.line), c.operation) << c.what;
            }
        }
    }
}

// Both completions are delivered before EndConnectSession(true), so its wait finds the result
// already there. No StartConnectSession comes first: these rows look at the result handling and
// the clean-up, not at the freeze of the list.
TEST(DirectPlay, JoinOutcomesAfterTheWait) {
    struct Case {
        const char* what;
        HRESULT result;
        std::vector<std::string> logLines;
        std::u16string text; // empty: joined
    };
    const Case cases[] = {
        {"joined", DPN_OK, {}, u""},
        {"refused",
         DPNERR_HOSTREJECTEDCONNECTION,
         {"DirectPlay: Connect 失敗", "DirectPlay: 理由[参加拒否]"},
         Message(146)},
        {"session full",
         DPNERR_SESSIONFULL,
         {"DirectPlay: Connect 失敗", "DirectPlay: 理由[0x80158610]"},
         Message(147) + u"[DPNERR_SESSIONFULL]。"},
    };
    for (const Case& c : cases) {
        VirtualClock clock;
        Scripted scripted(&clock);
        TestDirectPlay& play = *scripted.play;
        play.Start();
        // Puts one entry into the list, so that the check for an empty list at the end has
        // something to prove.
        Answer(1, u"room").SendTo(play);
        ASSERT_EQ(play.sessions.size(), 1u);
        DPNMSG_CONNECT_COMPLETE complete;
        complete.hResultCode = c.result;
        play.DispatchMessage(DPN_MSGID_CONNECT_COMPLETE, &complete);
        DPNMSG_ASYNC_OP_COMPLETE searchEnd;
        play.DispatchMessage(DPN_MSGID_ASYNC_OP_COMPLETE, &searchEnd); // handle 0 = no search running
        LogCapture log;
        if (c.text.empty()) {
            play.EndConnectSession(true);
            EXPECT_TRUE(play.connectCompleted) << c.what; // kept after a join
        } else {
            try {
                play.EndConnectSession(true);
                ADD_FAILURE() << c.what;
            } catch (const DirectX::exec_error& error) {
                EXPECT_EQ(std::u16string(error.what()), c.text) << c.what;
            }
            // After a failure both flags are down again, so a further attempt can't mistake the
            // old completions for its own.
            EXPECT_FALSE(play.connectCompleted) << c.what;
            EXPECT_FALSE(play.enumCompleted) << c.what;
        }
        EXPECT_EQ(log.Texts(1), c.logLines) << c.what;
        // Holds for every row: the found sessions are dropped at the end of the phase whether the
        // join worked or not.
        EXPECT_TRUE(play.sessions.empty()) << c.what;
    }
}

// Follows the two addresses and the expiry interval through repeated server choices. The scripted
// layer keeps the addresses of the last search in searchHost and searchDevice, so the checks see
// what was really passed on.
TEST(DirectPlay, ServersAndServerChoice) {
    Scripted scripted;
    TestDirectPlay& play = *scripted.play;
    play.Start();
    std::vector<ServerInfo> servers;
    EXPECT_TRUE(play.GetServers(servers));
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].name, u"DirectPlay8 TCP/IP Service Provider");
    EXPECT_EQ(servers[0].guid, kTcpIpProvider);

    LogCapture log;
    EXPECT_TRUE(play.SetServer(kTcpIpProvider));
    EXPECT_EQ(play.expireInterval, 4500u);
    EXPECT_EQ(log.Count("DirectPlay: EnumHostExpireInterval[4500]"), 1);
    EXPECT_EQ(play.serviceProvider, kTcpIpProvider);

    // A search adds the host name and the port; choosing the server again starts both addresses
    // afresh, and the new provider's interval counts.
    play.SetHostName(u"192.0.2.9");
    play.port = 2302;
    play.EnumSessions();
    EXPECT_EQ(scripted.layer->searchHost.GetHostName(), u"192.0.2.9");
    EXPECT_EQ(scripted.layer->searchHost.GetPort(), std::optional<std::uint16_t>(2302));
    // The port goes into both addresses, while the host name is checked in the host address alone.
    EXPECT_EQ(scripted.layer->searchDevice.GetPort(), std::optional<std::uint16_t>(2302));
    // Changed on the live layer after the first choice. The next SetServer has to ask again: a
    // retry interval of 1000 gives 3000 in place of the earlier 4500.
    scripted.layer->retryInterval = 1000;
    play.SetServer(kTcpIpProvider);
    EXPECT_EQ(play.expireInterval, 3000u);
    EXPECT_TRUE(play.hostAddress->GetHostName().empty());
    EXPECT_FALSE(play.deviceAddress->GetPort().has_value());

    // An empty host name and no port: the search gets neither.
    play.SetHostName(u"");
    // `port` still holds 2302, so a search without a port shows that this flag decides and not the
    // number.
    play.usePort = false;
    play.EnumSessions();
    EXPECT_TRUE(scripted.layer->searchHost.GetHostName().empty());
    EXPECT_FALSE(scripted.layer->searchHost.GetPort().has_value());
    EXPECT_FALSE(scripted.layer->searchDevice.GetPort().has_value());

    // The listing fails: false and nothing appended.
    scripted.layer->results["EnumServiceProviders"] = DPNERR_GENERIC;
    servers.clear();
    EXPECT_FALSE(play.GetServers(servers));
    EXPECT_TRUE(servers.empty());
}

// SetHostName is used before Start, so it must not need a session layer; 2000 characters are cut
// to 1023. Close has to cope with no layer at all and with one that it has already closed.
TEST(DirectPlay, HostNamesAreBoundedAndCloseIsSafeTwice) {
    Scripted scripted;
    TestDirectPlay& play = *scripted.play;
    play.SetHostName(std::u16string(2000, u'h'));
    EXPECT_EQ(play.hostName.size(), 1023u);
    play.Close(); // nothing exists yet
    play.Start();
    play.Close();
    play.Close();
    EXPECT_EQ(play.Peer(), nullptr);
}

// The flags are set by hand to stand for a finished attempt. Reset has to clear them and replace
// the session layer without going through the overridable Initialize, whose counter therefore
// stays at 1.
TEST(DirectPlay, ResetClearsTheFlagsAndRunsOnlyItsOwnInitialize) {
    Scripted scripted;
    TestDirectPlay& play = *scripted.play;
    play.Start();
    EXPECT_EQ(play.initializeCalls, 1);
    play.connectCompleted = true;
    play.enumCompleted = true;
    play.connectResult = DPNERR_SESSIONFULL;
    play.Reset();
    EXPECT_FALSE(play.connectCompleted);
    EXPECT_FALSE(play.enumCompleted);
    EXPECT_EQ(play.connectResult, 0);
    // A new session layer, initialised and asked nothing else yet.
    EXPECT_EQ(scripted.layersMade, 2);
    // `layer` now means the second one, since the factory moved the pointer on. Its call list
    // shows that no server has been chosen on it, so the caller has to do that again.
    EXPECT_EQ(scripted.layer->calls, std::vector<std::string>{"Initialize"});
    EXPECT_EQ(play.initializeCalls, 1);
}

// Walks one entry through its life on a virtual clock: found at 1000, refreshed at 2000, expired
// at 6501 and then revived. An expired entry is marked invalid and kept, which is why `entry` can
// be used throughout.
TEST(DirectPlay, FoundSessionsAreRefreshedExpiredAndRevived) {
    VirtualClock clock(1000);
    Scripted scripted(&clock);
    TestDirectPlay& play = *scripted.play;
    play.Start();
    play.SetServer(kTcpIpProvider); // expires after 4500 ms
    bool changed = false;

    // One session answering twice is one entry; the second answer changes nothing.
    Answer room(7, u"room");
    room.SendTo(play);
    auto list = Listed(play, &changed);
    ASSERT_TRUE(changed);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, u"room");
    EXPECT_EQ(list[0]->hostAddress->GetHostName(), u"192.0.2.1");
    EXPECT_EQ(std::u16string(list[0]->description->pwszSessionName), u"room");
    SessionInfo* entry = list[0];
    clock.Advance(1000);
    // The same instance GUID again: it moves lastSeen on to 2000 but doesn't count as a change of
    // the list.
    room.SendTo(play);
    Listed(play, &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(play.sessions.size(), 1u);
    EXPECT_EQ(entry->lastSeen, 2000u);

    // Not seen for more than the interval: expired at the next look; listed once without it.
    clock.Advance(4500);
    play.ExpireSessions();
    EXPECT_TRUE(entry->valid);
    clock.Advance(1);
    LogCapture log;
    play.ExpireSessions();
    EXPECT_FALSE(entry->valid);
    EXPECT_EQ(log.Count("DirectPlay: Expire Sessions!"), 1);
    // The loss is reported once, as a changed but empty list; the next look reports no change.
    list = Listed(play, &changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(list.empty());
    Listed(play, &changed);
    EXPECT_FALSE(changed);

    // It answers again: the same entry comes back.
    room.SendTo(play);
    list = Listed(play, &changed);
    EXPECT_TRUE(changed);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], entry);

    // A new session goes in front; an expired entry is reused before a new one is made.
    Answer other(8, u"other");
    other.SendTo(play);
    list = Listed(play);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, u"other");
    // Both sessions last answered at 6501 and the clock now stands at 11501. The gap of 5000 is
    // above 4500, so both expire together.
    clock.Advance(5000);
    play.ExpireSessions();
    // Takes over one of the two expired entries, so the count stays at 2. That also means that a
    // kept SessionInfo pointer may describe another session later. The 300-character name is cut
    // to 259.
    Answer third(9, std::u16string(300, u'x'));
    third.SendTo(play);
    EXPECT_EQ(play.sessions.size(), 2u);
    list = Listed(play);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, std::u16string(259, u'x'));
}

// Between StartConnectSession and EndConnectSession the list must not change, because the session
// about to be joined is an entry in it. Answers, expiry and listing are ignored during that time,
// with a log line for each.
TEST(DirectPlay, AConnectPhaseFreezesTheListAndItsGuardPassesBetweenThreads) {
    VirtualClock clock;
    Scripted scripted(&clock);
    TestDirectPlay& play = *scripted.play;
    play.Start();
    play.SetServer(kTcpIpProvider);
    Answer room(7, u"room");
    room.SendTo(play);
    SessionInfo* chosen = Listed(play).at(0);

    // The search thread starts the phase; the user-interface thread joins and ends it.
    std::thread([&] { play.StartConnectSession(); }).join();
    LogCapture log;
    Answer(8, u"late").SendTo(play);
    // Far beyond the 4500 ms interval; outside a phase the chosen session would expire at the next
    // look.
    clock.Advance(100000);
    play.ExpireSessions();
    // Starts as true, so the false below must have come from the call.
    bool changed = true;
    EXPECT_TRUE(Listed(play, &changed).empty());
    EXPECT_FALSE(changed);
    EXPECT_EQ(log.Count("DirectPlay: EnumHostsResponse を無視"), 1);
    EXPECT_EQ(log.Count("DirectPlay: ExpireSessions を無視"), 1);
    EXPECT_EQ(log.Count("DirectPlay: GetSessions を無視"), 1);
    EXPECT_EQ(play.sessions.size(), 1u);
    EXPECT_TRUE(chosen->valid);
    play.ConnectSession(*chosen);
    play.EndConnectSession(false);
    EXPECT_FALSE(play.connectPhaseEvent.Poll());

    // Ending again releases nothing more: the guard is still a single one.
    play.EndConnectSession(false);
    play.sessionLock.Enter();
    // Tries to enter while this thread holds the lock. Had the second EndConnectSession released
    // once too often, there would be room for two and this thread would get in at once.
    auto other = std::async(std::launch::async, [&] {
        play.sessionLock.Enter();
        play.sessionLock.Leave();
    });
    // EXPECT and not ASSERT: the future of std::async waits in its destructor, so returning here,
    // before Leave, would hang the test.
    EXPECT_EQ(other.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    play.sessionLock.Leave();
    EXPECT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(play.sessionLock.GetName(), u"EnumHost");
}

// Search completions are sent by hand. One counts when its handle equals enumHandle; an error in
// it is kept and thrown by the next GetSessions, not by DispatchMessage.
TEST(DirectPlay, AFailedSearchIsReportedOnceAndAStoppedOneIsNot) {
    Scripted scripted;
    TestDirectPlay& play = *scripted.play;
    play.Start();
    play.SetServer(kTcpIpProvider);
    play.port = 2302;

    // Stopped by the user: no failure.
    play.EnumSessions();
    // Kept aside because the part sets enumHandle back to 0 when the completion arrives.
    const DPNHANDLE search = play.enumHandle;
    ASSERT_NE(search, 0u);
    LogCapture log;
    play.CancelSessionEnum();
    EXPECT_EQ(scripted.layer->calls.back(), "CancelAsyncOperation");
    DPNMSG_ASYNC_OP_COMPLETE end;
    end.hAsyncOp = search;
    end.hResultCode = DPN_OK;
    play.DispatchMessage(DPN_MSGID_ASYNC_OP_COMPLETE, &end);
    EXPECT_EQ(play.enumHandle, 0u);
    EXPECT_TRUE(play.enumCompleted);
    EXPECT_NO_THROW(Listed(play));

    // Without a search, cancelling only logs.
    const std::size_t calls = scripted.layer->calls.size();
    play.CancelSessionEnum();
    // An unchanged number of calls shows that the layer wasn't asked to cancel anything.
    EXPECT_EQ(scripted.layer->calls.size(), calls);
    EXPECT_EQ(log.Count("DirectPlay: CancelSessionEnum 開始"), 2);
    EXPECT_EQ(log.Count("DirectPlay: CancelSessionEnum 終了"), 2);

    // Failed: message 148 once; other operations' completions change nothing.
    play.EnumSessions();
    // A handle that belongs to no search of this part, with an error code. It must neither end the
    // running search nor mark it as failed.
    end.hAsyncOp = play.enumHandle + 100;
    end.hResultCode = DPNERR_GENERIC;
    play.DispatchMessage(DPN_MSGID_ASYNC_OP_COMPLETE, &end);
    EXPECT_NE(play.enumHandle, 0u);
    end.hAsyncOp = play.enumHandle;
    play.DispatchMessage(DPN_MSGID_ASYNC_OP_COMPLETE, &end);
    try {
        Listed(play);
        ADD_FAILURE();
    } catch (const DirectX::exec_error& error) {
        EXPECT_EQ(std::u16string(error.what()), Message(148));
    }
    // Throwing used the failure up, so a caller that goes on polling doesn't get the same message
    // again.
    EXPECT_NO_THROW(Listed(play));
    // Two lines for one reported failure: the foreign completion is logged as well, although it
    // changes nothing else.
    EXPECT_EQ(log.Count("DirectPlay: AsyncOpCompleteMsg HRESULT[0x80004005]"), 2);
}

// Each dispatched message is traced at level 4 as a header, a hex dump of its record and an end
// line, then routed to its handler, whose result goes back to the sender.
TEST(DirectPlay, MessagesAreTracedAndRoutedWithTheirResults) {
    Scripted scripted;
    TestDirectPlay& play = *scripted.play;
    play.Start();
    LogCapture log;
    std::vector<std::uint8_t> data(100, 0xAB);
    DPNMSG_RECEIVE receive;
    receive.dpnidSender = 3;
    receive.pReceiveData = data.data();
    receive.dwReceiveDataSize = 100;
    EXPECT_EQ(play.DispatchMessage(DPN_MSGID_RECEIVE, &receive), DPN_OK);
    const auto trace = log.Texts(4);
    // Sixteen bytes to a dump line, rounded up: a record of 40 bytes takes (40 + 15) / 16 = 3
    // lines. The 3 added below are the ID, begin and end lines.
    const std::size_t dumpLines = (sizeof(DPNMSG_RECEIVE) + 15) / 16;
    ASSERT_EQ(trace.size(), 3 + dumpLines);
    // The ID is printed as a signed number: 0xFFFF0011 lies 65519 below 2^32.
    EXPECT_EQ(trace[0], "Message ID[-65519] Received");
    EXPECT_EQ(trace[1], "--------------- Receive Message begin----------");
    char size[16];
    // The size as its little-endian bytes. The pattern fits while the record is smaller than 256
    // bytes, as the upper three bytes are written as 00.
    std::snprintf(size, sizeof size, "%02x 00 00 00 ", static_cast<unsigned>(sizeof(DPNMSG_RECEIVE)));
    EXPECT_EQ(trace[2].substr(0, 12), size); // the record's own size first, not the payload
    EXPECT_EQ(trace.back(), "--------------- Receive Message end------------");
    EXPECT_EQ(log.Texts(2).back(), "DirectPlay: Receive 受信");
    ASSERT_EQ(play.Received().size(), 1u);

    // A message without a handler is traced and answered with 0; a refusal passes unchanged.
    DPNMSG_CREATE_PLAYER peerInfo; // any record
    EXPECT_EQ(play.DispatchMessage(0xFFFF0010, &peerInfo), DPN_OK);
    EXPECT_EQ(log.Count("Message ID[-65520] Received"), 1);
    DPNMSG_INDICATE_CONNECT indicate;
    EXPECT_EQ(play.DispatchMessage(DPN_MSGID_INDICATE_CONNECT, &indicate), DPN_OK);
    play.indicate = [] { return -1; };
    // The handler's own value has to come back as it is, since this is how the game turns a player
    // away.
    EXPECT_EQ(play.DispatchMessage(DPN_MSGID_INDICATE_CONNECT, &indicate), -1);
    EXPECT_EQ(log.Count("DirectPlay: IndicateConnect 受信"), 2);

    // Below level 4 nothing of the trace is written.
    const std::size_t traced = log.Texts(4).size();
    // Silences the trace but not the routing: the second receive still arrives below.
    log.threshold = 3;
    play.DispatchMessage(DPN_MSGID_RECEIVE, &receive);
    EXPECT_EQ(log.Texts(4).size(), traced);
    EXPECT_EQ(play.Received().size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Whole sessions on loopback

// Hosts on any free loopback port.
std::uint16_t Host(TestDirectPlay& host) {
    host.Start();
    host.SetServer(kTcpIpProvider);
    host.port = 0;
    host.CreateSession();
    return host.HostPort();
}

// Joins as the game does: search, phase started on the search thread, join and wait on this one.
void Join(TestDirectPlay& joiner, std::uint16_t port) {
    joiner.Start();
    joiner.SetServer(kTcpIpProvider);
    ASSERT_TRUE(joiner.JoinAt(port));
}

// Runs real sessions with their own threads, so state at another peer is awaited with
// WaitForRoster or WaitUntil before it is compared. The steps build on each other: three joins,
// two sends, a refused join and the departure of the host.
TEST(DirectPlay, FourPeersJoinAgreeOnIdsAndAFifthIsToldMessage146) {
    LogCapture log;
    TestDirectPlay host(TestDirectPlay::Loopback(), nullptr, u"ホスト");
    // The roster includes the host, so three joiners bring it to 4 and the next request gets -1.
    // Set before hosting starts, so that no request can arrive without the limit.
    host.indicate = [&host] { return host.Roster().size() < 4 ? 0 : -1; };
    const std::uint16_t port = Host(host);
    ASSERT_NE(port, 0);
    EXPECT_TRUE(host.isHost);
    // Held by pointer, so each part stays at its address when the vector grows.
    std::vector<std::unique_ptr<TestDirectPlay>> joiners;
    for (int i = 0; i < 3; ++i) {
        joiners.push_back(std::make_unique<TestDirectPlay>(TestDirectPlay::Loopback(), nullptr,
                                                           u"player" + std::u16string(1, u'1' + i)));
        const auto start = std::chrono::steady_clock::now();
        Join(*joiners.back(), port);
        // The search ended with the connect: the join took nowhere near the 30 s limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_FALSE(joiners.back()->isHost);
        EXPECT_TRUE(joiners.back()->sessions.empty()); // freed at the end of the phase
    }
    // The joins return before every peer has necessarily heard of the others, so the rosters are
    // awaited first.
    ASSERT_TRUE(host.WaitForRoster(4));
    for (auto& joiner : joiners) {
        ASSERT_TRUE(joiner->WaitForRoster(4));
        EXPECT_EQ(joiner->Roster(), host.Roster());
    }
    std::set<DPNID> locals = {host.LocalId()};
    for (auto& joiner : joiners) {
        locals.insert(joiner->LocalId());
    }
    EXPECT_EQ(locals.size(), 4u);
    EXPECT_EQ(host.Roster().at(host.LocalId()), u"ホスト");

    // Actions loop back to their sender, information does not.
    const std::string action = "action";
    const std::string info = "info";
    DPNHANDLE handle = 0;
    ASSERT_EQ(joiners[0]->Peer()->SendTo(0, action.data(), std::uint32_t(action.size()), 0, &handle, 8),
              DPNSUCCESS_PENDING);
    // 40 is 8 plus 32. The added bit is the one difference between the two sends apart from the
    // text, and it keeps this message from its sender, as the check on joiners[0] shows.
    ASSERT_EQ(joiners[0]->Peer()->SendTo(0, info.data(), std::uint32_t(info.size()), 0, &handle, 40),
              DPNSUCCESS_PENDING);
    const DPNID sender = joiners[0]->LocalId();
    ASSERT_TRUE(host.WaitUntil([&] { return host.Received().size() == 2; }));
    // Also checks the order: the action was sent first and has to arrive first.
    EXPECT_EQ(host.Received()[0], std::make_pair(sender, action));
    EXPECT_EQ(host.Received()[1], std::make_pair(sender, info));
    ASSERT_TRUE(joiners[0]->WaitUntil([&] { return !joiners[0]->Received().empty(); }));
    EXPECT_EQ(joiners[0]->Received(), (std::vector<std::pair<DPNID, std::string>>{{sender, action}}));

    // A fifth: the game's own check refuses, the joiner is told message 146.
    TestDirectPlay fifth(TestDirectPlay::Loopback());
    try {
        Join(fifth, port);
        ADD_FAILURE();
    } catch (const DirectX::exec_error& error) {
        EXPECT_EQ(std::u16string(error.what()), Message(146));
    }
    EXPECT_TRUE(fifth.Roster().empty());
    EXPECT_EQ(host.Roster().size(), 4u);

    // The host leaves: everyone else sees it destroyed, and exactly one of them hosts now.
    const DPNID oldHost = host.LocalId();
    host.Release();
    int hosts = 0;
    for (auto& joiner : joiners) {
        ASSERT_TRUE(joiner->WaitForRoster(3));
        EXPECT_EQ(joiner->Destroyed(), std::vector<DPNID>{oldHost});
    }
    for (auto& joiner : joiners) {
        // The new host's flag is set by the migration message, which every peer gets.
        ASSERT_TRUE(joiner->WaitUntil([&] {
            return std::count_if(joiners.begin(), joiners.end(), [](auto& j) { return j->isHost.load(); }) ==
                   1;
        }));
        hosts += joiner->isHost ? 1 : 0;
    }
    EXPECT_EQ(hosts, 1);
    // The flag can be seen before the line is written, so the line is awaited before it is
    // counted.
    EXPECT_TRUE(log.WaitFor("Application: ホストになりました"));
    EXPECT_EQ(log.Count("Application: ホストになりました"), 1);
}

// The host holds back its answer while the joiner waits on a virtual clock, so the limit is
// reached without 30 real seconds. The later join then proves that the host's late acceptance has
// no effect.
TEST(DirectPlay, TheThirtySecondJoinLimitOnVirtualTimeGivesMessage145AndCancelsTheConnect) {
    // Made first, so that it outlives the sessions whose threads log into it.
    LogCapture log;
    TestDirectPlay host(TestDirectPlay::Loopback());
    std::promise<void> asked;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<int> requests{0};
    host.indicate = [&] {
        // The first request alone is held back. A second set_value on the same promise would
        // throw, and the later join has to get its answer at once.
        if (requests++ == 0) {
            asked.set_value();
            released.wait(); // the host's program answers late
        }
        return 0;
    };
    const std::uint16_t port = Host(host);

    VirtualClock clock;
    TestDirectPlay late(TestDirectPlay::Loopback(), &clock);
    // The steps of a join one by one, because the test has to step in between ConnectSession and
    // the wait in EndConnectSession.
    late.Start();
    late.SetServer(kTcpIpProvider);
    late.SetHostName(u"127.0.0.1");
    late.port = port;
    late.EnumSessions();
    SessionInfo* found = late.FindSession();
    ASSERT_NE(found, nullptr);
    late.StartConnectSession();
    late.ConnectSession(*found);
    // Makes sure that the request has reached the host and is pending there; otherwise the timeout
    // could strike before any connect was under way. These 20 seconds are real time.
    ASSERT_EQ(asked.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    try {
        late.EndConnectSession(true);
        ADD_FAILURE();
    } catch (const DirectX::exec_error& error) {
        EXPECT_EQ(std::u16string(error.what()), Message(145));
    }
    EXPECT_EQ(log.Texts(1, "DirectPlay: "),
              (std::vector<std::string>{"DirectPlay: Connect 失敗", "DirectPlay: 理由[タイムアウト]"}));
    // The wait must run past the full 30000 ms and notice this within another 500 ms of virtual
    // time.
    EXPECT_GT(clock.Peek(), 30000u);
    EXPECT_LE(clock.Peek(), 30500u);
    // The connect was cancelled: its completion says so.
    ASSERT_TRUE(late.WaitUntil([&] { return late.connectCompleted.load(); }));
    EXPECT_EQ(late.connectResult, DPNERR_USERCANCEL);
    release.set_value(); // the host accepts now, too late

    // Joins are taken in turn: once the next one is in, the late one is settled.
    TestDirectPlay next(TestDirectPlay::Loopback());
    Join(next, port);
    // Two entries are the host and `next`; had the late joiner been let in, the roster would not
    // match.
    ASSERT_TRUE(host.WaitForRoster(2));
    EXPECT_EQ(host.Roster(), next.Roster());
    EXPECT_TRUE(late.Roster().empty());
}

// Expiry runs on the searcher's virtual clock while the answers come in real time, so the test
// waits for the network to fall quiet before it moves the clock.
TEST(DirectPlay, ASearchExpiresAHostThatStoppedAnsweringAfterTheInterval) {
    VirtualClock clock(5000);
    // On the heap, so that it can be destroyed in mid-test while the searcher goes on.
    auto host = std::make_unique<TestDirectPlay>(TestDirectPlay::Loopback());
    const std::uint16_t port = Host(*host);
    TestDirectPlay searcher(TestDirectPlay::Loopback(), &clock);
    searcher.Start();
    searcher.SetServer(kTcpIpProvider);
    EXPECT_EQ(searcher.expireInterval, 150u);
    searcher.SetHostName(u"127.0.0.1");
    searcher.port = port;
    searcher.EnumSessions();
    SessionInfo* found = searcher.FindSession();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, u"session");
    EXPECT_EQ(found->hostAddress->GetPort(), std::optional<std::uint16_t>(port));

    host.reset(); // stops answering
    // Let answers already on their way arrive (none for 300 ms of real time).
    for (int quiet = 0, last = searcher.responses; quiet < 15;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        quiet = searcher.responses == last ? quiet + 1 : 0;
        last = searcher.responses;
    }
    // Exactly the interval of 150 ms, which isn't yet too long; the extra millisecond further down
    // tips it over.
    clock.Advance(150);
    searcher.ExpireSessions();
    bool changed = false;
    EXPECT_TRUE(Listed(searcher, &changed).empty());
    EXPECT_FALSE(changed); // nothing changed since the session was found
    EXPECT_TRUE(found->valid);
    clock.Advance(1);
    searcher.ExpireSessions();
    EXPECT_TRUE(Listed(searcher, &changed).empty());
    EXPECT_TRUE(changed);
    searcher.CancelSessionEnum();
    // The cancel completes later on its own, and enumHandle drops to 0 when it does. Looking
    // earlier could miss a failure wrongly reported for a stopped search.
    ASSERT_TRUE(searcher.WaitUntil([&] { return searcher.enumHandle == 0; }));
    EXPECT_NO_THROW(Listed(searcher));
}

} // namespace
