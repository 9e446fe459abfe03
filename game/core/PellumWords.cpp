// Word turns: the end of a word, every player's proposal of the next one, and the decision by turn.
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "common/wordstore/Word.h"
#include "game/core/GameStateCount.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateRetire.h"
#include "game/core/GameStateWaitWord.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PlayerLocal.h"
#include "game/core/WordFeed.h"
#include "input/InputAutomaton.h"
#include "platform/LogWriter.h"

namespace {

// Releases every level of "Exec" that this thread holds for the life of a scope (a wait), and
// takes them all again when it ends.
class ExecReleased final {
public:
    explicit ExecReleased(NamedLock& lock) : lock_(lock), depth_(lock.GetDepth()) {
        for (int i = 0; i < depth_; ++i) {
            lock_.Leave(__FILE__);
        }
    }
    ~ExecReleased() {
        for (int i = 0; i < depth_; ++i) {
            lock_.Enter(__FILE__);
        }
    }
    ExecReleased(const ExecReleased&) = delete;
    ExecReleased& operator=(const ExecReleased&) = delete;

private:
    NamedLock& lock_;
    const int depth_;
};

bool IsShift(KeyCode code) {
    return code == PlayerLocal::kLeftShiftKey || code == PlayerLocal::kRightShiftKey;
}

} // namespace

std::unique_ptr<Word> PellumApplication::TakeNextWord() {
    if (!wordFeed_) {
        return std::make_unique<Word>();
    }
    for (;;) {
        if (IsQuitting()) {
            return nullptr;
        }
        const std::uint64_t seen = ArrivalCount();
        if (std::unique_ptr<Word> word = wordFeed_->TryTake()) {
            return word;
        }
        // A list still on its way over the network: wait without the game's locks.
        ExecReleased released(execLock_);
        WaitForArrival(seen);
    }
}

void PellumApplication::NextWord(bool sendNext) {
    std::unique_ptr<Word> next;
    if (sendNext && !replayMode_) {
        next = TakeNextWord();
        if (!next) {
            return; // quitting
        }
    }
    std::size_t discarded = 0;
    {
        NamedLockGuard input(inputLock_, __FILE__);
        if (const auto* local = dynamic_cast<const PlayerLocal*>(localPlayer_);
            local != nullptr && !local->IsTimerRunning() && !local->IsRetired()) {
            ++idleWords_;
        }
        ++wordsStarted_;
        if (sendNext) {
            const std::vector<Player*> players = roster_;
            for (Player* player : players) {
                ChangeState(GameStateWaitWord::GetInstance(), player);
            }
            {
                NamedLockGuard draw(drawLock_, __FILE__);
                currentWord_.reset();
                for (Player* player : roster_) {
                    player->SetWord(u"");
                    player->SetHasWord(true);
                }
                mirror_.SetWord(u"");
                if (!replayMode_) {
                    SendWord(std::move(next));
                }
            }
            inputLock_.Leave(__FILE__);
            DecideWord();
            inputLock_.Enter(__FILE__);
        }
        for (Player* player : roster_) {
            player->DiscardInput();
        }
        // Keys typed for the old word go, Shift presses excepted: every frame taken adds the
        // Shift presses of everything taken so far.
        std::vector<KeyCode> taken;
        std::vector<KeyCode> kept;
        while (mirror_.HasActions()) {
            mirror_.TakeActions(taken);
            for (KeyCode code : taken) {
                if (IsShift(code)) {
                    kept.push_back(code);
                }
            }
        }
        mirror_.AddActions(std::move(kept), 0);
        discarded = taken.size();
    }
    LOG_LINE(kLogStep, u"Pre Action[" + IntToString(static_cast<int>(discarded)) + u"] 個破棄");
    LOG_LINE(kLogStep, (localPlayer_ != nullptr ? localPlayer_->GetName() : u"") + u":次のワードへ");
}

bool PellumApplication::WaitForProposals() {
    for (;;) {
        if (IsQuitting()) {
            return false;
        }
        const std::uint64_t seen = ArrivalCount();
        bool all = true;
        for (Player* player : roster_) {
            // A player not yet in the map is entered without a proposal.
            const std::unique_ptr<Word>& proposal = proposals_[player];
            if (!proposal && !IsPlayAlong(player)) {
                all = false;
            }
        }
        if (all) {
            return true;
        }
        // The proposals come from the session's threads; the roster may change meanwhile.
        ExecReleased released(execLock_);
        WaitForMessage(seen);
    }
}

void PellumApplication::DecideWord() {
    if (!WaitForProposals()) {
        return;
    }
    Player* turn = turnValid_ && turnIndex_ < roster_.size() ? roster_[turnIndex_] : nullptr;
    std::unique_ptr<Word> chosen;
    for (auto& [player, proposal] : proposals_) {
        if (player == turn && proposal) {
            chosen = std::move(proposal);
        }
        proposal.reset();
    }
    if (chosen) {
        // The draw thread shows the current word.
        NamedLockGuard draw(drawLock_, __FILE__);
        currentWord_ = std::move(chosen);
    }
    if (turnValid_ && !roster_.empty()) {
        turnIndex_ = (turnIndex_ + 1) % roster_.size();
        if (IsPlayAlong(roster_[turnIndex_])) {
            turnIndex_ = (turnIndex_ + 1) % roster_.size();
        }
    }
    const std::u16string kanji = currentWord_ ? currentWord_->GetKanji() : std::u16string();
    const std::u16string hira = currentWord_ ? currentWord_->GetHira() : std::u16string();
    {
        NamedLockGuard input(inputLock_, __FILE__);
        NamedLockGuard draw(drawLock_, __FILE__);
        LOG_LINE(kLogStep, u"ワード決定");
        LOG_LINE(kLogStep, u"kanji[" + kanji + u"]");
        LOG_LINE(kLogStep, u"hira[" + hira + u"]");
        // The previous words' automata go; every player and the mirror get the new word (or
        // none) before anything walks a node again.
        mirror_.SetWord(u"");
        InputAutomaton::DeleteAll();
        for (Player* player : roster_) {
            player->SetWord(hira);
            player->SetHasWord(true);
        }
        if (!replayMode_ || PellumConfig::GetInstance()->replayLocal) {
            mirror_.SetWord(hira);
        }
    }
    const std::vector<Player*> players = roster_;
    for (Player* player : players) {
        if (player->IsRetired()) {
            ChangeState(GameStateRetire::GetInstance(), player);
        } else if (player->IsPlaying()) {
            wordStartTime_ = GetClock().Now();
            ChangeState(GameStateGame::GetInstance(), player);
        } else {
            ChangeState(GameStateCount::GetInstance(), player);
        }
    }
}
