// The round flow: word producer and player settings, single play, hosting, the session start, each
// game's start and end, state changes, and the results kept in the ranking and the history.
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/version/GameFixedValues.h"
#include "common/version/PellumConst.h"
#include "common/wordstore/WordProducerFile.h"
#include "game/core/GameShell.h"
#include "game/core/GameStateCount.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateResult.h"
#include "game/core/GameStateWaitStart.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PlayerCPU.h"
#include "game/core/WordFeed.h"
#include "game/core/WordProducerFactory.h"
#include "game/core/WordProducerNetwork.h"
#include "input/InputMethod.h"
#include "platform/LogWriter.h"
#include "platform/Random.h"

#include <cmath>
#include <fstream>

// Carries a game from its word list to its stored result. CreateWordProducer loads the list and
// keeps its CRC; StartSession puts the players into the waiting state and reads the ranking and
// history; StartGame resets the round and asks for the first word. GameOver moves everyone to the
// result state, after which RecordResult uses the CRC and the word counters, and UpdateLevel
// searches the ranking that was just extended. Players must be in the roster before StartSession
// runs, and state changes happen under the draw lock.
void PellumApplication::CreateWordProducer() {
    PellumConfig& config = *PellumConfig::GetInstance();
    // The old feed goes before the new list is loaded, so if loading throws, no feed for the
    // earlier list remains.
    wordFeed_.reset();
    std::unique_ptr<WordProducer> producer = WordProducerFactory().Create(config.GetWord());
    producer->Clear();
    producer->SetPath(config.GetWord());
    producer->Load();
    // Only lists read from a file are checked, and not in a replay. The reference to the stop
    // lives inside the producer, so it has to be used before the producer is moved into the feed.
    if (auto* file = dynamic_cast<WordProducerFile*>(producer.get()); file != nullptr && !replayMode_) {
        const WordProducerFile::ReadStop& stop = file->GetReadStop();
        if (!file->CanDraw()) {
            // The load logged where an early stop was.
            LOG_LINE(kLogFailure, u"Application: " + config.GetWord() + u" " + WordProducer::kNoWords);
            std::u16string text = WordProducer::kNoWords;
            if (stop.reason != WordProducerFile::ReadStop::kComplete) {
                text += u"\n" + stop.Describe();
            }
            // Thrown before the CRC is stored and before a feed exists. The text gains a second
            // line when reading stopped early.
            throw word_list_refused(text);
        }
        // Reading stopped early but there are words to draw, so the user is told and the list is
        // used as far as it was read.
        if (stop.reason != WordProducerFile::ReadStop::kComplete) {
            shell_.ShowMessage(stop.Describe());
        }
    }
    // The CRC must be taken before the producer is moved away below. RecordResult later stores it
    // with the result, and UpdateLevel uses it to pick out entries made with official lists.
    const int crc = producer->GetCRC();
    wordListCrc_ = crc;
    LOG_LINE(kLogStep, u"Application: ワード作成 crc[" + IntToString(crc) + u"]");
    // A list fetched over the network is drawn ahead by the feed's worker.
    const bool ahead = dynamic_cast<WordProducerNetwork*>(producer.get()) != nullptr;
    wordFeed_ = std::make_unique<WordFeed>(std::move(producer), ahead, [this] { WakeWaiters(); });
}

// Hands the configured handicap and input methods to the players, under all three locks. The
// inputMethod setting must not be null here, because its id is read without a check.
void PellumApplication::ApplyPlayerSettings() {
    PellumConfig& config = *PellumConfig::GetInstance();
    NamedLockGuard exec(execLock_, __FILE__);
    NamedLockGuard input(inputLock_, __FILE__);
    NamedLockGuard draw(drawLock_, __FILE__);
    if (localPlayer_ != nullptr) {
        // The handicap is cut to a whole number for the log alone: 12.7 is logged as 12, while the
        // player receives 12.7.
        LOG_LINE(kLogStep, u"Application: LocalPlayer[" + localPlayer_->GetName() + u"] ハンデ:" +
                               IntToString(static_cast<int>(std::trunc(config.handicap))));
        localPlayer_->SetHandicap(config.handicap);
    }
    InputMethod* method = config.inputMethod;
    const int id = method->GetId();
    // The mirror player gets the same input settings as the local one, even when there is no local
    // player. The cast gives both list elements one type.
    for (Player* player : {localPlayer_, static_cast<Player*>(&mirror_)}) {
        if (player != nullptr) {
            player->SetInputMethod(method, config.GetInputMethodCustom(id), config.GetInputCustom(id));
        }
    }
    // The CPU's own input method is set only in local play.
    if (localPlay_) {
        for (Player* player : roster_) {
            if (player->GetKind() == Player::kCPU) {
                player->SetInputMethod(config.inputMethodCPU, config.inputMethodCustomCPU.get(),
                                       config.inputCustomCPU.get());
            }
        }
    }
}

// Shows the key array when the option is on, the game is in a window and someone is really typing,
// which rules out a replay without replayLocal.
void PellumApplication::ShowKeyArray() {
    const PellumConfig& config = *PellumConfig::GetInstance();
    if (!config.displayKeyArray || config.fullScreen || (replayMode_ && !config.replayLocal)) {
        return;
    }
    // The builder is fetched under the lock, but the shell is called after its release, so the
    // window work does not hold up the exec lock.
    InputAutomatonBuilder* builder = nullptr;
    {
        NamedLockGuard exec(execLock_, __FILE__);
        if (localPlayer_ == nullptr) {
            return;
        }
        builder = localPlayer_->GetAutomatonBuilder();
    }
    shell_.ShowKeyArray(builder);
}

// Adds the players first, then sends the game information and starts the session, because
// StartSession works on the roster as it stands at that moment.
void PellumApplication::StartSinglePlay() {
    PellumConfig& config = *PellumConfig::GetInstance();
    // Playing alone counts as hosting for the game information; no session is made.
    isHost = true;
    // In a replay without replayLocal this adds nobody; the players then come from elsewhere, and
    // so does the local one.
    AddPlayer(kLocalId, config.GetPlayerName(), Player::kLocal);
    if (config.cpu && !replayMode_) {
        AddPlayer(kCPUId, u"CPU" + IntToString(config.cpuSpeed), Player::kCPU);
    }
    SendGameInfo();
    StartSession();
    LOG_LINE(kLogStep, u"Application: シングルプレイ開始");
}

// In local play only the flag is set, and no session is created.
void PellumApplication::HostSession(const std::u16string& sessionName) {
    (void)sessionName; // the session's name is the setting GameName
    hostFlag_ = true;
    if (!localPlay_) {
        CreateSession();
    }
}

void PellumApplication::StartSession() {
    PellumConfig& config = *PellumConfig::GetInstance();
    if (lobbyMode_ && lobbyWindow_ != 0) {
        shell_.NotifyGameStart(lobbyWindow_);
    }
    // The roster is copied under the lock, and the states are changed after its release.
    // ChangeState takes the draw lock by itself for each player.
    std::vector<Player*> players;
    {
        NamedLockGuard exec(execLock_, __FILE__);
        players = roster_;
        LOG_LINE(kLogStep, (localPlayer_ != nullptr ? localPlayer_->GetName() : u"") + u":同期処理待ち");
    }
    for (Player* player : players) {
        ChangeState(GameStateWaitStart::GetInstance(), player);
    }
    {
        NamedLockGuard exec(execLock_, __FILE__);
        NamedLockGuard draw(drawLock_, __FILE__);
        // A file that cannot be opened is passed over, and the ranking or history stays as it was.
        // The multiplayer table is built from the history, so it follows the reading.
        if (std::ifstream score(ToSystemPath(config.GetScoreName()), std::ios::binary); score.is_open()) {
            ranking_.Read(score);
        }
        if (std::ifstream history(ToSystemPath(config.GetHistoryName()), std::ios::binary);
            history.is_open()) {
            history_.Read(history);
            history_.BuildMultiPlayTable(roster_, localPlayer_);
        }
    }
    // Raised only once both files have been read or found not to open, so the flag never stands
    // for lists still waiting to be loaded.
    saveAtExit_ = true;
    if (!replayMode_) {
        const std::u16string notice = PellumConst::GetInstance()->GetVersion().GetNotice();
        if (!notice.empty()) {
            shell_.ShowMessage(notice);
        }
    }
    // The event is optional. It is set last, so whoever waits on it finds the states changed and
    // the lists read.
    if (startedEvent != nullptr) {
        startedEvent->Set();
    }
}

void PellumApplication::StartGame() {
    if (!seeded_) {
        // Once per run, on the exec thread whose sequence the word draws use.
        platform::SeedRandom(seed_);
        seeded_ = true;
    }
    {
        NamedLockGuard draw(drawLock_, __FILE__);
        for (Player* player : roster_) {
            player->ResetRound();
        }
        mirror_.ResetRound();
    }
    // RecordResult compares these two counters, so each game has to begin with both at zero.
    wordsStarted_ = 0;
    idleWords_ = 0;
    GameStateGame::GetInstance()->ResetFinishers();
    GameStateCount::GetInstance()->Start(*this);
    NextWord(true);
    LOG_LINE(kLogStep, u"Application: ゲームスタート");
}

// Runs the state's entry code and then assigns the state, both under the draw lock, so that
// drawing under this lock cannot see a half-made change. The mirror follows the local player.
void PellumApplication::ChangeState(GameState* state, Player* player) {
    {
        NamedLockGuard draw(drawLock_, __FILE__);
        state->enter(*this);
        player->SetState(state);
        if (player == localPlayer_) {
            mirror_.SetState(state);
        }
    }
    // The word's start time is set again for each player who enters GameStateGame. When several
    // are switched one after the other, the time of the last call stands.
    if (state == GameStateGame::GetInstance()) {
        wordStartTime_ = GetClock().Now();
    }
}

void PellumApplication::GameOver(Player* winner) {
    // The loop runs over a copy, so a change to the roster during a state change cannot upset the
    // iteration.
    const std::vector<Player*> players = roster_;
    for (Player* player : players) {
        {
            NamedLockGuard draw(drawLock_, __FILE__);
            player->SetReady(false);
        }
        ChangeState(GameStateResult::GetInstance(), player);
    }
    // With no winner the sound is the losing one.
    PlaySound(winner != nullptr && winner == localPlayer_ ? u"Win" : u"Lose", false);
    // The order matters: the new result must be in the ranking before UpdateLevel searches it, and
    // the level must be set before the player information is sent.
    RecordResult();
    UpdateLevel();
    SendPlayerInfo();
}

void PellumApplication::RecordResult() {
    if (replayMode_ || localPlayer_ == nullptr) {
        return;
    }
    // More than half of the words without a key (and without retiring): no record.
    if (wordsStarted_ == 0 || idleWords_ * 2 > wordsStarted_) {
        LOG_LINE(kLogFailure, u"Application: ランキング登録に失敗しました。");
        return;
    }
    const PellumConfig& config = *PellumConfig::GetInstance();
    auto entry = std::make_unique<RankingEntry>();
    entry->version = PellumConst::GetInstance()->EffectiveVersion();
    entry->wordcrc = wordListCrc_.load();
    entry->name = localPlayer_->GetName();
    entry->date.SetNow();
    entry->speed = localPlayer_->GetSpeed();
    entry->accuracy = localPlayer_->GetAccuracy();
    entry->complete = localPlayer_->GetCompleteWords();
    entry->inputMethod = localPlayer_->GetInputMethod();
    NamedLockGuard draw(drawLock_, __FILE__);
    ranking_.Insert(std::move(entry));
    // The ranking takes every result that gets this far; the history takes it only if the setting
    // for this kind of play is on. The table is rebuilt to include the new game.
    if ((config.recordMulti && !localPlay_) || (config.recordSingle && localPlay_)) {
        history_.AddGame(roster_, localPlayer_);
        history_.BuildMultiPlayTable(roster_, localPlayer_);
    }
}

// Sets the local player's level from the first ranking entry made with an official word list and
// the input method now in use. Without such an entry the level is 0.
void PellumApplication::UpdateLevel() {
    if (replayMode_ || localPlayer_ == nullptr) {
        return;
    }
    const InputMethod* method = localPlayer_->GetInputMethod();
    const int methodId = method != nullptr ? method->GetId() : 0;
    int level = 0;
    for (std::size_t i = 0; i < ranking_.GetCount(); ++i) {
        const RankingEntry& entry = ranking_.GetEntry(i);
        if (GameFixedValues::IsOfficialWordListCrc(entry.wordcrc) && entry.GetInputMethodId() == methodId) {
            // Whole-number division, so a total of 57300 gives level 5 and one below 10000 gives
            // level 0.
            level = entry.GetTotal() / 10000;
            break;
        }
    }
    LOG_LINE(kLogStep,
             u"Application: LocalPlayer[" + localPlayer_->GetName() + u"] レベル:" + IntToString(level));
    NamedLockGuard draw(drawLock_, __FILE__);
    localPlayer_->SetLevel(level);
}
