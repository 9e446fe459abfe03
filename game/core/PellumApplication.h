// The game application: the one object through which the game meets the framework, with the roster, the
// lock-step frame, the round flow, the game messages, word turns and the keyboard path.
#pragma once

#include "common/foundation/HTTPAuthorization.h"
#include "common/foundation/ImageReaderManager.h"
#include "common/foundation/NamedLock.h"
#include "common/framework/Application.h"
#include "game/core/History.h"
#include "game/core/PlayerPrePlayer.h"
#include "game/core/Ranking.h"
#include "game/message/GameMessage.h"
#include "game/message/MessageHolder.h"
#include "platform/KeyEvent.h"
#include "platform/Thread.h"
#include "platform/myexception.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CState;
class DateTime;
class GameScreen;
class GameShell;
class GameState;
class Word;
class WordFeed;
struct DrawInfo;
struct PlayerFrame;

namespace platform {
class Surface;
}

// One object per run of the game program: made by the main frame, started with
// CreateApplication (which runs the start mode and the set-up chain inside Initialize, then the
// devices and the draw, exec and input threads) and deleted when the window closes (the
// destructor runs FreeApplication).
//
// Threads and locks. The game's state is reached under three named locks, always taken in the
// order "Exec", "Input", "Draw" (a thread may take a later one while it holds an earlier one,
// never the other way round):
// - "Exec" guards the roster and the lock-step frame. The exec thread holds it for a whole frame
//   once every player's input is known; it releases it while it waits for other players' frames
//   or words. Roster changes (AddPlayer, RemovePlayer) hold "Exec", "Input" and "Draw": the
//   keyboard path reads the local player under "Input" and the draw thread the roster under
//   "Draw". The message dispatcher holds "Exec" while it finds the sender and applies a message.
// - "Input" guards the players' key queues, the building of action messages and the local
//   player's typed keys (keyboard observer on the input thread).
// - "Draw" guards the players' states, words, points and everything the draw thread shows.
// No network call that can block is made under these locks: sends are queued by the session,
// and words of a network list are fetched ahead by a worker (WordFeed).
// Waits (the exec frame for other players' frames, the word decision for proposals, the replay
// thread for the frame it needs) sleep on one condition that every arrival signals (actions,
// words, roster changes, mirror keys, quitting), with a short bounded time-out for the
// framework's own quit event.
//
// Failures. An exception from a message handler on the session's threads is caught, logged at
// level 1 and ends the program through the quit event and the window's close; the exec thread
// handles its own the same way (the framework's loop).
class PellumApplication : public Application, public DirectInput::KeyboardObserver {
public:
    // The devices a run uses: the program's (display, keyboard, sound and the peer session), or
    // only the peer session (headless runs and tests: no window, display, keyboard or sound).
    enum class Devices { Program, Headless };

    // The application GUID under which sessions are hosted and found:
    // {DA411580-19AE-11D5-9F1A-0080C88E006A}.
    static constexpr platform::Guid kApplicationGuid{
        0xDA411580, 0x19AE, 0x11D5, {0x9F, 0x1A, 0x00, 0x80, 0xC8, 0x8E, 0x00, 0x6A}};

    // The most players of a roster: the number of player colours.
    static constexpr int kMaxRoster = 5;
    // The most players of a network session (the host refuses more).
    static constexpr int kMaxSessionPlayers = 4;
    // The ids of single play.
    static constexpr int kLocalId = 1;
    static constexpr int kCPUId = 2;
    // The id of the user's own player typing along with a replay; it sorts first.
    static constexpr int kReplayLocalId = -1;

    // A word list refused before any round opens (CreateWordProducer): the settings sheet shows
    // the text and stays open, so that another list can be chosen.
    class word_list_refused : public myexception {
    public:
        explicit word_list_refused(std::u16string message) : myexception(std::move(message)) {}
    };

    // The texts that end a start-up.
    static constexpr char16_t kExitText[] = u"アプリケーションを終了します。";
    static constexpr char16_t kCannotEnumServers[] = u"Can not enum DirectPlay Server.";
    static constexpr char16_t kCannotUseTcpIp[] = u"Can not use TCP/IP.";
    static constexpr char16_t kInvalidMessage[] = u"メッセージが不正です。";

    // `window` (not owned, may be null) is asked to close when the program ends; `clock` gives
    // every game time and paces the loops; `shell` is the program around the engine; the
    // application owns `authorization` (the HTTP client of the settings asks it for credentials;
    // may be null) and deletes it at shut-down. Takes the settings (PellumConfig) as they are:
    // the program reads them before. Main window's thread.
    PellumApplication(platform::InstanceHandle instance, platform::Window* window, platform::Clock& clock,
                      GameShell& shell, std::unique_ptr<HTTPAuthorization> authorization,
                      Devices devices = Devices::Program);
    // Runs FreeApplication, then frees what is left.
    ~PellumApplication() override;

    // ---- Start-up (main window's thread) ----

    // The step the set-up chain runs next (null: the chain is done). Every step calls it.
    virtual void SetNextStep(CState* step);
    // Installs the game screen that the draw thread calls (not owned; before CreateApplication).
    // Without one, creating the display installs the game's own PellumScreen, owned here.
    void SetScreen(GameScreen* screen) { screen_ = screen; }

    // The start mode and the set-up chain, after the session layer is made (the framework calls
    // it first in CreateApplication). Options, tested in this order: "single" = "on" single play,
    // "file" not empty a replay, "host" = "on" hosting, "connect" empty the game-mode dialog,
    // "connect" not empty joining that host. Throws DirectX::exec_cancel (kExitText) when the
    // set-up is abandoned, DirectX::exec_error (kExitText) when a step threw exec_error (its text
    // shown first) or a peer's version was refused (the refusal shown first); file_error and
    // others of a replay that cannot be read pass on.
    void Initialize() override;
    std::u16string GetSessionName() override;
    std::u16string GetPlayerName() override;
    platform::Guid GetApplicationGuid() override { return kApplicationGuid; }

    // When the setting Sound is on, stops the sound of that name and plays it from its start
    // (looping with `loop`); a name without a loaded sound does nothing. Any thread.
    virtual void PlaySound(const std::u16string& name, bool loop);

    // ---- Set-up operations (main window's thread, during the set-up chain) ----

    // Replaces the word producer by one made for the setting Word, loaded (its failures pass on).
    // Outside a replay, a word list file is checked as it loads: one that gives no word to type
    // (empty, every reading one that no input method can type, or its reading stopped before the
    // first such word) throws word_list_refused with WordProducer::kNoWords, followed on
    // a line of its own by where and why its reading stopped when it stopped early (the producer
    // is none then); one whose reading stopped early (bytes that are not Shift-JIS, a display
    // text without its reading) but gives words is kept, after a message box saying where it
    // stopped (ReadStop::Describe). A replay takes any list: its words come from the replay.
    void CreateWordProducer();
    // Gives the local player and the mirror the configured handicap and input method, and in
    // local play every computer player the computer's method.
    void ApplyPlayerSettings();
    // Opens the keyboard chart when the settings ask for it.
    void ShowKeyArray();
    // The roster of single play (the player, and the computer when the setting CPU is on), the
    // game information, and the start of the session.
    void StartSinglePlay();
    // Becomes the host; outside local play the session is created (its failures pass on).
    virtual void HostSession(const std::u16string& sessionName);
    // Ends the set-up: the lobby told, every player to GameStateWaitStart, the score file (as far
    // as it reads) and the history read (the history's failures pass on), the exit save armed,
    // the version notice shown.
    void StartSession();
    // The main window lost activation: the quit event is polled.
    void OnDeactivate();

    // The play mode, set by the start modes and the game-mode dialog.
    void SetReplayMode(bool on) { replayMode_ = on; }
    bool IsReplayMode() const { return replayMode_; }
    void SetLocalPlay(bool on) { localPlay_ = on; }
    bool IsLocalPlay() const { return localPlay_; }
    bool IsLobbyMode() const { return lobbyMode_; }
    int GetLobbyWindow() const { return lobbyWindow_; }
    // Set by HostSession: this peer hosts, or plays alone.
    bool GetHostFlag() const { return hostFlag_; }
    // The word list's id of this run (-1 when peers use different lists).
    int GetWordListCrc() const { return wordListCrc_.load(); }
    // The names of the roster's players in roster order, appended. Any thread (takes "Exec").
    void GetPlayerNames(std::vector<std::u16string>& names);
    // Raised by roster changes and game information; read and cleared by the player list.
    std::atomic<bool> rosterChanged{false};
    std::atomic<bool> sessionInfoChanged{false};

    // ---- The lock-step frame and the round (exec thread, holding "Exec") ----

    // One lock-step frame (also callable directly: tests and benchmarks drive frames one by one).
    void Exec(std::int32_t frames) override;
    // Completed frames of this run.
    int GetFrameNumber() const { return frameNumber_.load(); }

    // Starts one game: the seed, every player reset, the countdown and the first word.
    void StartGame();
    // Moves `player` into `state` (its enter runs first) under "Draw"; entering GameStateGame
    // records the word start time.
    void ChangeState(GameState* state, Player* player);
    // Ends a game: every player to the result, the sound, the result kept, levels and player
    // information. `winner` may be null.
    void GameOver(Player* winner);
    // Keeps the local player's result in the ranking and the history (in memory).
    void RecordResult();
    // Sets the local player's level from the ranking.
    void UpdateLevel();
    // The word ends. With `sendNext`, every player waits for the next word, this machine
    // proposes one and the word of the player whose turn it is becomes everyone's word.
    void NextWord(bool sendNext);
    // Waits for every player's proposal and keeps the one of the turn (NextWord only).
    void DecideWord();

    // ---- Messages ----

    // Applies one message received, looped back or played from a replay, from the roster player
    // `senderId`. Takes "Exec"; an action or a word wakes the waits once it is released. Throws
    // myexception (kInvalidMessage) for a looped-back action that differs from what the local
    // player built.
    void OnGameMessage(int senderId, const GameMessage& message);
    // The four handlers of the dispatcher (holding "Exec").
    void ReceiveAction(Player& player, const GameMessage& message);
    void ReceiveWord(Player& player, const GameMessage& message);
    void ReceiveGameInfo(Player& player, const GameMessage& message);
    void ReceivePlayerInfo(Player& player, const GameMessage& message);
    // One action per local and computer player (exec thread, every frame).
    void SendActions();
    // Proposes `word` for every local and computer player (exec thread, inside NextWord).
    void SendWord(std::unique_ptr<Word> word);
    // The game information of this machine to the peers (the player list's refresh thread, or
    // single play's start). Takes "Exec".
    void SendGameInfo();
    // Each local and computer player's information (exec thread).
    void SendPlayerInfo();

    // ---- Roster and session events ----

    // Adds a player (kinds 0 local, 2 remote, 3 computer) and returns it, or null when none was
    // added. Any thread but the exec thread inside its frame.
    virtual Player* AddPlayer(int id, const std::u16string& name, int kind);
    // Removes the player of `id` (any id: the roster is recoloured and the turn reset anyway).
    virtual void RemovePlayer(int id);
    // The session's events (session threads).
    HRESULT IndicateConnect(platform::session::DPNMSG_INDICATE_CONNECT* message) override;
    HRESULT CreatePlayer(platform::session::DPNMSG_CREATE_PLAYER* message) override;
    HRESULT DestroyPlayer(platform::session::DPNMSG_DESTROY_PLAYER* message) override;
    HRESULT Receive(platform::session::DPNMSG_RECEIVE* message) override;

    // ---- Keyboard path (input thread) ----

    // The framework's keyboard observer: fetches the buffered key events and handles each.
    void Notify() override;
    // One key event as the observer handles it: lock keys and Alt skipped, F1 only on release,
    // Alt+Tab, Tab's turbo in replays, then the translation through the local player's method.
    void HandleKeyEvent(const platform::KeyEvent& event);
    // Hands translated key codes to the local player and the mirror, under "Input": dropped
    // without a local player, during the countdown and during a word's start delay.
    void PushTypedKeys(const std::vector<KeyCode>& codes);
    // Whether keys are dropped for the start delay of the current word (caller holds "Input"
    // or nothing; takes "Draw").
    bool IsInStartDelay();
    // Feeds one key to a player's word under "Draw"; whether it was accepted.
    bool InputKeyLocked(Player& player, KeyCode code);
    // Tab held during a replay.
    void SetTurbo(bool on) { turbo_ = on; }
    bool IsTurbo() const { return turbo_.load(); }

    // ---- Replays ----

    // Adds the user's own player (id -1) to a replay, in GameStateWaitStart.
    void AddReplayLocalPlayer();
    // The path a session's replay is written to: `name` (the setting ReplayName) as it is, or
    // with `timeStamp` its folder + base name + `now` as YYYYMMDDhhmmss + "." + extension (no
    // "." when the file name has no extension).
    static std::u16string ReplayFilePath(const std::u16string& name, bool timeStamp, const DateTime& now);
    // At shut-down, after the draw and exec threads have ended: creates the folder of the setting
    // ReplayName when it is missing, then, when SaveReplay is on and the start-up completed,
    // replaces the file (ReplayFilePath at the current local time) with the message holder's
    // content through a temporary file. A file that cannot be written is logged (level 1) and
    // left as it was; nothing is thrown for it.
    void WriteReplay();
    // Loads the file of the setting ReplayName into the message holder. Throws file_error
    // ("リプレイデータが開けません。") when it cannot be opened, and what the holder's Load throws.
    void ReadReplay();
    // Reads the replay, sets the window title and starts the replay thread. A replay whose
    // recorded game information this build refuses to play (a version above the effective one,
    // or 202) shows the refusal and throws DirectX::exec_error (kExitText) before the thread
    // starts. Main window's thread.
    virtual void StartReplay();
    // The replay thread's body: feeds the recorded messages, paced by frame and recorded time.
    // Ends the program (RequestQuit) when the records run out, and also, with a line of the log
    // (level 1), when its next record is an action held for a later frame while the exec thread
    // waits for a message that only the records still held can bring: then neither could go on.
    // While it holds such an action back and the game has no player to show (the shown player
    // left), the game runs no frame: the first remaining player of the roster is then shown in
    // its place and the playback goes on (ShowRemainingPlayer); with none to show, the program
    // ends as above, with its own line.
    virtual void ReplayThread();
    // Plays one record of a replay at once: players added and removed, game messages dispatched.
    void PlayReplayRecord(int senderId, const GameMessage& message);
    // For the replay thread while it holds an action back for a later frame: when the game has
    // no local player and is not inside a frame, so that it runs no frame until a record behind
    // that action adds one, the first remaining player of the roster becomes the shown (local)
    // player, and the followed one when none is followed; logged at level 2. False when nobody
    // can be shown: a play-along replay whose player left, or an empty roster.
    bool ShowRemainingPlayer();

    // ---- Drawing (draw thread) ----

    // Takes the snapshot of a frame under "Draw": releases the words whose start delay has
    // passed, copies what the states draw, and returns the local player's state (null without a
    // local player: nothing is to be drawn).
    GameState* BuildDrawInfo(DrawInfo& info);

    // ---- What the states and the screen read ----
    // Under "Exec" (exec thread) or "Draw" (draw thread), as the lock comments above say.
    const std::vector<Player*>& GetRoster() const { return roster_; }
    Player* GetLocalPlayer() const { return localPlayer_; }
    Player* GetFollowedReplayPlayer() const { return followedReplayPlayer_; }
    PlayerPrePlayer& GetMirror() { return mirror_; }
    const Word* GetCurrentWord() const { return currentWord_.get(); }
    std::uint32_t GetWordStartTime() const { return wordStartTime_.load(); }
    int GetLocalElapsedTime() const { return localElapsedTime_.load(); }
    Ranking& GetRanking() { return ranking_; }
    History& GetHistory() { return history_; }
    MessageHolder& GetMessageHolder() { return messageHolder_; }
    ImageReaderManager& GetImageReaders() { return imageReaders_; }
    // The named surfaces (null for an unknown name or without a display) and the background.
    platform::Surface* GetSurface(const std::u16string& name) const;
    platform::Surface* GetBackgroundSurface() const { return backgroundSurface_; }
    NamedLock& GetExecLock() { return execLock_; }
    NamedLock& GetInputLock() { return inputLock_; }
    NamedLock& GetDrawLock() { return drawLock_; }

    // Ends the program: the quit event is set and the window asked to close. Any thread.
    void RequestQuit();

    // Wakes every wait of the application (an arrival of any kind). Any thread.
    void WakeWaiters();

protected:
    // ---- Framework hooks ----
    void CreateApplicationPre() override;
    // The windows hidden (the keyboard chart's place kept in the settings); when a round was
    // started in this run, the score file and the history written through a temporary file
    // (name + ".tmp"), holding "Exec". A file that cannot be written is logged at level 1 and
    // left as it was.
    void FreeApplicationPre() override;
    void WriteRegistry() override;
    void FreeApplicationMain() override;
    void FreeApplicationPost() override;
    void Draw(std::int32_t frames) override;
    void GetDirectDrawConfig(DirectDrawConfig& config) override;
    // Display: the base creation, then the background and the named surfaces.
    void CreateDirectDraw() override;
    void DestroyDirectDraw() override;
    // Keyboard: registers this object as the observer before the devices are made.
    void CreateDirectInput() override;
    void DestroyDirectInput() override;
    void CreateDirectAudio() override;
    void DestroyDirectAudio() override;
    // Loads the game's sounds (when the setting Sound is on), skipping those that fail.
    void LoadSegments() override;
    // The display's clear hook: the screen reloads its pictures.
    void Clear() override;

private:
    // The level-3 lines of a replayed action: a rule, the hex dump of its field bytes, a rule.
    static void LogRecordFields(const GameMessage& message);
    // The frame's parts: the frame once every player's frame is known (caller holds "Exec").
    void RunFrame();
    bool RunPlayerFrame(Player& player, PlayerFrame& frame);
    void RunMirrorKeys();
    // Waits until every roster player has a proposal (true) or the program quits (false).
    bool WaitForProposals();
    // The next word of the feed, waiting with "Exec" released when none is ready (null: quit).
    std::unique_ptr<Word> TakeNextWord();
    // Sends the bytes of a message to every player of the session with these flags.
    void SendToSession(const std::string& bytes, std::uint32_t flags, platform::session::DPNHANDLE& handle);
    // Hands a message built here to Receive as if the session delivered it from `senderId`.
    void ReceiveLocally(int senderId, const std::string& bytes);
    // The roster player of `id`, or null (caller holds "Exec").
    Player* FindPlayer(int id) const;
    // Whether `player` is the local player typing along with a replay.
    bool IsPlayAlong(const Player* player) const;
    // Runs a session handler: an exception is logged at level 1, ends the program and gives
    // `failure`.
    template <class Body> HRESULT Guarded(const char16_t* handler, HRESULT failure, Body body);
    // The sender of a message is the session's host (asked of the session).
    bool IsSessionHost(int senderId);
    // Forgets what the states and the application keep of a player that leaves.
    void ForgetPlayer(Player* player);
    // Selects the TCP/IP provider for "host" and "connect"; false (a message shown) when none.
    bool SelectTcpIp();
    // Runs the set-up chain from the next step.
    void RunSetupChain();
    // The start modes.
    void StartReplayMode(const std::u16string& path);

    GameShell& shell_;
    GameScreen* screen_ = nullptr;
    std::unique_ptr<GameScreen> ownScreen_;
    const Devices devices_;

    ImageReaderManager imageReaders_;
    bool hostFlag_ = false;
    // The roster in ascending id order (re-sorted by results below version 203), and the
    // players it owns.
    std::vector<Player*> roster_;
    std::map<Player*, std::unique_ptr<Player>> players_;
    Player* localPlayer_ = nullptr;
    Player* followedReplayPlayer_ = nullptr;
    // Whether the exec thread is inside a frame (RunFrame), which holds "Exec" throughout but
    // while it waits for the players' words; under "Exec".
    bool execInFrame_ = false;
    std::unique_ptr<Word> currentWord_;
    std::uint32_t seed_ = 0;
    bool seeded_ = false;
    std::unique_ptr<WordFeed> wordFeed_;
    std::atomic<int> frameNumber_{0};
    std::u16string refusalMessage_;
    std::atomic<std::uint32_t> wordStartTime_{0};
    bool leftAltDown_ = false;
    bool rightAltDown_ = false;
    std::atomic<int> wordListCrc_{0};
    Ranking ranking_;
    History history_;
    MessageHolder messageHolder_;
    bool replayMode_ = false;
    // The next word each player proposed (null: none yet) and the turn as a roster index; all
    // under "Exec".
    std::map<Player*, std::unique_ptr<Word>> proposals_;
    bool turnValid_ = false;
    std::size_t turnIndex_ = 0;
    std::atomic<int> localElapsedTime_{0};
    bool lobbyMode_ = false;
    int lobbyWindow_ = 0;
    std::atomic<bool> turbo_{false};
    NamedLock execLock_{u"Exec"};
    NamedLock inputLock_{u"Input"};
    NamedLock drawLock_{u"Draw"};
    platform::session::DPNHANDLE actionHandle_ = 0;
    platform::session::DPNHANDLE wordHandle_ = 0;
    platform::session::DPNHANDLE gameInfoHandle_ = 0;
    platform::session::DPNHANDLE playerInfoHandle_ = 0;
    std::optional<GameMessage> storedGameInfo_;
    std::atomic<bool> saveAtExit_{false};
    bool localPlay_ = false;
    PlayerPrePlayer mirror_;
    std::map<std::u16string, platform::Surface*> surfaces_;
    platform::Surface* backgroundSurface_ = nullptr;
    std::map<std::u16string, DirectAudio::Segment*> sounds_;
    CState* nextStep_ = nullptr;
    int wordsStarted_ = 0;
    int idleWords_ = 0;
    platform::Thread replayThread_;
    // The settings objects made for players from their information, by player.
    struct ReceivedSettings {
        std::unique_ptr<InputMethodCustom> methodCustom;
        std::unique_ptr<InputCustom> inputCustom;
    };
    std::map<Player*, ReceivedSettings> receivedSettings_;
    std::unique_ptr<HTTPAuthorization> authorization_;

    // The count of arrivals so far, and a wait until it differs from `seen` (or kQuitPollMs of
    // real time have passed, so that the framework's quit event is noticed).
    std::uint64_t ArrivalCount();
    void WaitForArrival(std::uint64_t seen);
    static constexpr unsigned kQuitPollMs = 20;
    // WaitForArrival for the exec thread's two waits for a message (Exec's for every player's
    // action frame, WaitForProposals' for every player's word), which the game checked after it
    // read `seen`; the wait is published in execWaitMark_ while it lasts. Exec thread only.
    void WaitForMessage(std::uint64_t seen);
    // Written only by the exec thread (WaitForMessage), read only by the replay thread: `seen` + 1
    // from just before the exec thread sleeps in a wait for a message until just after it wakes,
    // 0 at any other time. Equal to the replay thread's own ArrivalCount() + 1, it says that the
    // exec thread found its message missing after every arrival so far and waits: in a replay,
    // where only the replay thread delivers messages (the play-along player's actions are sent
    // by Exec before it waits, and its words are not waited for), nothing else can wake it. A
    // wait already woken by a later arrival leaves a smaller value until it clears it.
    std::atomic<std::uint64_t> execWaitMark_{0};

    // The one condition of every wait, the count of arrivals it is signalled for, and how many
    // threads sleep on it (an arrival with none asleep signals nothing).
    std::mutex waitMutex_;
    std::condition_variable waitChanged_;
    std::atomic<std::uint64_t> arrivals_{0};
    std::atomic<int> sleepers_{0};
};
