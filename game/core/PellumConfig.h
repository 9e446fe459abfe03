// The game's settings: every key of "Settings", "DirectPlay" and "Uploader", their defaults, ranges and
// write-back.
#pragma once

#include "common/foundation/Color.h"
#include "common/foundation/HTTP.h"
#include "game/message/Rule.h"
#include "input/InputCustom.h"
#include "input/InputMethod.h"
#include "input/InputMethodCustom.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

class ApplicationConfig;

// The most entries the score file keeps (settings key RankCount, read and written with the
// settings; a value of 0 or less reads as the default 1000). Process-wide, not a member.
extern std::atomic<int> g_rankCount;

// One process-wide object, made by the first GetInstance and freed by DeleteInstance (the frame,
// after writing the settings back; tests between cases).
//
// Construction registers one factory of each input method in InputMethodManager, in id order
// (Qwerty 0, JIS kana 1, NICOLA 2, 50-on 3, Dvorak 4); destruction frees the settings objects of
// both maps, then releases the manager (every method instance and factory). So the first
// GetInstance must happen on the main thread at start-up, while InputMethodManager is empty and
// before any other thread looks a method up, and DeleteInstance only once no thread uses a method.
//
// Threads: Read and Write run on the main thread (start and end of the run). The set-up dialogs
// change fields on the main thread before the game threads start; afterwards the game threads
// only read. The object takes no lock of its own.
//
// The store is the "Quellan" settings of the current directory ("Quellan_u.ini"). Read and
// Write catch the store's exec_error: what was read or written before it stays.
class PellumConfig {
public:
    // Settings defaults that other parts of the game compare against.
    static constexpr int kDefaultPort = 16342;
    static constexpr int kDefaultRankCount = 1000;
    static constexpr int kDefaultTurboFPS = 150;
    static constexpr int kDefaultWindowX = 70;
    static constexpr int kDefaultWindowY = 40;
    static constexpr int kDefaultKeyArrayWindowX = 100;
    static constexpr int kDefaultKeyArrayWindowY = 560;
    // The ranges of window and chart positions; a stored value outside reads as the default.
    static constexpr int kMaxWindowX = 2048;
    static constexpr int kMaxWindowY = 1536;

    // The object, made on the first call.
    static PellumConfig* GetInstance();
    // Frees the object; the next GetInstance makes a new one. Main thread, no other user left.
    static void DeleteInstance();

    PellumConfig(const PellumConfig&) = delete;
    PellumConfig& operator=(const PellumConfig&) = delete;
    virtual ~PellumConfig();

    // Reads every key from the "Quellan" store of the current directory.
    virtual void Read();
    // Writes the keys back to the writable "Quellan" store of the current directory (saved when
    // the store closes): the rule keys only with writeRule, SaveReplay and ReplayName only with
    // writeReplay.
    virtual void Write();

    // The same, on a store the caller opened (section selection is changed; exec_error passes on).
    void ReadFrom(ApplicationConfig& store);
    void WriteTo(ApplicationConfig& store);

    // ---- Accessors (getters return copies) ----
    std::u16string GetPlayerName() const { return playerName_; }
    void SetPlayerName(const std::u16string& name) { playerName_ = name; }
    std::u16string GetGameName() const { return gameName_; }
    // The word list: a file path or, starting with "http", a web address.
    std::u16string GetWord() const { return word_; }
    void SetWord(const std::u16string& word) { word_ = word; }
    std::u16string GetScoreName() const { return scoreName_; }
    void SetScoreName(const std::u16string& name) { scoreName_ = name; }
    std::u16string GetHistoryName() const { return historyName_; }
    void SetHistoryName(const std::u16string& name) { historyName_ = name; }
    Color GetBGColor() const { return bgColor_; }
    void SetBGColor(const Color& color) { bgColor_ = color; }
    // The background image (key BackImage2).
    std::u16string GetBackImage() const { return backImage_; }
    void SetBackImage(const std::u16string& path) { backImage_ = path; }
    std::u16string GetBackSound() const { return backSound_; }
    void SetBackSound(const std::u16string& path) { backSound_ = path; }
    std::u16string GetReplayName() const { return replayName_; }
    void SetReplayName(const std::u16string& path) { replayName_ = path; }

    // The HTTP client of the game (owned): the proxy settings live in it, the word producers,
    // the official word list lookup and the score upload use it.
    HTTP* GetHTTP() const { return http_.get(); }

    // The spelling preferences and method settings of the method `id`, made with the method's
    // defaults when absent; null for an id that names no registered method. Owned here.
    InputCustom* GetInputCustom(int id);
    InputMethodCustom* GetInputMethodCustom(int id);

    // ---- Fields read and written directly ----

    // Write-back flags, set before Write: the rule keys (when this run is not a replay and this
    // machine hosts or plays alone) and SaveReplay/ReplayName (when this run is not a replay).
    bool writeRule = false;
    bool writeReplay = false;

    int port = -1;       // Port: the session port (default 16342)
    bool portFix = true; // PortFix: host on the fixed port
    Rule rule; // WinPoint, CompleteWordPoint, MissPoint, WinAll, WinOne, NoMiss, Ratio, RankPoint1-3
    bool recordSingle = false;    // RecordSingle: keep records of single play
    bool recordMulti = false;     // RecordMulti: keep records of network play
    bool cpu = false;             // CPU: single play against the computer
    int cpuSpeed = 0;             // CPUSpeed: the computer's keys per minute
    int windowX = 0;              // WindowX: 0 to 2048
    int windowY = 0;              // WindowY: 0 to 1536
    bool fullScreen = false;      // FullScreen
    bool displayFPS = false;      // DisplayFPS: the frame-rate line
    bool bgImage = false;         // BGImage: draw the background image
    bool displayKeyArray = false; // DisplayKeyArray: show the keyboard chart
    bool bgScroll = false;        // BGScroll: scroll the background
    int keyArrayWindowX = 0;      // KeyArrayWindowX: 0 to 2048
    int keyArrayWindowY = 0;      // KeyArrayWindowY: 0 to 1536
    bool sound = false;           // Sound: sound effects
    bool saveReplay = false;      // SaveReplay: record the replay
    int turboFPS = 0;             // TurboFPS: replay rate while Tab is held (above 0)
    bool replayTimeStanp = false; // ReplayTimeStanp: time-stamp the replay file name
    bool replayLocal = false;     // ReplayLocal: type along with a replay

    // The local player's input method (key InputMethod) and the computer's (InputMethodCPU):
    // process-wide method objects, not owned, never null after construction.
    InputMethod* inputMethod = nullptr;
    InputMethod* inputMethodCPU = nullptr;
    // Per method id: the spelling preferences (key: the method's name + "Input") and the method
    // settings (key: the method's name), as lower-case hex of their saved bytes.
    std::map<int, std::unique_ptr<InputCustom>> inputCustoms;
    std::map<int, std::unique_ptr<InputMethodCustom>> inputMethodCustoms;
    // The computer's settings objects for single play: set by the settings sheet, never stored;
    // null until then.
    std::unique_ptr<InputCustom> inputCustomCPU;
    std::unique_ptr<InputMethodCustom> inputMethodCustomCPU;
    bool sameInputMethod = true; // SameInputMethod: the computer types with the player's method

    // The handicap of the local player for this run (-9 to 9, held to tenths): set by the set-up
    // dialogs, never stored.
    double handicap = 0.0;

    // Section "Uploader": the ranking account.
    std::u16string uploaderId;      // id
    int uploaderKind = 0;           // Kind
    std::u16string uploaderComment; // Comment
    std::u16string uploaderUrl;     // URL
    int uploaderInputMethod = 0;    // InputMethod
    // The upload password, scrambled and as hex text, for this run only: never read from or
    // written to the settings file.
    std::u16string uploaderPassword;

    // The addresses of the official word list lookup and of the ranking lookup (section
    // "Settings", keys GameFixedValues::kWordLocationKey and kRankingLocationKey). Read only:
    // written by the user, never by the game, so an untouched file follows the built-in default.
    std::u16string wordLocationUrl;
    std::u16string rankingLocationUrl;

protected:
    PellumConfig();

private:
    std::u16string playerName_;  // DirectPlay/PlayerName
    std::u16string gameName_;    // DirectPlay/GameName: the session name
    std::unique_ptr<HTTP> http_; // ProxyServer and ProxyPort live in it
    std::u16string word_;        // Word
    std::u16string scoreName_;   // ScoreName
    std::u16string historyName_; // HistoryName
    Color bgColor_;              // BGColor
    std::u16string backImage_;   // BackImage2
    std::u16string backSound_;   // BackSound
    std::u16string replayName_;  // ReplayName
};
