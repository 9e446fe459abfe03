// The peer-session part of an application: hosting, searching, joining and session messages.
#pragma once

#include "common/framework/DirectX.h"
#include "common/framework/ServerInfo.h"
#include "common/framework/SessionInfo.h"
#include "common/framework/SessionListLock.h"
#include "platform/Event.h"
#include "platform/Guid.h"
#include "platform/SourceLocation.h"
#include "platform/session/SessionMessages.h"
#include "platform/session/SessionPeer.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The peer session of one application, on the platform session layer (platform/session).
//
// Init copies the configuration and starts the session layer through Initialize; Release closes
// it through Close; both call through the table so that an override runs (the game runs its whole
// set-up chain inside its Initialize). Abstract: the program gives its application GUID, its
// session name and its player name, and overrides the four handlers of the game's messages.
//
// Threads: Init, Initialize, GetServers, SetServer, SetHostName, Reset, Close, Release,
// CreateSession, ConnectSession, EndConnectSession and CancelSessionEnum on the user-interface
// thread; EnumSessions, ExpireSessions, GetSessions and StartConnectSession on the session
// dialog's search thread; the message handlers on the session layer's callback thread, never
// while this part holds a lock of its own. The "EnumHost" guard protects the session list; the
// completion flags, results and isHost are atomics.
//
// Failures: every failing call is logged at level 1 ("...に失敗[0x" + code + "]") and thrown as
// DirectX::init_error (Initialize, common message 142) or DirectX::exec_error (143 SetServer, 144
// hosting and searching, 145 to 148 joining) with the text message + "[" + call + "(" + error
// name + ")]", or the message alone where the join was refused or timed out.
class DirectPlay : public DirectX {
public:
    using HRESULT = platform::Result;

    DirectPlay() = default;
    ~DirectPlay() override = default;

    // Copies the application GUID and the maximum players from the DirectPlayConfig, then calls
    // Initialize. Throws what Initialize throws.
    void Init(const DirectXConfig& config) override;

    // Calls Close, then clears the two events. Never throws; safe on a part never initialised.
    void Release() override;

    // Prepares both address objects for `provider` and sets the expire interval to three search
    // retry intervals. Returns true; throws exec_error (143).
    virtual bool SetServer(platform::Guid provider);

    // Hosts a session on the device address (with `port` when usePort). Sets isHost. Throws
    // exec_error (144).
    virtual void CreateSession();

    // Begins a connect phase: the phase event is set and the "EnumHost" guard taken until
    // EndConnectSession, so that no answer refreshes or frees the entry being joined. A phase
    // already begun is not begun again.
    virtual void StartConnectSession();

    // Ends the connect phase (releases the guard only when this phase took it). With `wait`,
    // waits in 500 ms steps of GetClock() until the connect and the search have both completed,
    // at most 30 s, then frees the session list. Throws exec_error: 145 after 30 s (the connect is
    // cancelled, and a join that completed at that moment is left again); 146 when the host
    // refused; 147 + "[" + error name + "]。" for another failure.
    virtual void EndConnectSession(bool wait);

    // Starts joining `session` (an entry GetSessions handed out). Clears isHost. Throws
    // exec_error: 146 alone when the host refused at once, else 148 with the call's name.
    virtual void ConnectSession(SessionInfo& session);

    // Clears the completion flags and the connect result, and closes and initialises the session
    // layer again (this part's own Close and Initialize, not an override's).
    virtual void Reset();

    // The host a search asks (empty: a broadcast on the local network); at most 1023 characters
    // are kept.
    virtual void SetHostName(const std::u16string& name);

    // Starts a search that runs until CancelSessionEnum, a connect or Close ends it. Throws
    // exec_error (144).
    virtual void EnumSessions();

    // When the list changed since the last call: appends every valid entry, front to back, and
    // returns true; otherwise appends nothing and returns false (also during a connect phase).
    // The pointers stay valid until FreeSessionInfo. Throws exec_error (148 alone) once after a
    // search has failed.
    virtual bool GetSessions(std::vector<SessionInfo*>& sessions);

    // Frees every entry of the session list. Takes no lock of its own.
    virtual void FreeSessionInfo();

    // Appends the installed service providers; false (nothing appended) when they cannot be
    // listed.
    virtual bool GetServers(std::vector<ServerInfo>& servers);

    // The session name when hosting and the player name, from the program's settings.
    virtual std::u16string GetSessionName() = 0;
    virtual std::u16string GetPlayerName() = 0;

    // Creates and initialises the session layer with this part's message callback. Throws
    // DirectX::init_error (142).
    virtual void Initialize();

    // Closes the session layer (waiting until its last message was handled) and releases it and
    // both addresses; safe when nothing exists. Never throws.
    virtual void Close();

    // The GUID that identifies the program's sessions.
    virtual platform::Guid GetApplicationGuid() = 0;

    // Handlers of the session layer's messages, called by DispatchMessage through the table.
    virtual HRESULT ConnectCompleteMsg(platform::session::DPNMSG_CONNECT_COMPLETE* message);
    virtual HRESULT AsyncOpCompleteMsg(platform::session::DPNMSG_ASYNC_OP_COMPLETE* message);
    virtual HRESULT EnumHostsResponse(platform::session::DPNMSG_ENUM_HOSTS_RESPONSE* message);
    // The game's four: a joining peer (0 accepts, a failure code refuses), a new player, a
    // player gone, data. The defaults log their name and return 0.
    virtual HRESULT IndicateConnect(platform::session::DPNMSG_INDICATE_CONNECT* message);
    virtual HRESULT CreatePlayer(platform::session::DPNMSG_CREATE_PLAYER* message);
    virtual HRESULT DestroyPlayer(platform::session::DPNMSG_DESTROY_PLAYER* message);
    virtual HRESULT Receive(platform::session::DPNMSG_RECEIVE* message);

    // Clears the valid flag of the entries not seen for longer than the expire interval (not
    // during a connect phase).
    void ExpireSessions();

    // Stops the running search; its completion clears the search handle.
    void CancelSessionEnum();

    // The function the session layer calls, with this object as the context.
    static HRESULT MessageCallback(void* context, uint32_t messageId, void* message);

    // Traces the message at level 4 and hands it to its handler; the host-migration message is
    // answered here. Returns the handler's result (0 for messages without a handler).
    HRESULT DispatchMessage(uint32_t messageId, void* message);

    // Written by the settings sheet before hosting or searching: the port, and whether to use it
    // (otherwise the session layer chooses).
    int32_t port = -1;
    bool usePort = true;
    // True while this peer hosts the session (set by hosting, cleared by joining, set again when
    // the host migrates here). The game reads it for its game information and sets it itself
    // when it plays without a network.
    std::atomic<bool> isHost{false};
    // The provider given to the last SetServer.
    platform::Guid serviceProvider;

protected:
    // Makes the session layer object; tests give one on loopback or a scripted one.
    virtual std::unique_ptr<platform::session::SessionPeer> CreatePeer();

    // Copied from the configuration by Init.
    platform::Guid applicationGuid;
    uint32_t maxPlayers = 0;

    // The session layer (the game sends its messages through it) and the two addresses.
    std::unique_ptr<platform::session::SessionPeer> peer;
    std::unique_ptr<platform::session::SessionAddress> deviceAddress;
    std::unique_ptr<platform::session::SessionAddress> hostAddress;
    std::u16string hostName;

    // The sessions found, newest entry at the front; guarded by sessionLock.
    std::list<SessionInfo> sessions;
    // Milliseconds after which an entry that has not answered expires.
    uint32_t expireInterval = 0;
    // The running search (0: none) and the last connect.
    std::atomic<platform::session::DPNHANDLE> enumHandle{0};
    platform::session::DPNHANDLE connectHandle = 0;
    // Set while a connect phase runs; set when the search ended with a failure.
    platform::Event connectPhaseEvent{platform::Event::Kind::ManualReset};
    platform::Event enumErrorEvent{platform::Event::Kind::ManualReset};
    SessionListLock sessionLock{u"EnumHost"};
    std::atomic<bool> connectCompleted{false};
    std::atomic<bool> enumCompleted{false};
    std::atomic<HRESULT> connectResult{0};
    std::atomic<bool> sessionsChanged{false};

private:
    HRESULT HostMigrated(const platform::session::DPNMSG_HOST_MIGRATE& message);

    // Adds the port to `address` (null: the layer is not initialised); throws exec_error (144),
    // logged as a line of the caller's place.
    void AddPort(platform::session::SessionAddress* address,
                 const platform::SourceLocation& where = platform::SourceLocation::current());
    // Gives the session layer the player's name; the layer's result.
    HRESULT SetPlayerName();
    // Logs a join that failed: "DirectPlay: Connect 失敗", then "DirectPlay: 理由[" + reason + "]".
    void LogConnectFailure(const std::u16string& reason,
                           const platform::SourceLocation& where = platform::SourceLocation::current());
    // Logs a join that failed as LogConnectFailure does, then throws exec_error with `text`.
    [[noreturn]] void
    FailConnect(const std::u16string& reason, const std::u16string& text,
                const platform::SourceLocation& where = platform::SourceLocation::current());

    // The guard a connect phase holds on sessionLock, from StartConnectSession to
    // EndConnectSession (which may run on another thread); guarded by phaseMutex_.
    std::optional<SessionListGuard> phaseGuard_;
    std::mutex phaseMutex_;
    // Held while a search starts and while its completion is matched, so that a completion that
    // comes at once is matched to the handle being stored.
    std::mutex enumStartMutex_;
};
