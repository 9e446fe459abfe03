// The game messages of the application: the dispatcher, the four receive handlers and the four senders.
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "common/version/PellumConst.h"
#include "common/wordstore/Word.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PlayerLocal.h"
#include "game/core/WordFeed.h"
#include "input/InputMethodFactory.h"
#include "input/InputMethodManager.h"
#include "platform/LogWriter.h"

using namespace platform::session;

namespace {

// The send flags: guaranteed delivery, which loops back to the sender; and without loop-back.
constexpr std::uint32_t kSendLoopBack = DPNSEND_GUARANTEED;
// The game and player information go out with these flags. The sender gets no copy back, so the
// two methods that use them add their messages to the replay holder themselves.
constexpr std::uint32_t kSendOthers = DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK;

const std::u16string kDashes(31, u'-');

// Frames the two texts of a word between dash lines, so that one word reads as a block of four log
// lines. Arriving words use the detail level, sent ones the step level.
void LogWord(const std::u16string& kanji, const std::u16string& hira, int level) {
    WriteLog(u"" __FILE__, __LINE__, kDashes, level);
    WriteLog(u"" __FILE__, __LINE__, u"kanji[" + kanji + u"]", level);
    WriteLog(u"" __FILE__, __LINE__, u"hira[" + hira + u"]", level);
    WriteLog(u"" __FILE__, __LINE__, kDashes, level);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Receiving

void PellumApplication::OnGameMessage(int senderId, const GameMessage& message) {
    {
        // "Exec" stays held while a handler runs. Handlers that need more take "Input" before
        // "Draw"; a new handler must keep that order, or two threads could block each other.
        NamedLockGuard exec(execLock_, __FILE__);
        Player* player = FindPlayer(senderId);
        // A message whose sender is not found is dropped without waking anyone.
        if (player == nullptr) {
            return;
        }
        switch (message.GetKind()) {
        case GameMessage::typeAction: {
            // In a replay with a play-along player the clock follows the recorded player, not the
            // user's own; otherwise it follows the local player.
            const Player* followed = replayMode_ && PellumConfig::GetInstance()->replayLocal
                                         ? followedReplayPlayer_
                                         : localPlayer_;
            if (player == followed) {
                // Sums the recorded waits of the followed player alone: actions with realTime 16
                // and 17 add 33, whatever the other players send in between.
                localElapsedTime_ += message.GetAction().realTime;
            }
            ReceiveAction(*player, message);
            break;
        }
        case GameMessage::typeWord:
            ReceiveWord(*player, message);
            break;
        case GameMessage::typeGameInfo:
            ReceiveGameInfo(*player, message);
            // The two information kinds return instead of breaking, so they skip the wake-up
            // below, which is meant for actions and words.
            return;
        case GameMessage::typePlayerInfo:
            ReceivePlayerInfo(*player, message);
            return;
        default:
            return; // the replay-only kinds are the replay loader's
        }
    }
    // An action or a word: the exec frame or the word decision may go on. Woken once this
    // dispatcher has let go of "Exec", so the woken thread does not at once sleep again on it.
    WakeWaiters();
}

// Hands the keys and typing time of one action to its player. Outside a replay, an action in the
// local player's name must first prove to be one that this machine built.
void PellumApplication::ReceiveAction(Player& player, const GameMessage& message) {
    GameMessage::ActionFields action = message.GetAction();
    LOG_LINE(kLogDetail,
             u"typeAction[" + player.GetName() + u"] フレーム[" + IntToString(action.frame) + u"]到着");
    {
        NamedLockGuard input(inputLock_, __FILE__);
        if (!replayMode_ && &player == localPlayer_) {
            // Only what this machine sent comes back from its own player.
            const auto* local = dynamic_cast<const PlayerLocal*>(&player);
            if (local == nullptr || !local->IsOwnAction(message)) {
                LOG_LINE(kLogFailure, u"Application: メッセージが不正です。");
                // The exception leaves the dispatcher as well: the keys are not added and the
                // waiting threads are not woken.
                throw myexception(kInvalidMessage);
            }
        }
        // The key list is moved out, so action.keys must not be read after this line.
        player.AddActions(std::move(action.keys), action.typingTime);
    }
}

// Keeps one proposed word per player, so a second word from the same player replaces the first.
// The first word to arrive while no turn is valid also fixes whose turn it is.
void PellumApplication::ReceiveWord(Player& player, const GameMessage& message) {
    LOG_LINE(kLogDetail, u"typeWord[" + player.GetName() + u"] 到着");
    if (!turnValid_ && !roster_.empty()) {
        // A play-along player at the front is passed over when others are present. With a roster
        // of play-along, A, B the index becomes 1, which is A; with a single player it stays 0.
        turnIndex_ = roster_.size() > 1 && IsPlayAlong(roster_.front()) ? 1 : 0;
        turnValid_ = true;
    }
    GameMessage::WordFields word = message.GetWord();
    LOG_LINE(kLogDetail, u"Application: Word 到着");
    // Logged before the texts are moved into the proposal, because the fields no longer hold them
    // reliably afterwards.
    LogWord(word.kanji, word.hira, kLogDetail);
    proposals_[&player] = std::make_unique<Word>(std::move(word.kanji), std::move(word.hira));
}

// Takes the seed and the rule from the host alone. From every sender it compares the word list
// checksum and checks the version, and a refusal is stored as text, not thrown.
void PellumApplication::ReceiveGameInfo(Player& player, const GameMessage& message) {
    const GameMessage::GameInfoFields info = message.GetGameInfo();
    PellumConfig& config = *PellumConfig::GetInstance();
    LOG_LINE(kLogStep, u"typeGameInfo[" + player.GetName() + u"] 到着");
    LOG_LINE(kLogStep, u"Application: （旧）バージョン" + IntToString(info.oldVersion));
    if (info.host) {
        LOG_LINE(kLogStep, u"Application: 乱数の種を" + IntToString(static_cast<int>(info.seed)) + u"に設定");
        LOG_LINE(kLogStep, u"Application: 勝利点数を" + IntToString(info.targetScore) + u"に設定");
        LOG_LINE(kLogStep, u"Application: 打ち終わり点数を" + IntToString(info.firstPlacePoints) + u"に設定");
        LOG_LINE(kLogStep, u"Application: ミス点数を" + IntToString(info.missPenalty) + u"に設定");
    }
    LOG_LINE(kLogStep, u"Application: Hash[" + IntToString(info.wordListCrc) + u"]");
    if (info.wordListCrc != wordListCrc_.load()) {
        LOG_LINE(kLogStep, u"Application: Hash が異なっている ローカル[" + IntToString(wordListCrc_.load()) +
                               u"]リモート[" + IntToString(info.wordListCrc) + u"]");
        // Nothing in this method undoes the -1. With a local value of 500, a remote 700 sets -1,
        // and a later 500 differs from -1 and leaves it there.
        wordListCrc_ = -1;
    }
    if (info.host) {
        // The draw thread reads the rule (the target score of the points bar).
        NamedLockGuard draw(drawLock_, __FILE__);
        seed_ = info.seed;
        // Applied to the shared configuration itself, so later readers of config.rule see the
        // host's values. hasRule only decides whether the description is logged here.
        info.ApplyToRule(config.rule);
        if (info.hasRule) {
            LOG_LINE(kLogStep, u"ルール[" + config.rule.GetDescription() + u"]");
        }
    }
    // Checked after the host's values have been applied, so a refused host has already changed the
    // seed and the rule.
    const GameMessage::VersionVerdict verdict = GameMessage::CheckGameInfoVersion(
        info, PellumConst::GetInstance()->GetVersion(), localPlay_, replayMode_);
    if (verdict.refused) {
        LOG_LINE(kLogFailure, verdict.logLine);
        refusalMessage_ = verdict.refusal;
    }
    // Raised after a refusal too, since the verdict does not end the method early.
    rosterChanged = true;
}

// Gives a player its handicap, level and input method with that method's settings. What the
// message leaves out falls back: without a method the player gets method 0, and without settings
// the objects stay as they were created.
void PellumApplication::ReceivePlayerInfo(Player& player, const GameMessage& message) {
    const GameMessage::PlayerInfoFields info = message.GetPlayerInfo();
    const std::u16string label = u"Application: Player[" + player.GetName() + u"]";
    LOG_LINE(kLogStep, u"typePlayerInfo[" + player.GetName() + u"] 到着");
    {
        NamedLockGuard draw(drawLock_, __FILE__);
        player.SetHandicap(info.handicap);
        player.SetLevel(info.level);
    }
    LOG_LINE(kLogStep, label + u" ハンデ:" + IntToString(info.handicap));
    LOG_LINE(kLogStep, label + u" レベル:" + IntToString(info.level));

    int methodId = 0;
    if (info.hasMethod) {
        methodId = info.methodId;
        if (!InputMethodManager::IsValidId(methodId)) {
            // An id that names no method: the player types with method 0.
            LOG_LINE(kLogFailure, label + u" 不明な入力方式[" + IntToString(methodId) + u"]");
            methodId = 0;
        }
        LOG_LINE(kLogStep, label + u" 入力方式[" + IntToString(methodId) + u"]");
        if (info.hasHandicapTenths) {
            NamedLockGuard draw(drawLock_, __FILE__);
            // Replaces the whole-number handicap set above with the finer one. Dividing by 10.0
            // keeps the fraction: 15 tenths become 1.5, where an integer division would give 1.
            player.SetHandicap(info.handicapTenths / 10.0);
        }
        if (info.hasHandicapTenths) {
            LOG_LINE(kLogStep, label + u" 拡張ハンデ:" + IntToString(info.handicapTenths));
        }
    }
    // The id must be settled before this point, because the settings objects come from the chosen
    // method and the received bytes are loaded into them.
    InputMethod* method = InputMethodManager::GetInstance()->FindFactoryOrDefault(methodId)->Create();
    ReceivedSettings settings{method->CreateInputMethodCustom(), method->CreateInputCustom()};
    if (info.hasMethodSettings) {
        settings.methodCustom->Load(info.methodSettings.data(), static_cast<int>(info.methodSettings.size()));
        // Preferences are read only when method settings came too; without those, both objects
        // keep their initial state.
        if (info.hasPreferences) {
            settings.inputCustom->Load(info.preferences.data(), static_cast<int>(info.preferences.size()));
        }
        LOG_LINE(kLogStep, u"InputMethod Config[" + settings.methodCustom->GetDescription() + u"]");
    }
    // The objects are created and loaded before these two locks are taken, so input and drawing
    // are held up only for the exchange itself.
    NamedLockGuard input(inputLock_, __FILE__);
    NamedLockGuard draw(drawLock_, __FILE__);
    // The player receives plain pointers, while ownership passes to receivedSettings_ in the last
    // step. Moving the settings moves only the owners, so the pointers stay valid. Doing the two
    // steps in the other order would free the previous objects while the player still points to
    // them.
    player.SetInputMethod(method, settings.methodCustom.get(), settings.inputCustom.get());
    // The player's previous objects (if any) go now that it no longer uses them.
    receivedSettings_[&player] = std::move(settings);
}

// ---------------------------------------------------------------------------------------------
// Sending

void PellumApplication::SendToSession(const std::string& bytes, std::uint32_t flags, DPNHANDLE& handle) {
    // Without a session the message is dropped silently; callers get no sign of it.
    if (!peer) {
        return;
    }
    const HRESULT result = peer->SendTo(DPNID_ALL_PLAYERS_GROUP, bytes.data(),
                                        static_cast<std::uint32_t>(bytes.size()), 0, &handle, flags);
    // A pending result is the normal answer of an asynchronous send. Other failures are only
    // logged: nothing is retried or reported to the caller.
    if (result != platform::DPNSUCCESS_PENDING && result != platform::DPN_OK) {
        LOG_LINE(kLogFailure, u"Application: SendTo に失敗[0x" + ResultHex(result) + u"]");
    }
}

// Wraps the bytes in the same record a session delivery uses, so that local play goes through
// Receive as well. The record points into the caller's bytes, which must stay alive until Receive
// returns.
void PellumApplication::ReceiveLocally(int senderId, const std::string& bytes) {
    DPNMSG_RECEIVE record;
    record.dpnidSender = static_cast<DPNID>(senderId);
    record.pReceiveData = reinterpret_cast<const std::uint8_t*>(bytes.data());
    record.dwReceiveDataSize = static_cast<std::uint32_t>(bytes.size());
    Receive(&record);
}

// Collects the pending action of each player and then delivers it. The keys are not added to any
// player here; that happens when the action is received, by loop-back or by local delivery.
void PellumApplication::SendActions() {
    if (replayMode_ && !PellumConfig::GetInstance()->replayLocal) {
        return;
    }
    // Built under the locks; handed on after them (a local delivery takes them again itself).
    std::vector<std::pair<int, std::string>> actions;
    {
        NamedLockGuard exec(execLock_, __FILE__);
        NamedLockGuard input(inputLock_, __FILE__);
        for (Player* player : roster_) {
            if (const GameMessage* action = player->BuildActionMessage()) {
                // Turned into bytes while the locks are held, so nothing used after them depends
                // on the message object inside the player. Players with no action to send return
                // null and are left out.
                actions.emplace_back(player->GetId(), action->ToBytes());
            }
        }
    }
    const std::u16string frame = IntToString(frameNumber_.load());
    LOG_LINE(kLogStep, u"typeAction[全員] メッセージ[" + frame + u"] 送信直前");
    for (const auto& [id, bytes] : actions) {
        if (localPlay_) {
            ReceiveLocally(id, bytes);
        } else {
            SendToSession(bytes, kSendLoopBack, actionHandle_);
        }
    }
    LOG_LINE(kLogStep, u"typeAction[全員] メッセージ[" + frame + u"] 送信直後");
}

// Offers one word in the name of each player that builds a message for it. Does nothing in a
// replay, where the words come from the records, or when the word is null.
void PellumApplication::SendWord(std::unique_ptr<Word> word) {
    if (replayMode_ || !word) {
        return;
    }
    for (Player* player : roster_) {
        // The word is only lent to the players; this method owns it until the end, where its texts
        // are still needed for the log.
        const GameMessage* message = player->BuildWordMessage(*word);
        if (message == nullptr) {
            continue;
        }
        LOG_LINE(kLogStep, u"typeWord[全員] 送信直前");
        if (localPlay_) {
            ReceiveLocally(player->GetId(), message->ToBytes());
        } else {
            SendToSession(message->ToBytes(), kSendLoopBack, wordHandle_);
        }
        LOG_LINE(kLogStep, u"typeWord[全員] 送信直後");
    }
    LogWord(word->GetKanji(), word->GetHira(), kLogStep);
}

// Announces seed, rule, word list checksum, host flag and version once for each local player, and
// adds the same message to the replay holder under that player's id.
void PellumApplication::SendGameInfo() {
    if (replayMode_) {
        return;
    }
    PellumConfig& config = *PellumConfig::GetInstance();
    LOG_LINE(kLogStep, u"Application: GameInfo 送信準備");
    std::vector<int> senders;
    std::optional<GameMessage> info;
    {
        NamedLockGuard exec(execLock_, __FILE__);
        // Without a word feed the checksum goes out as 0.
        const int crc = wordFeed_ ? wordFeed_->GetCRC() : 0;
        const bool host = isHost.load();
        const int version = PellumConst::GetInstance()->EffectiveVersion();
        info = GameMessage::BuildGameInfo(config.rule, seed_, crc, host, version);
        const std::u16string end = u"]";
        LOG_LINE(kLogStep,
                 u"Application: GameInfo 旧バージョン[" + IntToString(GameMessage::MinimumPeerVersion) + end);
        LOG_LINE(kLogStep, u"Application: GameInfo 乱数の種[" + IntToString(static_cast<int>(seed_)) + end);
        LOG_LINE(kLogStep, u"Application: GameInfo 勝利点数[" + IntToString(config.rule.targetScore) + end);
        // Places count from 0, so this is the first place's score.
        LOG_LINE(kLogStep,
                 u"Application: GameInfo 打ち終わり点数[" + IntToString(config.rule.GetPlacePoints(0)) + end);
        LOG_LINE(kLogStep, u"Application: GameInfo ミス点数[" + IntToString(config.rule.missPenalty) + end);
        LOG_LINE(kLogStep, u"Application: GameInfo Hash[" + IntToString(crc) + end);
        LOG_LINE(kLogStep, u"Application: GameInfo Host[" + IntToString(host ? 1 : 0) + end);
        LOG_LINE(kLogStep, u"ルール[" + config.rule.GetDescription() + end);
        LOG_LINE(kLogStep, u"Application: GameInfo バージョン[" + IntToString(version) + end);
        // Kept under the lock even when no local player is found and nothing is sent.
        storedGameInfo_ = info;
        for (const Player* player : roster_) {
            if (player->GetKind() == Player::kLocal) {
                senders.push_back(player->GetId());
            }
        }
    }
    const std::string bytes = info->ToBytes();
    for (int id : senders) {
        LOG_LINE(kLogStep, u"typeGameInfo[全員] 送信直前");
        // Local play skips the send without delivering the message to itself, unlike actions and
        // words. The log lines and the replay entry below are still made.
        if (!localPlay_) {
            SendToSession(bytes, kSendOthers, gameInfoHandle_);
        }
        LOG_LINE(kLogStep, u"typeGameInfo[全員] 送信直後");
        if (config.saveReplay) {
            messageHolder_.Add(id, *info);
        }
    }
}

// Sends the information of each player that builds one, and records it for the replay when saving
// is on.
void PellumApplication::SendPlayerInfo() {
    if (replayMode_) {
        return;
    }
    PellumConfig& config = *PellumConfig::GetInstance();
    std::vector<std::pair<int, GameMessage>> infos;
    {
        NamedLockGuard exec(execLock_, __FILE__);
        NamedLockGuard input(inputLock_, __FILE__);
        for (Player* player : roster_) {
            if (const GameMessage* info = player->BuildPlayerInfoMessage()) {
                // The message is copied, not pointed to, so the locks can be released before the
                // sending starts.
                infos.emplace_back(player->GetId(), *info);
            }
        }
    }
    for (const auto& [id, info] : infos) {
        LOG_LINE(kLogStep, u"typePlayerInfo[全員] 送信直前");
        if (!localPlay_) {
            SendToSession(info.ToBytes(), kSendOthers, playerInfoHandle_);
        }
        LOG_LINE(kLogStep, u"typePlayerInfo[全員] 送信直後");
        if (config.saveReplay) {
            // Stored under the player's own id, which is the sender id a replay later hands to the
            // dispatcher.
            messageHolder_.Add(id, info);
        }
    }
}
