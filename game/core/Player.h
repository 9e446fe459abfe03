// One participant of a match: identity, input method, key frames, the current word, counters and results.
#pragma once

#include "common/foundation/Color.h"
#include "input/KeyCode.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameMessage;
class GameState;
class InputAutomaton;
class InputAutomatonBuilder;
class InputCustom;
class InputMethod;
class InputMethodCustom;
class InputStringBuilder;
class Word;

namespace platform {
class Clock;
}

// Every machine holds a Player for every participant and drives all of them from the same
// messages, so that every machine computes the same points. The kinds (PlayerLocal,
// PlayerPrePlayer, PlayerRemote, PlayerCPU) differ in the messages they build.
//
// Threads and locks. The player takes no lock itself: callers hold the application's named
// locks, always taken in the order "Exec", "Input", "Draw".
// - Key frames (AddActions, TakeActions, HasActions, ClearActions, GetFrame), the message
//   builders, DiscardInput and the kinds' typed-key lists: under "Input". Message handlers add
//   frames on the session's threads; the exec thread takes them.
// - The word (SetWord: under "Input" and "Draw"), keys (InputKey), points, counters, flags, the
//   state, wins and losses, colour, handicap and level: changed under "Draw", by the exec thread
//   once the game threads run (the main thread may set them before). The draw thread reads them
//   under "Draw"; the exec thread, their only writer, reads them without a lock. The word-given
//   flag is also cleared by the draw thread, so every use of it holds "Draw".
// - SetInputMethod: under "Input" and "Draw" (the input thread translates keys with the method
//   and its settings under "Input"; the draw and exec threads walk the builders under "Draw").
// - GetState and GetTypingTime: any thread (the state is read by the input thread under "Input";
//   typing time is added when the exec thread takes a frame under "Input").
// - The clocks of the typing time (StartMessageClock and the kinds' timers): the exec thread.
// - Identity (id, name, kind) is set before the player is shared and read from any thread.
// Automaton nodes belong to the automaton registry: the player never frees them, and whoever
// calls InputAutomaton::DeleteAll holds "Input" and "Draw" and gives every player a new word
// (or none) before anything else walks them.
class Player {
public:
    // The kinds as GetKind reports them.
    static constexpr int kLocal = 0;
    static constexpr int kPrePlayer = 1;
    static constexpr int kRemote = 2;
    static constexpr int kCPU = 3;

    // Handicaps are held within these bounds, in tenths.
    static constexpr double kMinHandicap = -9.0;
    static constexpr double kMaxHandicap = 9.0;

    // Id 0, empty name, black, kind 0, no frames, every counter, flag and clock 0, no word, no
    // input method, state GameStateNotStart. `clock` gives the millisecond times of typing and
    // messages; it must outlive the player.
    explicit Player(platform::Clock& clock);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    // Frees the builders and the queued frames; not the method, its settings or any node.
    virtual ~Player();

    void SetId(int id) { id_ = id; }
    int GetId() const { return id_; }
    void SetName(const std::u16string& name) { name_ = name; }
    std::u16string GetName() const { return name_; }
    void SetKind(int kind) { kind_ = kind; }
    int GetKind() const { return kind_; }
    // "Local Player", "Remote Player" or "CPU".
    virtual std::u16string GetTypeName() const = 0;
    void SetColor(const Color& color) { color_ = color; }
    Color GetColor() const { return color_; }

    // Takes the method (one shared object per kind, never freed here), its settings and the
    // spelling preferences (owned by the settings or the application, never freed here; both
    // may be null for the defaults). Makes a new automaton builder, initialised with the
    // settings, and a new guide builder, freeing the old ones. The current word's nodes stay
    // valid. A null method leaves the player without builders (no word can be given).
    void SetInputMethod(InputMethod* method, InputMethodCustom* methodCustom, InputCustom* inputCustom);
    InputMethod* GetInputMethod() const { return method_; }
    InputMethodCustom* GetInputMethodCustom() const { return methodCustom_; }
    InputCustom* GetInputCustom() const { return inputCustom_; }
    InputAutomatonBuilder* GetAutomatonBuilder() const { return automatonBuilder_.get(); }

    // Appends one action frame: the key codes of one lock-step frame (possibly none) and the
    // typing time in milliseconds that the sender reported with them.
    void AddActions(std::vector<KeyCode> codes, int typingTime);
    // When a frame is queued: appends its codes to `codes`, removes it, counts one frame taken,
    // and adds its typing time while the player has a word that is not complete and is not in
    // GameStateRetire. Taking the frame is what adds the time (never its arrival), so every
    // machine adds the same frames' times whatever the network did. With no frame queued
    // nothing changes.
    void TakeActions(std::vector<KeyCode>& codes);
    // Drops every queued frame; the count of frames taken stays.
    void ClearActions();
    bool HasActions() const { return !actions_.empty(); }
    // The number of frames taken so far.
    int GetFrame() const { return framesTaken_; }

    void SetPoint(int point) { points_ = point; }
    int GetPoint() const { return points_; }
    // A new game: points, good and missed keys, words started, complete words, typing time and
    // the missed, retired and playing flags to 0.
    void ResetRound();
    void SetReady(bool ready) { ready_ = ready; }
    bool IsReady() const { return ready_; }
    // Holds the handicap within -9 to 9 (not a number counts as 0), then keeps its tenths,
    // truncating toward zero: 1.27 is 1.2, -0.35 is -0.3.
    void SetHandicap(double handicap);
    double GetHandicap() const { return handicapTenths_ / 10.0; }
    // The handicap in tenths (1.2 gives 12), as player information carries it.
    int GetHandicapTenths() const { return handicapTenths_; }
    void SetLevel(int level) { level_ = level; }
    int GetLevel() const { return level_; }
    // Whether a word (or the empty word of a word change) was given and not yet released.
    bool HasWord() const { return wordGiven_; }
    void SetHasWord(bool given) { wordGiven_ = given; }
    int GetWin() const { return wins_; }
    void SetWin(int wins) { wins_ = wins; }
    int GetLose() const { return losses_; }
    void SetLose(int losses) { losses_ = losses; }
    // Wins x 100 / (wins + losses); 0 before any game.
    double GetWinRatio() const;

    // Milliseconds during which the keyboard ignores this player's keys after a word starts:
    // handicap x 20 x guide length + 500, never below 0.
    int GetStartDelay() const;
    // Gives the word by its reading: a new automaton from the automaton builder (none for an
    // empty reading or a player without a method), the missed flag cleared, the word clean. With
    // a word: words started + 1, and the guide length becomes that of the word's default guide.
    void SetWord(const std::u16string& reading);
    // Steps the word with one key; the spelling preferences learn from an accepted key. Returns
    // whether the key was accepted: accepted counts a good key, refused a missed key (and the
    // word is no longer clean). Without a word, or once it is complete, returns false and counts
    // nothing.
    bool InputKey(KeyCode code);
    // The guide of the word with the player's spelling preferences; `cursor` gets the number of
    // guide characters already typed. Without a word: empty and 0.
    std::u16string GetGuide(int& cursor) const;
    // The number of characters of the current word's default guide.
    int GetGuideLength() const { return guideLength_; }
    // The word exists and is typed to its end.
    bool IsWordComplete() const;
    // The last key was refused.
    bool IsMissed() const { return missed_; }
    bool IsRetired() const { return retired_; }
    bool IsPlaying() const { return playing_; }
    // No key of the current word was refused.
    bool IsCleanWord() const { return cleanWord_; }
    // One more complete word.
    void CompleteWord() { ++completeWords_; }
    int GetGoodKeys() const { return goodKeys_; }
    int GetMissKeys() const { return missKeys_; }
    int GetWordsStarted() const { return wordsStarted_; }
    int GetCompleteWords() const { return completeWords_; }
    // Milliseconds spent typing words in this game.
    int GetTypingTime() const { return typingTime_.load(std::memory_order_relaxed); }
    // Keys per minute: good keys x 60000 / typing time, truncated; 0 without typing time.
    int GetSpeed() const;
    // Percent: good keys x 100 / (good + missed keys), truncated; 0 without keys.
    int GetAccuracy() const;
    // The method's factor x speed x accuracy, scaled by complete words / 30 below 30 words
    // (integer division), truncated; 0 without a method.
    int GetTotalPoint() const;

    // Moves the player into `state` (never null). Entering GameStateRetire sets retired,
    // GameStateGame sets playing, GameStateTitle clears both. The state's own enter is the
    // caller's.
    virtual void SetState(GameState* state);
    GameState* GetState() const { return state_.load(std::memory_order_acquire); }

    // The player's next action, word and player-information messages: owned by the player and
    // valid until it builds the next one of the same kind or is destroyed; null from the kinds
    // that send nothing.
    virtual const GameMessage* BuildActionMessage() { return nullptr; }
    virtual const GameMessage* BuildWordMessage(const Word& word) {
        (void)word;
        return nullptr;
    }
    virtual const GameMessage* BuildPlayerInfoMessage() { return nullptr; }
    // The word changes: keys typed for the old word are dropped (the kinds that type).
    virtual void DiscardInput() {}

    // Starts measuring the real time between this player's action messages, from now.
    void StartMessageClock();

protected:
    platform::Clock& GetClock() const { return clock_; }
    const InputAutomaton* GetCurrentNode() const { return currentNode_; }

    // The typing clock runs from the first key of a word to the word's change; the completion
    // time marks when the word was typed to its end.
    bool IsTypingClockRunning() const { return typingClock_.has_value(); }
    void StartTypingClock(std::uint32_t now) { typingClock_ = now; }
    void SetCompletionTime(std::uint32_t now) { completionTime_ = now; }
    // Stops the typing clock and forgets the completion time.
    void StopTypingClock();
    // The typing time since the previous call, and the clock moves on to `now`: 0 while the
    // clock is stopped; once the word is complete it counts only up to the completion time.
    int TakeTypingDelta(std::uint32_t now);
    // The real time since the previous call (0 while the message clock is stopped); the clock
    // moves on to `now`.
    int TakeRealTimeDelta(std::uint32_t now);

private:
    struct ActionFrame {
        std::vector<KeyCode> codes;
        int typingTime = 0;
    };

    void AddTypingTime(int milliseconds);

    platform::Clock& clock_;
    std::atomic<GameState*> state_;
    int id_ = 0;
    std::u16string name_;
    int kind_ = kLocal;
    Color color_;
    std::deque<ActionFrame> actions_;
    int points_ = 0;
    bool ready_ = false;
    int framesTaken_ = 0;
    InputAutomaton* startNode_ = nullptr;
    InputAutomaton* currentNode_ = nullptr;
    int handicapTenths_ = 0;
    int level_ = 0;
    bool wordGiven_ = false;
    std::atomic<int> typingTime_{0};
    bool missed_ = false;
    bool retired_ = false;
    bool playing_ = false;
    InputMethod* method_ = nullptr;
    InputCustom* inputCustom_ = nullptr;
    std::unique_ptr<InputStringBuilder> guideBuilder_;
    std::unique_ptr<InputAutomatonBuilder> automatonBuilder_;
    InputMethodCustom* methodCustom_ = nullptr;
    int guideLength_ = 0;
    int goodKeys_ = 0;
    int missKeys_ = 0;
    int wordsStarted_ = 0;
    int completeWords_ = 0;
    int wins_ = 0;
    int losses_ = 0;
    bool cleanWord_ = false;
    std::optional<std::uint32_t> typingClock_;
    std::optional<std::uint32_t> completionTime_;
    std::optional<std::uint32_t> messageClock_;
};
