// The peer-session part of an application: hosting, searching, joining and session messages.
#include "common/framework/DirectPlay.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/StringHelper.h"
#include "platform/LogWriter.h"
#include "platform/session/SessionResult.h"

#include <cstring>

using namespace platform;
using namespace platform::session;

namespace {

// The separator lines around description and address dumps.
constexpr const char16_t* kAppDescLine = u"------------------ AppDesc --------------------";
constexpr const char16_t* kAddressLine = u"------------------ Address --------------------";

// The longest wait for a join, and the step between two looks, in milliseconds.
constexpr uint32_t kConnectWait = 30000;
constexpr uint32_t kConnectPoll = 500;

// The longest host name kept, and the longest session name an entry holds.
constexpr std::size_t kHostNameLength = 1023;
constexpr std::size_t kSessionNameLength = 259;

// A level passes when it is at or below the writer's threshold, so lower numbers are the more
// important messages. With no log writer installed the answer is false.
bool Traced(LogLevel level) {
    return g_logWriter != nullptr && level <= g_logWriter->threshold;
}

// LogHexDump takes the range as begin and one past the end. The empty u"" in front of __FILE__
// turns the path into a UTF-16 literal, and the place logged is this helper's, not its caller's.
void DumpBytes(const void* record, std::size_t size, LogLevel level) {
    const auto* begin = static_cast<const unsigned char*>(record);
    LogHexDump(begin, begin + size, g_logWriter, u"" __FILE__, __LINE__, level);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void DirectPlay::Init(const DirectXConfig& config) {
    const auto& record = ConfigRecord<DirectPlayConfig>(config, u"DirectPlay");
    applicationGuid = record.applicationGuid;
    maxPlayers = record.maxPlayers;
    // Called last, so that an override of Initialize already finds the GUID and the player limit
    // copied.
    Initialize();
}

// The events are reset after Close because closing can complete a running search with a failure,
// and AsyncOpCompleteMsg would then set enumErrorEvent again.
void DirectPlay::Release() {
    Close();
    connectPhaseEvent.Reset();
    enumErrorEvent.Reset();
}

std::unique_ptr<SessionPeer> DirectPlay::CreatePeer() {
    return CreateSessionPeer();
}

void DirectPlay::Initialize() {
    LOG_LINE(kLogStep, u"DirectPlay: 初期化開始");
    peer = CreatePeer();
    if (!peer) {
        // CreatePeer gives only a null pointer and no result code, so the out-of-memory code
        // stands in for the reason in the log and the exception.
        FailCall<init_error>(u"DirectPlay: DirectPlay8Peer の作成に失敗", 142, u"CoCreateInstance",
                             DPNERR_OUTOFMEMORY);
    }
    // The object itself is the callback's context, and MessageCallback casts it back. From this
    // call on, handlers may run on the layer's own thread, so whatever they use must be ready
    // before it.
    const HRESULT result = peer->Initialize(this, &DirectPlay::MessageCallback, 0);
    if (platform::Failed(result)) {
        FailCall<init_error>(u"DirectPlay: DirectPlay Initialize 失敗", 142, u"Initialize", result);
    }
    LOG_LINE(kLogStep, u"DirectPlay: 初期化完了");
}

// Unlike the set-up and joining calls, a failure here is logged and returned as false instead of
// thrown. The providers go into a local list first, so a failed listing leaves `servers` as it
// was.
bool DirectPlay::GetServers(std::vector<ServerInfo>& servers) {
    LOG_LINE(kLogStep, u"DirectPlay: GetServers 開始");
    std::vector<DPN_SERVICE_PROVIDER_INFO> providers;
    if (!peer || platform::Failed(peer->EnumServiceProviders(providers))) {
        LOG_LINE(kLogFailure, u"DirectPlay: EnumServiceProviders 失敗");
        return false;
    }
    for (const auto& provider : providers) {
        // A provider without a name becomes an empty string, because building a string from a null
        // pointer is undefined.
        const std::u16string name = provider.pwszName != nullptr ? provider.pwszName : u"";
        LOG_LINE(kLogDetail, u"DirectPlay: SP[" + name + u"]追加");
        servers.push_back(ServerInfo{name, provider.guid});
    }
    LOG_LINE(kLogStep, u"DirectPlay: GetServers 終了");
    return true;
}

bool DirectPlay::SetServer(platform::Guid provider) {
    LOG_LINE(kLogStep, u"DirectPlay: SetServer 開始");
    DPN_SP_CAPS caps;
    // The capabilities are asked before anything is changed: a provider that fails here leaves the
    // addresses, the interval and serviceProvider as they were.
    const HRESULT result = peer ? peer->GetSPCaps(provider, caps, 0) : DPNERR_UNINITIALIZED;
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectPlay: GetSPCaps", 143, u"GetSPCaps", result);
    }
    // A host may miss a few answers before its entry goes. A retry interval of 1500 ms, for
    // example, gives 4500 ms, which ExpireSessions compares with the age of each entry.
    expireInterval = 3 * caps.dwDefaultEnumRetryInterval;
    LOG_LINE(kLogStep,
             u"DirectPlay: EnumHostExpireInterval[" + IntToString(static_cast<int>(expireInterval)) + u"]");
    // Each call starts both addresses afresh: a host name or port of an earlier search goes.
    for (auto* address : {&deviceAddress, &hostAddress}) {
        *address = std::make_unique<SessionAddress>();
        const HRESULT set = (*address)->SetSP(provider);
        if (platform::Failed(set)) {
            FailCall<exec_error>(u"DirectPlay: SetSP", 143, u"SetSP", set);
        }
    }
    LOG_LINE(kLogStep, u"DirectPlay: SetServer 終了");
    serviceProvider = provider;
    return true;
}

void DirectPlay::SetHostName(const std::u16string& name) {
    hostName = name.substr(0, kHostNameLength);
}

// The peer is closed before it is destroyed, so a handler still running during the close, such as
// HostMigrated, finds it in place. A second call finds null pointers and does nothing.
void DirectPlay::Close() {
    deviceAddress.reset();
    hostAddress.reset();
    if (peer) {
        peer->Close(0); // returns after the last message was handled
        peer.reset();
    }
}

void DirectPlay::Reset() {
    // The flags are cleared after the close: closing completes a pending connect or search, and
    // those completions must not be mistaken for the next join's.
    DirectPlay::Close();
    connectCompleted = false;
    enumCompleted = false;
    connectResult = 0;
    enumHandle = 0;
    // The close above dropped both addresses and Initialize does not make new ones, so SetServer
    // has to run again before CreateSession or EnumSessions, which throw without them.
    DirectPlay::Initialize();
}

void DirectPlay::AddPort(SessionAddress* address, const platform::SourceLocation& where) {
    // The address component is an unsigned 32-bit value, so the signed port is converted first.
    // The default of -1 would become 4294967295, so a real port has to be set while usePort is
    // true.
    const uint32_t value = static_cast<uint32_t>(port);
    const HRESULT result =
        address != nullptr ? address->AddComponent(DPNA_KEY_PORT, &value, sizeof value, DPNA_DATATYPE_DWORD)
                           : DPNERR_UNINITIALIZED;
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectPlay: AddComponent(port) に失敗", 144, u"AddComponent", result, where);
    }
}

DirectPlay::HRESULT DirectPlay::SetPlayerName() {
    const std::u16string playerName = GetPlayerName();
    DPN_PLAYER_INFO player;
    player.dwInfoFlags = DPNINFO_NAME;
    player.pwszName = playerName.c_str();
    // The record only points at playerName, which lives until this function returns. The
    // synchronous flag makes the layer finish with the name before that.
    return peer ? peer->SetPeerInfo(player, DPNSETPEERINFO_SYNC) : DPNERR_UNINITIALIZED;
}

void DirectPlay::LogConnectFailure(const std::u16string& reason, const platform::SourceLocation& where) {
    WriteLog(where, u"DirectPlay: Connect 失敗", kLogFailure);
    WriteLog(where, u"DirectPlay: 理由[" + reason + u"]", kLogFailure);
}

void DirectPlay::FailConnect(const std::u16string& reason, const std::u16string& text,
                             const platform::SourceLocation& where) {
    LogConnectFailure(reason, where);
    throw exec_error(text);
}

// ---------------------------------------------------------------------------------------------
// Hosting

void DirectPlay::CreateSession() {
    LOG_LINE(kLogStep, u"DirectPlay: CreateSession 開始");
    // Set before Host is called, so that a handler running while the session opens already reads
    // the host role.
    isHost = true;
    if (usePort) {
        LOG_LINE(kLogStep, u"DirectPlay: ポート[" + IntToString(port) + u"]");
        // A host needs the port on its own device address only; a search puts it on both
        // addresses.
        AddPort(deviceAddress.get());
    }
    // This also stands in for a null check: without a peer it returns DPNERR_UNINITIALIZED and the
    // function throws here, so the later uses of peer need no test.
    HRESULT result = SetPlayerName();
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectPlay: SetPeerInfo に失敗", 144, u"SetPeerInfo", result);
    }
    // The description below keeps a pointer into this string, so it has to live until Host has
    // returned.
    const std::u16string sessionName = GetSessionName();
    DPN_APPLICATION_DESC description;
    // When the host leaves, the session passes to another peer instead of ending, and the layer
    // sends the message that HostMigrated answers.
    description.dwFlags = DPNSESSION_MIGRATE_HOST;
    description.guidApplication = applicationGuid;
    description.dwMaxPlayers = maxPlayers;
    description.pwszSessionName = sessionName.c_str();
    LOG_LINE(kLogDetail, u"AppDesc");
    LOG_LINE(kLogDetail, kAppDescLine);
    DumpBytes(&description, sizeof description, kLogDetail);
    LOG_LINE(kLogDetail, kAppDescLine);
    // Reached with a null address only when usePort is false; otherwise AddPort has thrown
    // already.
    if (!deviceAddress) {
        FailCall<exec_error>(u"DirectPlay: Host に失敗", 144, u"Host", DPNERR_INVALIDDEVICEADDRESS);
    }
    LOG_LINE(kLogDetail, u"DeviceAddress[" + deviceAddress->GetURL() + u"]");
    result = peer->Host(description, *deviceAddress, DPNHOST_OKTOQUERYFORADDRESSING);
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectPlay: Host に失敗", 144, u"Host", result);
    }
    std::vector<std::unique_ptr<SessionAddress>> addresses;
    // The addresses are fetched for the log alone, so a failure here is passed over and hosting
    // still counts as done.
    if (peer->GetLocalHostAddresses(addresses, 0) == DPN_OK) {
        LOG_LINE(kLogDetail, kAddressLine);
        for (const auto& address : addresses) {
            LOG_LINE(kLogDetail, address->GetURL());
        }
        LOG_LINE(kLogDetail, kAddressLine);
    }
    LOG_LINE(kLogStep, u"DirectPlay: CreateSession 終了");
}

// ---------------------------------------------------------------------------------------------
// Searching

void DirectPlay::EnumSessions() {
    LOG_LINE(kLogStep, u"DirectPlay: EnumSessions 開始");
    // Makes the next GetSessions return true even if nothing was found yet, so that the caller can
    // redraw its list from empty.
    sessionsChanged = true;
    DPN_APPLICATION_DESC description;
    // Hosting publishes the configured applicationGuid, while a search filters by
    // GetApplicationGuid(). The two have to be equal for peers to find each other's sessions.
    description.guidApplication = GetApplicationGuid();
    if (!hostAddress || !deviceAddress || !peer) {
        FailCall<exec_error>(u"DirectPlay: EnumHosts に失敗", 144, u"EnumHosts", DPNERR_UNINITIALIZED);
    }
    if (!hostName.empty()) {
        // The size is in bytes and includes the terminator: a name of 4 characters gives (4 + 1) *
        // 2 = 10.
        const HRESULT result = hostAddress->AddComponent(
            DPNA_KEY_HOSTNAME, hostName.c_str(),
            static_cast<uint32_t>((hostName.size() + 1) * sizeof(char16_t)), DPNA_DATATYPE_STRING);
        if (platform::Failed(result)) {
            FailCall<exec_error>(u"DirectPlay: AddComponent(address) に失敗", 144, u"AddComponent", result);
        }
        LOG_LINE(kLogStep, u"AddComponent(address) 完了");
    }
    if (usePort) {
        LOG_LINE(kLogStep, u"AddComponent(port) 開始");
        LOG_LINE(kLogStep, u"DirectPlay: ポート[" + IntToString(port) + u"]");
        AddPort(hostAddress.get());
        AddPort(deviceAddress.get());
        LOG_LINE(kLogStep, u"AddComponent(port) 完了");
    }
    {
        // Without this lock a completion arriving before the handle is stored would be compared
        // with the old handle and dropped. enumCompleted would then stay false, and
        // EndConnectSession would wait until its time-out.
        std::lock_guard<std::mutex> lock(enumStartMutex_);
        DPNHANDLE handle = 0;
        // The count and the time-out are infinite, so the search does not run out by itself. The
        // zero between them selects the provider's default retry interval, the same one from which
        // SetServer derives expireInterval.
        const HRESULT result = peer->EnumHosts(description, *hostAddress, *deviceAddress, INFINITE, 0,
                                               INFINITE, &handle, DPNENUMHOSTS_OKTOQUERYFORADDRESSING);
        // Pending is the ordinary result of an asynchronous start and no failure. How the search
        // ends is reported later to AsyncOpCompleteMsg.
        if (platform::Failed(result) && result != DPNSUCCESS_PENDING) {
            FailCall<exec_error>(u"DirectPlay: EnumHosts に失敗", 144, u"EnumHosts", result);
        }
        enumHandle = handle;
    }
    LOG_LINE(kLogStep, u"DirectPlay: EnumSessions 終了");
}

HRESULT DirectPlay::EnumHostsResponse(DPNMSG_ENUM_HOSTS_RESPONSE* message) {
    // Tested before the lock is asked for: during a connect phase the phase itself holds the lock,
    // and the callback thread would wait for the whole phase.
    if (connectPhaseEvent.Poll()) {
        LOG_LINE(kLogStep, u"DirectPlay: EnumHostsResponse を無視");
        return DPN_OK;
    }
    LOG_LINE(kLogStep, u"DirectPlay: EnumHostsResponse 受信");
    const DPN_APPLICATION_DESC& received = *message->pApplicationDescription;
    SessionListGuard guard(sessionLock);
    SessionInfo* entry = nullptr;
    for (SessionInfo& session : sessions) {
        // The instance GUID tells one running session from another, even where names are equal. An
        // expired entry is matched too, so a host that answers again gets its old slot back.
        if (session.description && session.description->guidInstance == received.guidInstance) {
            entry = &session;
            break;
        }
    }
    if (entry == nullptr) {
        sessionsChanged = true;
        // A new session takes over an expired slot before the list grows. Pointers handed out by
        // GetSessions remain valid because list nodes do not move, but the slot may now describe a
        // different session.
        for (SessionInfo& session : sessions) {
            if (!session.valid) {
                entry = &session;
                break;
            }
        }
        if (entry == nullptr) {
            sessions.emplace_front();
            entry = &sessions.front();
        }
    }
    // The old description and addresses give way to the new ones.
    entry->description.reset();
    entry->descriptionName.clear();
    entry->hostAddress = message->pAddressSender->Duplicate();
    entry->deviceAddress = message->pAddressDevice->Duplicate();
    // This copies the record but not the name it points to, which still belongs to the message.
    // The pointer is therefore turned to the entry's own, possibly shortened, string below; a null
    // name stays null.
    entry->description = std::make_unique<DPN_APPLICATION_DESC>(received);
    if (received.pwszSessionName != nullptr) {
        entry->descriptionName = std::u16string(received.pwszSessionName).substr(0, kSessionNameLength);
        entry->description->pwszSessionName = entry->descriptionName.c_str();
    }
    entry->lastSeen = GetClock().Now();
    // An entry that was expired or has just been made counts as a change; a mere repeat answer of
    // a valid one does not, so the list is not redrawn for it.
    if (!entry->valid) {
        sessionsChanged = true;
    }
    entry->name = entry->descriptionName;
    entry->valid = true;
    return DPN_OK;
}

void DirectPlay::ExpireSessions() {
    if (connectPhaseEvent.Poll()) {
        LOG_LINE(kLogStep, u"DirectPlay: ExpireSessions を無視");
        return;
    }
    const uint32_t now = GetClock().Now();
    SessionListGuard guard(sessionLock);
    for (SessionInfo& session : sessions) {
        // Unsigned difference: right across the clock's wrap.
        if (session.valid && now - session.lastSeen > expireInterval) {
            // Only the flag is cleared and the entry stays, so pointers held by the dialog do not
            // dangle. An age equal to the interval still passes: with 4500 ms, an entry goes at
            // 4501. Across the wrap, a lastSeen of 4294967000 and a now of 4000 give an age of
            // 4296, and the entry stays.
            session.valid = false;
            sessionsChanged = true;
            LOG_LINE(kLogStep, u"DirectPlay: Expire Sessions!");
        }
    }
}

bool DirectPlay::GetSessions(std::vector<SessionInfo*>& list) {
    if (connectPhaseEvent.Poll()) {
        LOG_LINE(kLogStep, u"DirectPlay: GetSessions を無視");
        return false;
    }
    if (enumErrorEvent.Poll()) {
        // Reset before the throw, so that one failed search is reported once. This comes before
        // the test for changes because a failed search need not have changed the list.
        enumErrorEvent.Reset();
        LogAndThrow(u"DirectPlay: Enumエラー", exec_error(GetCommonMessage(148)), kLogStep);
    }
    SessionListGuard guard(sessionLock);
    if (!sessionsChanged) {
        return false;
    }
    // Cleared under the lock that EnumHostsResponse holds while it edits the list, so an answer
    // arriving after this pass sets the flag again and is shown next time.
    sessionsChanged = false;
    for (SessionInfo& session : sessions) {
        if (session.valid) {
            LOG_LINE(kLogStep, u"DirectPlay: Add Session");
            list.push_back(&session);
        }
    }
    // True with nothing appended means that no valid session is left, and the caller should empty
    // its display.
    return true;
}

void DirectPlay::FreeSessionInfo() {
    LOG_LINE(kLogStep, u"DirectPlay: FreeSessionInfo 開始");
    // The caller has to hold the session lock, as EndConnectSession does. Every pointer that
    // GetSessions handed out is dead after this.
    sessions.clear();
    LOG_LINE(kLogStep, u"DirectPlay: FreeSessionInfo 終了");
}

void DirectPlay::CancelSessionEnum() {
    LOG_LINE(kLogStep, u"DirectPlay: CancelSessionEnum 開始");
    // Read once, because the callback thread may set the handle to zero between the test and the
    // call. It is not cleared here: AsyncOpCompleteMsg needs it to recognise the completion and
    // set enumCompleted.
    const DPNHANDLE handle = enumHandle;
    if (handle != 0 && peer) {
        peer->CancelAsyncOperation(handle, 0);
    }
    LOG_LINE(kLogStep, u"DirectPlay: CancelSessionEnum 終了");
}

HRESULT DirectPlay::AsyncOpCompleteMsg(DPNMSG_ASYNC_OP_COMPLETE* message) {
    LOG_LINE(kLogStep, u"DirectPlay: AsyncOpCompleteMsg 受信");
    if (platform::Failed(message->hResultCode)) {
        LOG_LINE(kLogFailure,
                 u"DirectPlay: AsyncOpCompleteMsg HRESULT[0x" + ResultHex(message->hResultCode) + u"]");
    }
    std::lock_guard<std::mutex> lock(enumStartMutex_);
    // Completions of other asynchronous operations arrive here as well; only that of the running
    // search may touch the search state.
    if (message->hAsyncOp != enumHandle) {
        return DPN_OK;
    }
    if (platform::Failed(message->hResultCode)) {
        // The failure is only noted here, on the callback thread. GetSessions turns it into an
        // exception on the thread that asks for the list.
        enumErrorEvent.Set();
    }
    // Set for a failed search too, since EndConnectSession waits for the search to be over, not
    // for it to succeed.
    enumCompleted = true;
    enumHandle = 0;
    return DPN_OK;
}

// ---------------------------------------------------------------------------------------------
// Joining

HRESULT DirectPlay::ConnectCompleteMsg(DPNMSG_CONNECT_COMPLETE* message) {
    LOG_LINE(kLogStep, u"DirectPlay: ConnectCompleteMsg 受信");
    LOG_LINE(kLogStep, u"DirectPlay: コード[" + IntToString(message->hResultCode) + u"]");
    // The result is stored before the flag, so that EndConnectSession, once it sees the flag,
    // reads the result that belongs to it.
    connectResult = message->hResultCode;
    connectCompleted = true;
    return DPN_OK;
}

void DirectPlay::StartConnectSession() {
    LOG_LINE(kLogStep, u"DirectPlay: StartConnectSession");
    // The event goes up before the guard is taken, so answers, ExpireSessions and GetSessions turn
    // back from here on instead of queueing for a lock that is held until EndConnectSession.
    connectPhaseEvent.Set();
    std::lock_guard<std::mutex> lock(phaseMutex_);
    if (!phaseGuard_) {
        phaseGuard_.emplace(sessionLock);
    }
}

// The entry is read without taking the session lock here; the guard from StartConnectSession is
// what keeps it unchanged. The order is StartConnectSession, ConnectSession, EndConnectSession.
void DirectPlay::ConnectSession(SessionInfo& session) {
    LOG_LINE(kLogStep, u"DirectPlay: ConnectSession 開始");
    isHost = false;
    LOG_LINE(kLogStep, u"SetPeerInfo 開始");
    HRESULT result = SetPlayerName();
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectPlay: SetPeerInfo に失敗", 148, u"SetPeerInfo", result);
    }
    LOG_LINE(kLogStep, u"SetPeerInfo 完了");
    if (!session.description || !session.hostAddress || !session.deviceAddress) {
        // Not an entry that a search filled: nothing to connect to.
        FailCall<exec_error>(u"DirectPlay: Connect に失敗", 148, u"Connect", DPNERR_INVALIDHOSTADDRESS);
    }
    LOG_LINE(kLogDetail, u"AppDesc");
    LOG_LINE(kLogDetail, kAppDescLine);
    DumpBytes(session.description.get(), session.description->dwSize, kLogDetail);
    LOG_LINE(kLogDetail, kAppDescLine);
    LOG_LINE(kLogDetail, u"HostAddress[" + session.hostAddress->GetURL() + u"]");
    LOG_LINE(kLogDetail, u"DeviceAddress[" + session.deviceAddress->GetURL() + u"]");
    LOG_LINE(kLogStep, u"Connect 開始");
    // Cleared before Connect, because the completion may arrive before Connect returns and a later
    // reset would wipe its result. The completion flags are not touched here; Reset clears them.
    connectResult = 0;
    DPNHANDLE handle = 0;
    result = peer->Connect(*session.description, *session.hostAddress, *session.deviceAddress, &handle,
                           DPNCONNECT_OKTOQUERYFORADDRESSING);
    // Kept so that EndConnectSession can cancel the join after its time-out. Zero means there is
    // nothing to cancel.
    connectHandle = handle;
    // Tested ahead of the general failure, because a refusal has a message of its own without the
    // call's name. A refusal that comes later arrives through ConnectCompleteMsg instead.
    if (result == DPNERR_HOSTREJECTEDCONNECTION) {
        LogAndThrow(u"DirectPlay: 理由[参加拒否]", exec_error(GetCommonMessage(146)));
    }
    if (platform::Failed(result) && result != DPNSUCCESS_PENDING) {
        FailCall<exec_error>(u"DirectPlay: Connect に失敗", 148, u"Connect", result);
    }
    LOG_LINE(kLogStep, u"DirectPlay: ConnectSession 終了");
}

void DirectPlay::EndConnectSession(bool wait) {
    // Only the guard this phase took is released: never more often than it was taken.
    {
        std::lock_guard<std::mutex> lock(phaseMutex_);
        phaseGuard_.reset();
    }
    // The reverse of StartConnectSession: the guard goes first, so whoever then passes the event
    // test does not meet the phase's own hold on the lock.
    connectPhaseEvent.Reset();
    if (!wait) {
        return;
    }
    LOG_LINE(kLogStep, u"PDPNMSG_CONNECT_COMPLETE & DPN_MSGID_ASYNC_OP_COMPLETE 待ち");
    platform::Clock& clock = GetClock();
    const uint32_t start = clock.Now();
    // Both flags are looked at before the first sleep, so a join already finished returns without
    // delay. With exact steps, 30000 ms after the 60th sleep is not over the limit, and 30500 ms
    // after the 61st is.
    while (!(connectCompleted && enumCompleted)) {
        clock.Sleep(kConnectPoll);
        if (clock.Now() - start > kConnectWait) {
            // The program gives this join up: cancel it, and leave a session it joined just now,
            // so that a late acceptance cannot make this peer a member after all. The failure is
            // logged before, so that the log tells why the session closes.
            LogConnectFailure(u"タイムアウト");
            if (peer && connectHandle != 0 &&
                peer->CancelAsyncOperation(connectHandle, 0) == DPNERR_CANNOTCANCEL) {
                // The qualified name runs this class's Close and not an override's. The peer and
                // both addresses are gone afterwards, so Initialize and SetServer are needed
                // before the next attempt.
                DirectPlay::Close();
            }
            throw exec_error(GetCommonMessage(145));
        }
    }
    LOG_LINE(kLogStep, u"PDPNMSG_CONNECT_COMPLETE & DPN_MSGID_ASYNC_OP_COMPLETE 完了");
    {
        // FreeSessionInfo does no locking, so the guard is taken around it. The list goes whether
        // the join succeeded or failed, and with it the entry that was passed to ConnectSession.
        SessionListGuard guard(sessionLock);
        FreeSessionInfo();
    }
    const HRESULT result = connectResult;
    if (result != DPN_OK) {
        // Cleared on failure so that a further attempt waits for its own completions and not for
        // these.
        connectCompleted = false;
        enumCompleted = false;
        if (result == DPNERR_HOSTREJECTEDCONNECTION) {
            FailConnect(u"参加拒否", GetCommonMessage(146));
        }
        FailConnect(u"0x" + ResultHex(result), GetCommonMessage(147) + u"[" + ErrorName(result) + u"]。");
    }
    connectResult = 0;
    LOG_LINE(kLogStep, u"EndConnectSession");
}

// ---------------------------------------------------------------------------------------------
// Messages

HRESULT DirectPlay::IndicateConnect(DPNMSG_INDICATE_CONNECT*) {
    LOG_LINE(kLogStep, u"DirectPlay: IndicateConnect 受信");
    return DPN_OK;
}

HRESULT DirectPlay::CreatePlayer(DPNMSG_CREATE_PLAYER*) {
    LOG_LINE(kLogStep, u"DirectPlay: CreatePlayer 受信");
    return DPN_OK;
}

HRESULT DirectPlay::DestroyPlayer(DPNMSG_DESTROY_PLAYER*) {
    LOG_LINE(kLogStep, u"DirectPlay: DestroyPlayer 受信");
    return DPN_OK;
}

HRESULT DirectPlay::Receive(DPNMSG_RECEIVE*) {
    LOG_LINE(kLogStep, u"DirectPlay: Receive 受信");
    return DPN_OK;
}

HRESULT DirectPlay::MessageCallback(void* context, uint32_t messageId, void* message) {
    // Initialize passed a DirectPlay pointer as the context, so the cast has to name exactly this
    // class, even when the object is of a derived one.
    return static_cast<DirectPlay*>(context)->DispatchMessage(messageId, message);
}

HRESULT DirectPlay::DispatchMessage(uint32_t messageId, void* message) {
    // Tested once up front, so that ordinary running does not build these strings for each
    // message.
    if (Traced(kLogTrace)) {
        LOG_LINE(kLogTrace, u"Message ID[" + IntToString(static_cast<int32_t>(messageId)) + u"] Received");
        LOG_LINE(kLogTrace, u"--------------- Receive Message begin----------");
        if (message != nullptr) {
            uint32_t size = 0;
            // Session messages begin with their own size as a 32-bit number, so the length to dump
            // is known before the message's type is.
            std::memcpy(&size, message, sizeof size);
            DumpBytes(message, size, kLogTrace);
        }
        LOG_LINE(kLogTrace, u"--------------- Receive Message end------------");
    }
    // The id alone decides which structure the untyped pointer is cast to, so each case has to
    // pair an id with its own message type.
    switch (messageId) {
    case DPN_MSGID_ASYNC_OP_COMPLETE:
        return AsyncOpCompleteMsg(static_cast<DPNMSG_ASYNC_OP_COMPLETE*>(message));
    case DPN_MSGID_CONNECT_COMPLETE:
        return ConnectCompleteMsg(static_cast<DPNMSG_CONNECT_COMPLETE*>(message));
    case DPN_MSGID_CREATE_PLAYER:
        return CreatePlayer(static_cast<DPNMSG_CREATE_PLAYER*>(message));
    case DPN_MSGID_DESTROY_PLAYER:
        return DestroyPlayer(static_cast<DPNMSG_DESTROY_PLAYER*>(message));
    case DPN_MSGID_ENUM_HOSTS_RESPONSE:
        return EnumHostsResponse(static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(message));
    case DPN_MSGID_HOST_MIGRATE:
        return HostMigrated(*static_cast<DPNMSG_HOST_MIGRATE*>(message));
    case DPN_MSGID_INDICATE_CONNECT:
        return IndicateConnect(static_cast<DPNMSG_INDICATE_CONNECT*>(message));
    case DPN_MSGID_RECEIVE:
        return Receive(static_cast<DPNMSG_RECEIVE*>(message));
    default:
        return DPN_OK;
    }
}

// Every peer learns the new host's id; only the peer it names takes the host role.
HRESULT DirectPlay::HostMigrated(const DPNMSG_HOST_MIGRATE& message) {
    bool local = false;
    if (peer) {
        // Elements of 64 bits give the buffer the alignment that the player record needs, which a
        // byte array would not promise.
        std::vector<uint64_t> buffer(64);
        uint32_t size = static_cast<uint32_t>(buffer.size() * sizeof(uint64_t));
        // Called without a buffer only to learn the size; DPNERR_BUFFERTOOSMALL is the expected
        // answer here, and any other result leaves `local` false.
        HRESULT result = peer->GetPeerInfo(message.dpnidNewHostPlayer, nullptr, &size, 0);
        if (result == DPNERR_BUFFERTOOSMALL) {
            // Whole elements, rounded up: 100 bytes give 12 + 1 = 13 elements, or 104 bytes. An
            // exact multiple such as 96 also gives 13 and leaves 8 bytes spare.
            buffer.resize(size / sizeof(uint64_t) + 1);
            auto* info = reinterpret_cast<DPN_PLAYER_INFO*>(buffer.data());
            // Filled in after the resize, which may have moved the buffer; the layer checks this
            // size before it writes the record.
            info->dwSize = sizeof(DPN_PLAYER_INFO);
            result = peer->GetPeerInfo(message.dpnidNewHostPlayer, info, &size, 0);
            local = result == DPN_OK && (info->dwPlayerFlags & DPNPLAYER_LOCAL) != 0;
        }
    }
    // Also cleared when there is no peer or the new host's record could not be read, so this peer
    // takes the role only on a definite answer.
    isHost = local;
    if (local) {
        LOG_LINE(kLogStep, u"Application: ホストになりました");
    }
    return DPN_OK;
}
