// The lobby program's client of the lobby server: lookup, login, the receive and keep-alive
// threads, every command, and the member and room lists that the server's messages build.
#pragma once

#include "common/foundation/NamedLock.h"
#include "common/foundation/NetworkClientSync.h"
#include "lobby/IdleSource.h"
#include "lobby/LobbyMember.h"
#include "lobby/LobbyMessage.h"
#include "lobby/LobbyRoom.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class GameProfile;
class LobbyMessageReader;
class LobbyNotifier;

// One object for the whole run, owned by the lobby's window.
//
// Threads. The user-interface thread calls everything below; a login starts a receive thread,
// which reads the server's messages and handles each while it holds the "Lobby" lock, and a
// keep-alive thread, which sends "p" every keep-alive period and switches the user's status to
// away and back from the idle source. The game launch thread calls GameOver and Change. The lock
// is recursive; every command holds it for its whole message, so messages never interleave on the
// wire, and the lists and the user's values are changed only under it.
//
// The window. Every change is told through the LobbyNotifier (queued by its contract: the
// connection never waits for the window, and never shows anything itself). The window reads the
// lists with CopyMembers / CopyRooms, or under GetLock() through GetMembers / GetRooms / Find*.
//
// Waiting. Only the receive waits without limit (the server may be silent for long); connecting
// and every send are bounded by Timing::networkTimeout, so an unanswering host or a server that
// stops reading cannot hang a command. Disconnect (and a new Login) shuts the socket down to wake
// the blocked receive, joins both threads, and only then frees the socket client.
//
// Failures are myexception kinds: NetworkHelper::network_error with the lobby's strings 158
// (server entry), 161 (login) and 172 (a failed send or receive: the member list is emptied and the
// logged-in flag cleared first), exec_error with 159 or 160 for a handle or room that the lists do
// not hold.
class LobbyConnect {
public:
    // The periods of the keep-alive thread and the network limits; tests shorten them.
    struct Timing {
        // One round of the keep-alive thread: it then checks for a stop, counts, and asks for
        // the idle time.
        std::chrono::milliseconds round{1000};
        // Rounds from one "p" to the next (the first goes this many rounds after login).
        int keepAliveRounds = 60;
        // The limit on connecting and on each send.
        std::chrono::milliseconds networkTimeout = NetworkClientSync::kDefaultTimeout;
    };

    // The protocol number sent with "join".
    static constexpr char16_t kProtocolNumber[] = u"104";

    // Idle detection through the Rozi library in the program's own folder.
    LobbyConnect();
    // Idle detection through `idleSource` (never null), with the given periods.
    LobbyConnect(std::unique_ptr<IdleSource> idleSource, Timing timing);
    // Disconnects: the threads are joined before anything is freed.
    virtual ~LobbyConnect();
    LobbyConnect(const LobbyConnect&) = delete;
    LobbyConnect& operator=(const LobbyConnect&) = delete;

    // ---- Set-up by the window ----

    // The receiver of every notification; null sends none. Set before the first login; the
    // notifier must outlive the connection's threads (until Disconnect).
    void SetNotifier(LobbyNotifier* notifier) { notifier_ = notifier; }
    // Installs the idle source's input hooks; Disconnect removes them again.
    void SetHook();
    // Whether the idle detection library is there.
    bool IsIdleLoaded() const { return idleSource_->IsLoaded(); }
    // The address of the server lookup ("LobbyLocationURL" of the settings).
    void SetLookupUrl(std::u16string url);

    // ---- Server lookup and login ----

    // Appends the server entries of the lookup: the response body (whatever the status) read as
    // Shift-JIS and split at every ";", nothing trimmed, an empty piece after the last ";" left
    // out. Throws NetworkHelper::network_error from the HTTP client, or the text conversion's
    // failure.
    void SearchServers(std::vector<std::u16string>& entries);
    // Takes one server entry, name "[" host ":" port "]": the game name is the text before the
    // first "[", host and port the first two ":" pieces inside the brackets (the port read as a
    // decimal number; text after "]" ignored), and the game profile becomes the one whose key
    // name equals the game name (kept as it was when none does). Throws network_error (string
    // 158) when the brackets hold no ":"; the game name is then already replaced.
    void SetServer(const std::u16string& entry);
    // Ends the threads of a previous session, connects, sends the version tag and "join", and
    // starts the receive and keep-alive threads; the user counts as logged in once the server's
    // "connected" arrives. Throws network_error: string 161 when the connection cannot be made,
    // the socket client's text when the tag cannot be sent, 172 when "join" cannot. After a
    // failure no thread runs.
    void Login();
    // Sends "bye" and empties the member list (the room list stays); the session ends when the
    // server answers "disconnected", or at Disconnect.
    void Logout();
    // Removes the idle hooks, ends both threads and releases the socket client.
    void Disconnect();

    // ---- Commands: each writes one message; a failed send throws network_error (172) ----

    void Send(const std::u16string& text); // "send" text, current room
    void Host();                           // "host" current room
    // "connect" handle of the hosting member, current room; exec_error (159) and nothing sent
    // when the member list does not hold the handle.
    void Connect(const std::u16string& handle);
    void GameStart(); // "gamestart" current room
    void GameOver();  // "gameover" current room
    // "change" handle, password, colour, status, and the game profile's level text and game
    // version, asked anew (empty without a profile).
    void Change();
    void CreateRoom(const std::u16string& name, const std::u16string& password,
                    const std::u16string& entryMessage);
    // "joinroom" with the user's own handle.
    void JoinRoom(const std::u16string& name, const std::u16string& password);
    void QuitRoom(const std::u16string& name);
    // Writes one message: `list` is the command then its arguments.
    void WriteMessage(const std::vector<std::u16string>& list);

    // ---- Lists ----

    // The "Lobby" lock, for reading the lists in place.
    NamedLock& GetLock() { return lock_; }
    // The lists in arrival order; only while the caller holds GetLock().
    const std::vector<LobbyMember>& GetMembers() const { return members_; }
    const std::vector<LobbyRoom>& GetRooms() const { return rooms_; }
    // Copies of the lists, taken under the lock. Any thread.
    std::vector<LobbyMember> CopyMembers() const;
    std::vector<LobbyRoom> CopyRooms() const;
    // The first member with that handle (exact comparison); exec_error (159) when none. The
    // reference is valid while the caller holds GetLock().
    LobbyMember& FindMember(const std::u16string& handle);
    // The first room with that name; exec_error (160) when none. As FindMember.
    LobbyRoom& FindRoom(const std::u16string& name);
    // The members whose connecting flag is on and whose connected host is `handle`.
    int CountConnected(const std::u16string& handle) const;
    // Whether `handle` is in the ignore list (exact comparison).
    bool IsIgnored(const std::u16string& handle) const;

    // ---- The user's values, set by the window; any thread ----

    std::u16string GetHandle() const;
    void SetHandle(std::u16string handle);
    std::u16string GetPassword() const;
    // The password sent with "join" and "change"; empty unless the user chose to send one.
    void SetPassword(std::u16string password);
    int GetColour() const { return colour_; }
    void SetColour(int colour) { colour_ = colour; }
    std::u16string GetStatus() const;
    void SetStatus(std::u16string status);
    // The room the user is in, as the last "joinroom" for the user's handle set it.
    std::u16string GetCurrentRoom() const;
    // The away switch ("Rozi") and the idle minutes ("IdleTime").
    bool GetIdleEnabled() const { return idleEnabled_; }
    void SetIdleEnabled(bool on) { idleEnabled_ = on; }
    int GetIdleMinutes() const { return idleMinutes_; }
    void SetIdleMinutes(int minutes) { idleMinutes_ = minutes; }
    // The ignore flag of the settings page; the connection itself does not read it.
    bool GetIgnoreFlag() const { return ignoreFlag_; }
    void SetIgnoreFlag(bool on) { ignoreFlag_ = on; }
    std::vector<std::u16string> GetIgnoreList() const;
    void SetIgnoreList(std::vector<std::u16string> handles);
    // On from the server's "connected" until "disconnected", "shutdown" or a failed read or write.
    bool IsLoggedIn() const { return loggedIn_; }
    // The chosen server entry's game name, host and port, and the game profile (not owned; null
    // before any entry named a game).
    std::u16string GetGameName() const;
    std::u16string GetHost() const;
    int GetPort() const;
    GameProfile* GetGameProfile() const;

    // ---- The receive thread's handling ----

    // Handles one message of the server, as the receive thread does, under the lock. A message
    // with fewer arguments than its handling reads, with counts that point outside it, or beyond
    // the reader's limits, is ignored with a log line. Throws exec_error (159, 160) for a handle
    // or room that the lists do not hold, and the server's reason for "shutdown". Public for the
    // tests and the fuzzer, which feed messages without a socket.
    void HandleMessage(const LobbyMessage& message);

private:
    using Handler = void (LobbyConnect::*)(const LobbyMessage&);
    struct Dispatch {
        const char16_t* command;
        size_t arguments; // the arguments the handling reads
        Handler handler;
    };
    static const Dispatch kDispatch[];

    void OnConnected(const LobbyMessage& message);
    void OnDisconnected(const LobbyMessage& message);
    void OnError(const LobbyMessage& message);
    void OnSystem(const LobbyMessage& message);
    void OnShutdown(const LobbyMessage& message);
    void OnJoin(const LobbyMessage& message);
    void OnChange(const LobbyMessage& message);
    void OnMember(const LobbyMessage& message);
    void OnBye(const LobbyMessage& message);
    void OnSend(const LobbyMessage& message);
    void OnHost(const LobbyMessage& message);
    void OnConnect(const LobbyMessage& message);
    void OnGameStart(const LobbyMessage& message);
    void OnGameOver(const LobbyMessage& message);
    void OnCreateRoom(const LobbyMessage& message);
    void OnDestroyRoom(const LobbyMessage& message);
    void OnJoinRoom(const LobbyMessage& message);
    void OnQuitRoom(const LobbyMessage& message);
    void OnRoom(const LobbyMessage& message);
    void IgnoreMalformed(const LobbyMessage& message);

    void ReceiveLoop();
    void KeepAliveLoop();
    void CheckIdle();
    // Reads one message; false when the stream ended because of our own stop request. A failed or
    // short read otherwise is a broken connection (throws 172).
    bool ReadMessage(LobbyMessageReader& reader, LobbyMessage& message);
    // Sends bytes already framed; a failure is a broken connection.
    void WriteLine(const std::string& bytes);
    // Empties the member list, tells the window, clears the logged-in flag and throws string 172.
    [[noreturn]] void BrokenConnection();
    void SystemLine(const std::u16string& line);
    void UpdateBoth();
    void RequestStop();
    bool StopRequested();
    // Waits up to `period` for a stop request; true when there is one.
    bool WaitForStop(std::chrono::milliseconds period);
    // Ends the receive and keep-alive threads of the current session, if any.
    void StopThreads();

    const std::unique_ptr<IdleSource> idleSource_;
    const Timing timing_;
    std::unique_ptr<NetworkClientSync> client_;
    std::atomic<LobbyNotifier*> notifier_{nullptr};
    mutable NamedLock lock_{u"Lobby"};
    std::thread receiveThread_;
    std::thread keepAliveThread_;

    // Guarded by lock_.
    std::u16string lookupUrl_;
    std::u16string gameName_;
    GameProfile* gameProfile_ = nullptr;
    std::u16string host_;
    int port_ = 0;
    std::vector<LobbyMember> members_;
    std::vector<LobbyRoom> rooms_;
    std::u16string handle_;
    std::u16string password_;
    std::u16string status_;
    std::u16string currentRoom_;
    std::vector<std::u16string> ignoreList_;
    bool away_ = false;
    std::u16string savedStatus_;
    int hooks_ = 0; // SetHook calls not yet balanced by a FreeHook

    std::atomic<bool> loggedIn_{false};
    std::atomic<int> colour_{0};
    std::atomic<bool> idleEnabled_{false};
    std::atomic<int> idleMinutes_{0};
    std::atomic<bool> ignoreFlag_{false};

    // The stop request of the session's threads.
    std::mutex stopMutex_;
    std::condition_variable stopChanged_;
    bool stopRequested_ = false;
};
