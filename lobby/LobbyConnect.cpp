// The lobby program's client of the lobby server: lookup, login, the receive and keep-alive
// threads, every command, and the member and room lists that the server's messages build.
#include "lobby/LobbyConnect.h"

#include "common/foundation/HTTP.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/exec_error.h"
#include "common/version/GameFixedValues.h"
#include "lobby/GameProfile.h"
#include "lobby/GameProfileFactory.h"
#include "lobby/GameProfileManager.h"
#include "lobby/IdleSourceRozi.h"
#include "lobby/LoadResourceText.h"
#include "lobby/LobbyMessageReader.h"
#include "lobby/LobbyNotifier.h"
#include "platform/LogWriter.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace {

using network_error = NetworkHelper::network_error;

// The "Lobby" lock held for a scope, naming this file.
class Locked final {
public:
    // `__FILE__` expands at this place, so the guard is given this file's name whichever method
    // takes the lock. The methods below nest these guards (Send takes one, then WriteMessage, then
    // WriteLine), so they depend on the same thread being able to take the lock again.
    explicit Locked(NamedLock& lock) : guard_(lock, __FILE__) {}

private:
    NamedLockGuard guard_;
};

// The first characters of a command, for log lines about what a server sent.
std::u16string Shown(const std::u16string& command) {
    // Counts char16_t units: a command of 64 units is logged whole, one of 65 is cut to 64 and
    // gets "...". This keeps a long command from filling the log.
    constexpr size_t kShown = 64;
    return command.size() <= kShown ? command : command.substr(0, kShown) + u"...";
}

} // namespace

// Every message the server sends, with the arguments its handling reads.
const LobbyConnect::Dispatch LobbyConnect::kDispatch[] = {
    {u"connected", 0, &LobbyConnect::OnConnected},
    {u"disconnected", 0, &LobbyConnect::OnDisconnected},
    {u"error", 1, &LobbyConnect::OnError},
    {u"system", 0, &LobbyConnect::OnSystem},
    {u"shutdown", 1, &LobbyConnect::OnShutdown},
    {u"join", 5, &LobbyConnect::OnJoin},
    {u"change", 5, &LobbyConnect::OnChange},
    {u"member", 2, &LobbyConnect::OnMember},
    {u"bye", 1, &LobbyConnect::OnBye},
    {u"send", 2, &LobbyConnect::OnSend},
    {u"host", 1, &LobbyConnect::OnHost},
    {u"connect", 3, &LobbyConnect::OnConnect},
    {u"gamestart", 1, &LobbyConnect::OnGameStart},
    {u"gameover", 1, &LobbyConnect::OnGameOver},
    {u"createroom", 2, &LobbyConnect::OnCreateRoom},
    {u"destroyroom", 1, &LobbyConnect::OnDestroyRoom},
    {u"joinroom", 2, &LobbyConnect::OnJoinRoom},
    {u"quitroom", 2, &LobbyConnect::OnQuitRoom},
    {u"room", 1, &LobbyConnect::OnRoom},
};

LobbyConnect::LobbyConnect() : LobbyConnect(std::make_unique<IdleSourceRozi>(), Timing{}) {}

// The idle source and the timing are passed in, so the idle and keep-alive logic can run with
// other sources and periods. The built-in lookup address holds until SetLookupUrl replaces it.
LobbyConnect::LobbyConnect(std::unique_ptr<IdleSource> idleSource, Timing timing)
    : idleSource_(std::move(idleSource)), timing_(timing), lookupUrl_(GameFixedValues::kLobbyLocationUrl) {}

// Disconnect joins both threads here, because a std::thread destroyed while still joinable ends
// the program.
LobbyConnect::~LobbyConnect() {
    Disconnect();
}

// ---- Set-up ----

void LobbyConnect::SetHook() {
    // Hooks are counted because SetHook may be called more than once; Disconnect calls FreeHook
    // once for each counted call.
    Locked locked(lock_);
    idleSource_->SetHook();
    ++hooks_;
}

void LobbyConnect::SetLookupUrl(std::u16string url) {
    Locked locked(lock_);
    lookupUrl_ = std::move(url);
}

// ---- Lookup and login ----

void LobbyConnect::SearchServers(std::vector<std::u16string>& entries) {
    LOG_LINE(kLogStep, u"LobbyConnect: ロビーサーバを検索中");
    std::u16string url;
    {
        // Only the copy of the address is made under the lock. The request below may take long,
        // and holding the lock through it would stall every other method that needs it.
        Locked locked(lock_);
        url = lookupUrl_;
    }
    HTTP http;
    http.Request(u"GET", url);
    // The response body is one text with entries parted by ";". Each entry has the form that
    // SetServer takes apart. A failed request is not caught here and reaches the caller.
    SplitString(ToWide(http.GetResponseBody(), true), u";", entries);
    LOG_LINE(kLogStep, u"LobbyConnect: ロビーサーバ検索終了");
}

// Splits an entry into the text before "[" and the text inside the brackets. "Game[example:1234]"
// gives gameName_ "Game", host_ "example" and port_ 1234; text after "]" is dropped, since
// `before` stays false from the first "[" on. Call it before Login, which connects to host_ and
// port_.
void LobbyConnect::SetServer(const std::u16string& entry) {
    Locked locked(lock_);
    gameName_.clear();
    std::u16string hostAndPort;
    bool inside = false;
    bool before = true;
    for (char16_t c : entry) {
        if (c == u'[') {
            inside = true;
            before = false;
        } else if (c == u']') {
            inside = false;
        } else if (inside) {
            hostAndPort.push_back(c);
        } else if (before) {
            gameName_.push_back(c);
        }
    }
    std::vector<std::u16string> pieces;
    SplitString(hostAndPort, u":", pieces);
    // An entry with no brackets, or with no ":" inside them, ends here. host_ and port_ then keep
    // their earlier values, while gameName_ has already been replaced.
    if (pieces.size() < 2) {
        throw network_error(LoadResourceText(kLobbyStringNoServer));
    }
    host_ = pieces[0];
    port_ = StringToInt(pieces[1]);
    LOG_LINE(kLogStep, u"LobbyConnect: host[" + host_ + u"]");
    LOG_LINE(kLogStep, u"LobbyConnect: port[" + IntToString(port_) + u"]");
    if (GameProfileFactory* factory = GameProfileManager::GetInstance().FindFactory(gameName_)) {
        gameProfile_ = factory->Create();
    }
}

void LobbyConnect::Login() {
    // The threads of a previous session end before a new one starts.
    StopThreads();
    // Taken only after StopThreads has joined the old threads, since those may need this lock to
    // finish. It is then held to the end of Login, so the new threads cannot handle a message or
    // write one before the login is complete.
    Locked locked(lock_);
    {
        std::lock_guard stop(stopMutex_);
        // Cleared before the threads start; a flag left set by StopThreads would make both loops
        // end at their first check.
        stopRequested_ = false;
    }
    LOG_LINE(kLogStep, u"LobbyConnect: Login 開始");
    LOG_LINE(kLogStep, u"LobbyConnect: ロビーサーバに接続しています。");
    client_ = std::make_unique<NetworkClientSync>(timing_.networkTimeout, std::chrono::milliseconds::zero());
    try {
        // Any connection failure is replaced by the one login text, so the caller sees the same
        // error whatever the cause.
        client_->Connect(host_, port_);
    } catch (const myexception&) {
        throw network_error(LoadResourceText(kLobbyStringLoginFailed));
    }
    // The first bytes on the connection are at most four bytes of the version tag, sent raw and
    // not through LobbyMessage::Encode. They must go before the "join" message.
    client_->Send(ToNarrow(LoadResourceText(kLobbyStringVersionTag), true).substr(0, 4));
    const std::u16string gameVersion = gameProfile_ != nullptr ? gameProfile_->GetGameVersion() : u"";
    const std::u16string levelText = gameProfile_ != nullptr ? gameProfile_->GetLevelText() : u"";
    // The order of these fields is the protocol. Without a game profile the version and the level
    // text go out as empty strings, so the later fields keep their positions.
    WriteMessage({u"join", kProtocolNumber, gameVersion, gameName_, handle_, password_, IntToString(colour_),
                  status_, levelText});
    LOG_LINE(kLogStep, u"LobbyConnect: Login 終了");
    try {
        // Assigning to a std::thread that is still joinable would end the program, which is
        // another reason for the StopThreads call at the top. The receive thread starts after
        // "join" has been written.
        receiveThread_ = std::thread([this] { ReceiveLoop(); });
        keepAliveThread_ = std::thread([this] { KeepAliveLoop(); });
    } catch (const std::system_error&) {
        RequestStop();
        client_->Shutdown();
        if (receiveThread_.joinable()) {
            receiveThread_.join();
        }
        throw network_error(LoadResourceText(kLobbyStringLoginFailed));
    }
}

// Says goodbye and empties the member list, but leaves the connection and the threads as they are;
// Disconnect ends those. If the write fails, BrokenConnection has already cleared the list and its
// exception goes to the caller.
void LobbyConnect::Logout() {
    Locked locked(lock_);
    LOG_LINE(kLogStep, u"LobbyConnect: Logout 開始");
    WriteMessage({u"bye"});
    LOG_LINE(kLogStep, u"LobbyConnect: Logout 終了");
    members_.clear();
    UpdateBoth();
}

// Ends the session in a fixed order: hooks, threads, then the client. May be called again, as the
// destructor does: by then no hook is counted, no thread is joinable and the client is null. Must
// not be called from the receive or keep-alive thread, which would have to join itself.
void LobbyConnect::Disconnect() {
    {
        Locked locked(lock_);
        for (; hooks_ > 0; --hooks_) {
            idleSource_->FreeHook();
        }
    }
    StopThreads();
    Locked locked(lock_);
    // Destroyed only after the receive thread has been joined, because ReceiveLoop reads through
    // client_ without holding the lock.
    client_.reset();
}

// Raises the stop flag first, then shuts the connection down, then joins. With the flag already
// up, ReadMessage takes the interrupted read for a wanted end and not for a lost connection. The
// caller must not hold lock_: a thread busy with a message or a write needs it before it can end.
void LobbyConnect::StopThreads() {
    RequestStop();
    {
        // Wakes the receive thread out of its read (and a send blocked by a full buffer).
        Locked locked(lock_);
        if (client_ != nullptr) {
            client_->Shutdown();
        }
    }
    if (receiveThread_.joinable()) {
        receiveThread_.join();
    }
    if (keepAliveThread_.joinable()) {
        keepAliveThread_.join();
    }
}

// Only raises the flag and wakes the keep-alive wait; it joins nothing, so the receive thread
// itself can call it from OnDisconnected. stopMutex_ may be taken while lock_ is held, but lock_
// is not taken inside stopMutex_, and that order has to stay.
void LobbyConnect::RequestStop() {
    {
        std::lock_guard stop(stopMutex_);
        stopRequested_ = true;
    }
    stopChanged_.notify_all();
}

bool LobbyConnect::StopRequested() {
    std::lock_guard stop(stopMutex_);
    return stopRequested_;
}

// Returns true as soon as a stop is requested and false when the whole period has passed. The
// predicate also covers a stop requested before the wait began, and wake-ups without a
// notification.
bool LobbyConnect::WaitForStop(std::chrono::milliseconds period) {
    std::unique_lock stop(stopMutex_);
    return stopChanged_.wait_for(stop, period, [this] { return stopRequested_; });
}

// ---- Commands ----

void LobbyConnect::WriteMessage(const std::vector<std::u16string>& list) {
    // One lock covers encoding and sending, so messages from the window's thread and the
    // keep-alive thread cannot mix on the connection.
    Locked locked(lock_);
    WriteLine(LobbyMessage::Encode(list));
}

void LobbyConnect::WriteLine(const std::string& bytes) {
    Locked locked(lock_);
    // No client means Login has not run, or Disconnect or OnShutdown has dropped it.
    // BrokenConnection throws, so the send below is not reached with a null pointer.
    if (client_ == nullptr) {
        BrokenConnection();
    }
    try {
        client_->Send(bytes);
    } catch (const myexception&) {
        BrokenConnection();
    }
}

// The common end for a failed read or write: empties the member list, has it redrawn, marks the
// user as logged out and throws. It does not return, and ReadMessage relies on that. The client
// object is kept; StopThreads still shuts it down later.
void LobbyConnect::BrokenConnection() {
    {
        Locked locked(lock_);
        members_.clear();
        if (LobbyNotifier* notifier = notifier_) {
            notifier->UpdateMember();
        }
        loggedIn_ = false;
    }
    throw network_error(LoadResourceText(kLobbyStringDisconnected));
}

void LobbyConnect::Send(const std::u16string& text) {
    // Held across the read of currentRoom_ and the write, so the receive thread cannot change the
    // room between the two.
    Locked locked(lock_);
    WriteMessage({u"send", text, currentRoom_});
}

void LobbyConnect::Host() {
    Locked locked(lock_);
    WriteMessage({u"host", currentRoom_});
}

void LobbyConnect::Connect(const std::u16string& handle) {
    Locked locked(lock_);
    // Called only for its exception: a handle missing from the list stops the command before
    // anything is sent.
    FindMember(handle);
    WriteMessage({u"connect", handle, currentRoom_});
}

void LobbyConnect::GameStart() {
    Locked locked(lock_);
    WriteMessage({u"gamestart", currentRoom_});
}

void LobbyConnect::GameOver() {
    Locked locked(lock_);
    WriteMessage({u"gameover", currentRoom_});
}

// Sends all of the user's values at once, whichever of them changed. The setters only store a
// value, so they need this call to reach the server during a session. The game version comes last
// here but second after the command in Login's "join".
void LobbyConnect::Change() {
    Locked locked(lock_);
    const std::u16string levelText = gameProfile_ != nullptr ? gameProfile_->GetLevelText() : u"";
    const std::u16string gameVersion = gameProfile_ != nullptr ? gameProfile_->GetGameVersion() : u"";
    WriteMessage({u"change", handle_, password_, IntToString(colour_), status_, levelText, gameVersion});
}

void LobbyConnect::CreateRoom(const std::u16string& name, const std::u16string& password,
                              const std::u16string& entryMessage) {
    // Takes no lock of its own, as only the parameters are used; WriteMessage locks for the send.
    WriteMessage({u"createroom", name, password, entryMessage});
}

void LobbyConnect::JoinRoom(const std::u16string& name, const std::u16string& password) {
    Locked locked(lock_);
    WriteMessage({u"joinroom", handle_, name, password});
}

void LobbyConnect::QuitRoom(const std::u16string& name) {
    WriteMessage({u"quitroom", name});
}

// ---- Lists and values ----

std::vector<LobbyMember> LobbyConnect::CopyMembers() const {
    Locked locked(lock_);
    return members_;
}

std::vector<LobbyRoom> LobbyConnect::CopyRooms() const {
    Locked locked(lock_);
    return rooms_;
}

// The reference points into members_, and the lock taken here ends on return. A caller that uses
// the result must hold lock_ itself, as the message handlers do through HandleMessage, and must
// not add or remove members meanwhile. An unknown handle throws.
LobbyMember& LobbyConnect::FindMember(const std::u16string& handle) {
    Locked locked(lock_);
    const auto found = std::find_if(members_.begin(), members_.end(),
                                    [&](const LobbyMember& m) { return m.handle == handle; });
    if (found == members_.end()) {
        throw exec_error(LoadResourceText(kLobbyStringNoMember));
    }
    return *found;
}

// The same terms as FindMember: the reference is good only under the caller's own lock and until
// rooms_ changes. An unknown name throws.
LobbyRoom& LobbyConnect::FindRoom(const std::u16string& name) {
    Locked locked(lock_);
    const auto found =
        std::find_if(rooms_.begin(), rooms_.end(), [&](const LobbyRoom& r) { return r.name == name; });
    if (found == rooms_.end()) {
        throw exec_error(LoadResourceText(kLobbyStringNoRoom));
    }
    return *found;
}

// Counts the members whose connectedHost is this handle. The connecting flag is tested as well;
// OnConnect sets the two together and OnGameOver clears both.
int LobbyConnect::CountConnected(const std::u16string& handle) const {
    Locked locked(lock_);
    return static_cast<int>(std::count_if(members_.begin(), members_.end(), [&](const LobbyMember& m) {
        return m.connecting && m.connectedHost == handle;
    }));
}

bool LobbyConnect::IsIgnored(const std::u16string& handle) const {
    Locked locked(lock_);
    return std::find(ignoreList_.begin(), ignoreList_.end(), handle) != ignoreList_.end();
}

std::u16string LobbyConnect::GetHandle() const {
    Locked locked(lock_);
    return handle_;
}

// Changes only the local value; the server learns of it through Login or Change. OnJoin and
// OnMember compare with it to mark the user's own entry.
void LobbyConnect::SetHandle(std::u16string handle) {
    Locked locked(lock_);
    handle_ = std::move(handle);
}

std::u16string LobbyConnect::GetPassword() const {
    Locked locked(lock_);
    return password_;
}

void LobbyConnect::SetPassword(std::u16string password) {
    Locked locked(lock_);
    password_ = std::move(password);
}

std::u16string LobbyConnect::GetStatus() const {
    Locked locked(lock_);
    return status_;
}

void LobbyConnect::SetStatus(std::u16string status) {
    Locked locked(lock_);
    status_ = std::move(status);
}

// The name comes from OnJoinRoom, which sets it when the server reports the user's own handle in a
// room. Sending "joinroom" alone does not change it.
std::u16string LobbyConnect::GetCurrentRoom() const {
    Locked locked(lock_);
    return currentRoom_;
}

std::vector<std::u16string> LobbyConnect::GetIgnoreList() const {
    Locked locked(lock_);
    return ignoreList_;
}

void LobbyConnect::SetIgnoreList(std::vector<std::u16string> handles) {
    Locked locked(lock_);
    ignoreList_ = std::move(handles);
}

std::u16string LobbyConnect::GetGameName() const {
    Locked locked(lock_);
    return gameName_;
}

std::u16string LobbyConnect::GetHost() const {
    Locked locked(lock_);
    return host_;
}

int LobbyConnect::GetPort() const {
    Locked locked(lock_);
    return port_;
}

// May be null, which Login and Change test for.
GameProfile* LobbyConnect::GetGameProfile() const {
    Locked locked(lock_);
    return gameProfile_;
}

// ---- Threads ----

void LobbyConnect::ReceiveLoop() {
    // The read runs without lock_. It may block for long, and StopThreads needs that lock to shut
    // the connection down and so wake it.
    LobbyMessageReader reader([this](char* buffer, int count) { return client_->Receive(buffer, count); });
    try {
        while (!StopRequested()) {
            LobbyMessage message;
            if (!ReadMessage(reader, message)) {
                return;
            }
            LOG_LINE(kLogStep, u"LobbyConnect: Message[" + Shown(message.command) + u"]");
            HandleMessage(message);
        }
    } catch (const myexception& failure) {
        // Shown by the window's thread; this thread ends. The keep-alive thread goes on.
        if (LobbyNotifier* notifier = notifier_) {
            notifier->ShowMessage(failure.what());
        }
    }
}

// Returns true with a message and false only when a stop was asked for. Any other end of the
// stream or read failure goes through BrokenConnection, which throws. A message over the limits
// still counts as read; HandleMessage drops it.
bool LobbyConnect::ReadMessage(LobbyMessageReader& reader, LobbyMessage& message) {
    bool whole = false;
    try {
        whole = reader.ReadMessage(message);
    } catch (const myexception&) {
        whole = false;
    }
    if (whole) {
        return true;
    }
    // A read that our own Disconnect or Login cut short ends the thread quietly.
    if (StopRequested()) {
        return false;
    }
    BrokenConnection();
}

// Each wait that runs out counts as one round. With keepAliveRounds at 3, the first two rounds
// only check the idle time, and the third also sends "p" and starts the count again. A stop
// request ends the wait at once, so joining this thread need not last a full period.
void LobbyConnect::KeepAliveLoop() {
    int rounds = 0;
    try {
        while (!WaitForStop(timing_.round)) {
            if (++rounds >= timing_.keepAliveRounds) {
                WriteMessage({u"p"});
                rounds = 0;
            }
            CheckIdle();
        }
    } catch (const myexception&) {
        // A failed write ends this thread silently; the failure was told through the lists.
    }
}

void LobbyConnect::CheckIdle() {
    if (!idleEnabled_) {
        return;
    }
    const std::optional<uint32_t> idle = idleSource_->GetIdle();
    if (!idle) {
        return;
    }
    // The idle time compares as a signed 32-bit count; the limit is computed wide, so that no
    // setting can overflow it.
    const int64_t idleMs = static_cast<int32_t>(*idle);
    // Computed in 64 bits: 40000 minutes are 2,400,000,000 ms, more than a signed 32-bit number
    // holds.
    const int64_t limit = static_cast<int64_t>(idleMinutes_) * 60000;
    Locked locked(lock_);
    // With a limit of 10 minutes, 600001 ms of idling switches to away and 599999 ms switches
    // back; exactly 600000 ms changes nothing. away_ makes each switch happen once, so Change is
    // not sent again on every round.
    if (!away_ && idleMs > limit) {
        away_ = true;
        // Kept before the away text overwrites it, because the way back restores the status from
        // here.
        savedStatus_ = status_;
        status_ = LoadResourceText(kLobbyStringAway);
        Change();
    } else if (away_ && idleMs < limit) {
        away_ = false;
        status_ = savedStatus_;
        Change();
    }
}

// ---- The server's messages ----

void LobbyConnect::HandleMessage(const LobbyMessage& message) {
    // Held for the whole handler. The handlers therefore use the lists, and the references from
    // FindMember and FindRoom, without taking the lock themselves, and the notifier is called with
    // the lock held.
    Locked locked(lock_);
    if (!message.complete) {
        LOG_LINE(kLogFailure, u"LobbyConnect: Message over the limits[" + Shown(message.command) + u"]");
        return;
    }
    for (const Dispatch& entry : kDispatch) {
        if (message.command == entry.command) {
            // The table gives the least number of arguments, so a handler may read that many
            // without testing. Extra arguments are let through; optional ones need a test of their
            // own, as OnChange does with Has(6).
            if (message.arguments.size() < entry.arguments) {
                IgnoreMalformed(message);
                return;
            }
            (this->*entry.handler)(message);
            return;
        }
    }
    LOG_LINE(kLogStep, u"LobbyConnect: Unknown message");
}

void LobbyConnect::IgnoreMalformed(const LobbyMessage& message) {
    LOG_LINE(kLogFailure, u"LobbyConnect: Malformed message[" + Shown(message.command) + u"]");
}

void LobbyConnect::SystemLine(const std::u16string& line) {
    if (LobbyNotifier* notifier = notifier_) {
        notifier->AddSystemString(LobbyNotifier::kSystemColour, line);
    }
}

// Rooms first, then members. The handlers call it after changing the lists, so that the notifier
// finds the new state.
void LobbyConnect::UpdateBoth() {
    if (LobbyNotifier* notifier = notifier_) {
        notifier->UpdateRoom();
        notifier->UpdateMember();
    }
}

// "connected", any arguments.
void LobbyConnect::OnConnected(const LobbyMessage&) {
    loggedIn_ = true;
}

// "disconnected", any arguments: the session ends from the server's side.
void LobbyConnect::OnDisconnected(const LobbyMessage&) {
    rooms_.clear();
    members_.clear();
    loggedIn_ = false;
    // Runs on the receive thread, so it may only ask for the stop. ReceiveLoop ends at its next
    // check and the keep-alive wait wakes; both threads are joined later by StopThreads.
    RequestStop();
    LOG_LINE(kLogStep, u"LobbyConnect: ロビーサーバから切断しました。");
    UpdateBoth();
}

// "error": 1 text.
void LobbyConnect::OnError(const LobbyMessage& message) {
    // Only shows the text: the session and both threads go on.
    if (LobbyNotifier* notifier = notifier_) {
        notifier->ShowMessage(message.Argument(1));
    }
}

// "system": 1 to N texts, one system line each.
void LobbyConnect::OnSystem(const LobbyMessage& message) {
    for (const std::u16string& text : message.arguments) {
        SystemLine(u"[message] " + text);
    }
}

// "shutdown": 1 reason. The session ends with the reason as a failure.
void LobbyConnect::OnShutdown(const LobbyMessage& message) {
    members_.clear();
    UpdateBoth();
    loggedIn_ = false;
    // With the client gone, the next command or keep-alive write finds a null pointer and ends in
    // BrokenConnection. The exception below leaves the handler, so this thread does not read
    // through the dropped client again.
    client_.reset();
    throw exec_error(message.Argument(1));
}

// "join": 1 game version, 2 handle, 3 colour, 4 status, 5 game information. No notification.
void LobbyConnect::OnJoin(const LobbyMessage& message) {
    LobbyMember member;
    member.gameVersion = message.Argument(1);
    member.handle = message.Argument(2);
    // Decided once, when the entry is made. OnChange leaves the mark alone, so the user's own
    // entry keeps it under a new handle.
    member.isMe = member.handle == handle_;
    member.colour = StringToInt(message.Argument(3));
    member.status = message.Argument(4);
    member.gameInformation = message.Argument(5);
    members_.push_back(std::move(member));
}

// "change": 1 handle to find, 2 new handle, 3 colour, 4 status, 5 game information, 6 game
// version (may be missing).
void LobbyConnect::OnChange(const LobbyMessage& message) {
    // Found by the old handle, then renamed. An unknown handle throws before anything is changed.
    LobbyMember& member = FindMember(message.Argument(1));
    member.handle = message.Argument(2);
    member.colour = StringToInt(message.Argument(3));
    member.status = message.Argument(4);
    member.gameInformation = message.Argument(5);
    member.gameVersion = message.Has(6) ? message.Argument(6) : u"";
    UpdateBoth();
}

// "member": 1 fields per member F, 2 members N, then N groups of F fields: 0 game version,
// 1 handle, 2 "host", 3 "connect", 4 "start", 5 colour, 6 status, 7 connected host, 8 game
// information; fields from 9 on are not read. Groups that do not fit the message make it
// malformed, and the list stays as it was.
void LobbyConnect::OnMember(const LobbyMessage& message) {
    constexpr int64_t kFieldsRead = 9;
    const int64_t fields = StringToInt(message.Argument(1));
    const int64_t count = StringToInt(message.Argument(2));
    // With F = 9 and N = 2 the message needs 2 + 2 * 9 = 20 arguments. The 64-bit product of two
    // int values cannot overflow, so a huge count fails the test and does not slip past it. N = 0
    // is valid whatever F is, and empties the list.
    if (count < 0 || (count > 0 && (fields < kFieldsRead ||
                                    2 + count * fields > static_cast<int64_t>(message.arguments.size())))) {
        IgnoreMalformed(message);
        return;
    }
    members_.clear();
    for (int64_t i = 0; i < count; ++i) {
        const auto field = [&](int64_t n) -> const std::u16string& {
            // Argument counts from 1 and the groups begin at 3. With F = 11, the handle (n = 1) of
            // the second group (i = 1) is argument 3 + 11 + 1 = 15; stepping by F skips the fields
            // that are not read.
            return message.Argument(static_cast<size_t>(3 + i * fields + n));
        };
        LobbyMember member;
        member.gameVersion = field(0);
        member.handle = field(1);
        member.isMe = member.handle == handle_;
        member.hosting = field(2) == u"host";
        member.connecting = field(3) == u"connect";
        member.playing = field(4) == u"start";
        member.colour = StringToInt(field(5));
        member.status = field(6);
        member.connectedHost = field(7);
        member.gameInformation = field(8);
        members_.push_back(std::move(member));
    }
    UpdateBoth();
}

// "bye": 1 handle (a second argument is not read).
void LobbyConnect::OnBye(const LobbyMessage& message) {
    const auto found = std::find_if(members_.begin(), members_.end(),
                                    [&](const LobbyMember& m) { return m.handle == message.Argument(1); });
    // A handle that is not in the list is no error here, unlike in FindMember; the lists are
    // redrawn either way.
    if (found != members_.end()) {
        members_.erase(found);
    }
    UpdateBoth();
}

// "send": 1 handle, 2 text. The user's own lines are shown by the window when it sends them; a
// speaker the list does not hold is passed over silently.
void LobbyConnect::OnSend(const LobbyMessage& message) {
    const std::u16string& handle = message.Argument(1);
    const std::u16string& text = message.Argument(2);
    if (handle == handle_) {
        return;
    }
    // Searched directly because FindMember would throw for an unknown speaker. The entry is also
    // needed for the colour of the line.
    const auto found = std::find_if(members_.begin(), members_.end(),
                                    [&](const LobbyMember& m) { return m.handle == handle; });
    if (found == members_.end() || IsIgnored(handle)) {
        return;
    }
    if (LobbyNotifier* notifier = notifier_) {
        notifier->AddString(found->colour, u"[" + handle + u"] " + text);
        notifier->Alert(text);
    }
}

// "host": 1 handle of the member who offers a match.
void LobbyConnect::OnHost(const LobbyMessage& message) {
    const std::u16string& handle = message.Argument(1);
    // Read once into a local, so that the null tests and the calls below all use the same pointer.
    LobbyNotifier* notifier = notifier_;
    const bool mine = handle == handle_;
    if (mine && notifier != nullptr) {
        notifier->Host();
    }
    const std::u16string line = handle + LoadResourceText(kLobbyStringHosts);
    // Ignoring a member hides only the line and the alert. The hosting flag below is set all the
    // same, so the list stays right.
    if (!IsIgnored(handle)) {
        SystemLine(line);
        if (!mine && notifier != nullptr) {
            notifier->Alert(line);
        }
    }
    // Throws for a handle not in the list. By then the line has been shown, but the redraw below
    // is not reached.
    FindMember(handle).hosting = true;
    if (notifier != nullptr) {
        notifier->UpdateMember();
    }
}

// "connect": 1 handle of the joining member, 2 handle of the host, 3 address of the host.
void LobbyConnect::OnConnect(const LobbyMessage& message) {
    const std::u16string& handle = message.Argument(1);
    const std::u16string& host = message.Argument(2);
    LobbyNotifier* notifier = notifier_;
    const bool mine = handle == handle_;
    // Only the member who joins acts on the host's address; for everyone else the message just
    // changes the list.
    if (mine && notifier != nullptr) {
        notifier->Connect(message.Argument(3));
    }
    const std::u16string line =
        handle + LoadResourceText(kLobbyStringConnects) + host + LoadResourceText(kLobbyStringConnectsEnd);
    if (!IsIgnored(handle)) {
        SystemLine(line);
        if (!mine && notifier != nullptr) {
            notifier->Alert(line);
        }
    }
    LobbyMember& member = FindMember(handle);
    member.connecting = true;
    member.connectedHost = host;
    if (notifier != nullptr) {
        notifier->UpdateMember();
    }
}

// "gamestart": 1 handle.
void LobbyConnect::OnGameStart(const LobbyMessage& message) {
    // Sets playing alone; hosting, connecting and the connected host stay until OnGameOver clears
    // all four.
    FindMember(message.Argument(1)).playing = true;
    UpdateBoth();
}

// "gameover": 1 handle.
void LobbyConnect::OnGameOver(const LobbyMessage& message) {
    LobbyMember& member = FindMember(message.Argument(1));
    member.hosting = false;
    member.connecting = false;
    member.playing = false;
    member.connectedHost.clear();
    UpdateBoth();
}

// "createroom": 1 room name, 2 password flag ("ON": the room has a password).
void LobbyConnect::OnCreateRoom(const LobbyMessage& message) {
    // The room starts with no handles; "joinroom" messages add them. Only the exact text "ON"
    // counts as a password.
    rooms_.push_back(LobbyRoom{message.Argument(1), message.Argument(2) == u"ON", {}});
    if (LobbyNotifier* notifier = notifier_) {
        notifier->UpdateRoom();
    }
}

// "destroyroom": 1 room name.
void LobbyConnect::OnDestroyRoom(const LobbyMessage& message) {
    const auto found = std::find_if(rooms_.begin(), rooms_.end(),
                                    [&](const LobbyRoom& r) { return r.name == message.Argument(1); });
    if (found != rooms_.end()) {
        rooms_.erase(found);
    }
    if (LobbyNotifier* notifier = notifier_) {
        notifier->UpdateRoom();
    }
}

// "joinroom": 1 room name, 2 handle.
void LobbyConnect::OnJoinRoom(const LobbyMessage& message) {
    const std::u16string& name = message.Argument(1);
    const std::u16string& handle = message.Argument(2);
    std::u16string line = handle + LoadResourceText(kLobbyStringJoins);
    if (!name.empty()) {
        line += LoadResourceText(kLobbyStringJoinsTo) + name + LoadResourceText(kLobbyStringJoinsRoomEnd);
    }
    line += LoadResourceText(kLobbyStringJoinsEnd);
    // Throws for an unknown room before currentRoom_ is changed or a line is shown. An empty name
    // is looked up like any other, so the list must hold a room of that name. The handle is not
    // taken out of an earlier room here; OnQuitRoom does that.
    FindRoom(name).handles.push_back(handle);
    const bool mine = handle == handle_;
    if (mine) {
        // Set before the comparison below, so the user's own entry into a room counts as happening
        // in the current room and its line can appear.
        currentRoom_ = name;
    }
    if (name == currentRoom_ && !IsIgnored(handle)) {
        SystemLine(line);
        if (!mine) {
            if (LobbyNotifier* notifier = notifier_) {
                notifier->Alert(line);
            }
        }
    }
    UpdateBoth();
}

// "quitroom": 1 room name, 2 handle. A room the list does not hold stays unknown.
void LobbyConnect::OnQuitRoom(const LobbyMessage& message) {
    const std::u16string& name = message.Argument(1);
    const std::u16string& handle = message.Argument(2);
    // Lines are shown only for the current room and for handles that are not ignored. The list
    // below is updated in all cases.
    if (name == currentRoom_ && !IsIgnored(handle)) {
        SystemLine(handle + LoadResourceText(kLobbyStringQuits) + name +
                   LoadResourceText(kLobbyStringQuitsEnd));
    }
    const auto room =
        std::find_if(rooms_.begin(), rooms_.end(), [&](const LobbyRoom& r) { return r.name == name; });
    if (room != rooms_.end()) {
        const auto found = std::find(room->handles.begin(), room->handles.end(), handle);
        if (found != room->handles.end()) {
            room->handles.erase(found);
        }
    }
    if (LobbyNotifier* notifier = notifier_) {
        notifier->UpdateRoom();
        if (handle == handle_) {
            notifier->UpdateMember();
        }
    }
}

// "room": 1 room count R, then per room: F, F fields (1 the name, 2 the password flag, others not
// read; missing ones are empty), M, M handles. Counts that point outside the message make it
// malformed, and the list stays as it was.
void LobbyConnect::OnRoom(const LobbyMessage& message) {
    const int64_t size = static_cast<int64_t>(message.arguments.size());
    const int64_t count = StringToInt(message.Argument(1));
    const auto argument = [&](int64_t n) -> const std::u16string& {
        return message.Argument(static_cast<size_t>(n));
    };
    // Filled apart and moved into rooms_ only after the last room has passed its checks, so a
    // malformed message leaves the old list whole. A count of zero or less runs no round and
    // empties the list.
    std::vector<LobbyRoom> rooms;
    // p is the argument holding the field count of the next room. For the arguments 1, 2, "A",
    // "ON", 2, "x", "y": p = 2, the handle count is argument 5, the handles are 6 and 7, and p
    // moves on by 2 + 2 + 2 to 8.
    int64_t p = 2;
    for (int64_t i = 0; i < count; ++i) {
        // Each round moves p on by at least 2, so an overstated room count soon runs past the end
        // and is refused here; it cannot keep the loop going.
        if (p > size) {
            IgnoreMalformed(message);
            return;
        }
        const int64_t fields = StringToInt(argument(p));
        // Checks that the handle count, which follows the fields, is inside the message before it
        // is read. The sums are 64-bit, so large counts cannot wrap round.
        if (fields < 0 || p + fields + 1 > size) {
            IgnoreMalformed(message);
            return;
        }
        const int64_t handles = StringToInt(argument(p + fields + 1));
        if (handles < 0 || p + fields + 1 + handles > size) {
            IgnoreMalformed(message);
            return;
        }
        LobbyRoom room;
        room.name = fields >= 1 ? argument(p + 1) : u"";
        room.hasPassword = fields >= 2 && argument(p + 2) == u"ON";
        for (int64_t h = 0; h < handles; ++h) {
            room.handles.push_back(argument(p + fields + 2 + h));
        }
        rooms.push_back(std::move(room));
        // Steps over the field count, the fields, the handle count and the handles; the 2 stands
        // for the two counts.
        p += fields + 2 + handles;
    }
    rooms_ = std::move(rooms);
    if (LobbyNotifier* notifier = notifier_) {
        notifier->UpdateRoom();
    }
}
