// Replays: the session's replay written at shut-down, the replay file read into the message
// holder, the user's play-along player, and the replay thread that feeds the recorded messages
// paced by frame and recorded time.
#include "common/foundation/DateTime.h"
#include "common/foundation/DiskOperator.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/ReplaceFileSafely.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/file_error.h"
#include "common/version/PellumConst.h"
#include "game/core/GameShell.h"
#include "game/core/GameStateWaitStart.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>

void PellumApplication::AddReplayLocalPlayer() {
    Player* player = AddPlayer(kReplayLocalId, PellumConfig::GetInstance()->GetPlayerName(), Player::kLocal);
    if (player != nullptr) {
        ChangeState(GameStateWaitStart::GetInstance(), player);
    }
}

std::u16string PellumApplication::ReplayFilePath(const std::u16string& name, bool timeStamp,
                                                 const DateTime& now) {
    if (!timeStamp) {
        return name;
    }
    const FilePath path(name);
    // The extension is taken from the file name alone: a "." in a folder name is not one.
    const std::u16string fileName = path.GetFileName();
    const bool hasExtension = fileName.find(u'.') != std::u16string::npos;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    std::u16string result = path.GetDirectory() + FilePath(fileName).GetBaseName() + FromUtf8(stamp);
    if (hasExtension) {
        result += u"." + FilePath(fileName).GetExtension();
    }
    return result;
}

void PellumApplication::WriteReplay() {
    LOG_LINE(kLogStep, u"Application: リプレイデータ書き込み");
    PellumConfig& config = *PellumConfig::GetInstance();
    const std::u16string name = config.GetReplayName();
    const std::u16string folder = FilePath(name).GetDirectory();
    DiskOperator disk;
    if (!folder.empty() && !disk.IsDirectory(folder)) {
        // A folder that cannot be made shows as the file's own failure below.
        disk.MakeDirectory(folder);
    }
    DateTime now;
    now.SetNow();
    const std::u16string path = ReplayFilePath(name, config.replayTimeStanp, now);
    // A run whose start-up never completed (the set-up abandoned) has nothing worth keeping.
    if (!config.saveReplay || !IsStarted()) {
        return;
    }
    if (!ReplaceFileSafely(path, path + u".tmp", [this](std::ostream& out) { messageHolder_.Save(out); })) {
        LOG_LINE(kLogFailure,
                 u"Application: リプレイデータ保存に失敗しました。[" + IntToString(errno) + u"]");
    }
}

void PellumApplication::ReadReplay() {
    const std::u16string path = PellumConfig::GetInstance()->GetReplayName();
    std::ifstream input(ToSystemPath(path), std::ios::binary);
    if (!input.is_open()) {
        LOG_LINE(kLogFailure,
                 u"Application: リプレイデータ読み込みに失敗しました。[" + IntToString(errno) + u"]");
        throw file_error(u"リプレイデータが開けません。");
    }
    messageHolder_.Load(input);
}

void PellumApplication::StartReplay() {
    const std::u16string path = PellumConfig::GetInstance()->GetReplayName();
    LOG_LINE(kLogStep, u"Application: Replay 開始[" + path + u"]");
    ReadReplay();
    // The recorded game information goes through the same version checks when it is played; a
    // replay they refuse is refused here, before a player is added or a round can start.
    Version trial(PellumConst::GetInstance()->GetVersion().GetCurrentVersion());
    trial.SetEffectiveVersion(PellumConst::GetInstance()->EffectiveVersion());
    std::optional<GameMessage::VersionVerdict> refused;
    messageHolder_.ForEach([&](int, const GameMessage& message) {
        if (!refused && message.GetKind() == GameMessage::typeGameInfo) {
            GameMessage::VersionVerdict verdict =
                GameMessage::CheckGameInfoVersion(message.GetGameInfo(), trial, true, true);
            if (verdict.refused) {
                refused = std::move(verdict);
            }
        }
    });
    if (refused) {
        LOG_LINE(kLogFailure, refused->logLine);
        shell_.ShowMessage(refused->refusal);
        throw DirectX::exec_error(kExitText);
    }
    shell_.SetWindowTitle(FilePath(path).GetFileName() + u" - Quellan");
    if (!replayThread_.Start([this] { ReplayThread(); })) {
        LOG_LINE(kLogFailure, u"Application: リプレイスレッドの開始に失敗");
        throw DirectX::init_error(FailureText(102, u"std::thread"));
    }
}

void PellumApplication::LogRecordFields(const GameMessage& message) {
    if (g_logWriter == nullptr || kLogDetail > g_logWriter->threshold) {
        return; // the dump is not made for nothing on every record
    }
    static constexpr char16_t kRule[] = u"------------------ message --------------------";
    LOG_LINE(kLogDetail, kRule);
    // The field bytes as the replay file holds them: little-endian, after the 8 header bytes.
    const std::string bytes = message.ToBytes();
    const auto* fields = reinterpret_cast<const unsigned char*>(bytes.data()) + GameMessage::kHeaderBytes;
    LogHexDump(fields, fields + message.GetByteCount(), g_logWriter, u"" __FILE__, __LINE__, kLogDetail);
    LOG_LINE(kLogDetail, kRule);
}

void PellumApplication::PlayReplayRecord(int senderId, const GameMessage& message) {
    switch (message.GetKind()) {
    case GameMessage::typeAddPlayer: {
        LOG_LINE(kLogStep, u"typeAddPlayer 開始");
        Player* player = AddPlayer(senderId, message.GetAddPlayerName(), Player::kRemote);
        std::vector<Player*> same;
        {
            NamedLockGuard exec(execLock_, __FILE__);
            if (followedReplayPlayer_ == nullptr && player != nullptr) {
                followedReplayPlayer_ = player;
            }
            std::copy_if(roster_.begin(), roster_.end(), std::back_inserter(same),
                         [senderId](const Player* p) { return p->GetId() == senderId; });
            for (Player* p : same) {
                ChangeState(GameStateWaitStart::GetInstance(), p);
            }
        }
        LOG_LINE(kLogStep, u"typeAddPlayer 終了");
        break;
    }
    case GameMessage::typeDestroyPlayer:
        LOG_LINE(kLogStep, u"typeDestroyPlayer 開始");
        RemovePlayer(senderId);
        LOG_LINE(kLogStep, u"typeDestroyPlayer 終了");
        break;
    case GameMessage::typeAction:
        LOG_LINE(kLogStep, u"OnGameMessage呼び出し直前");
        OnGameMessage(senderId, message);
        LOG_LINE(kLogStep, u"OnGameMessage呼び出し直後");
        LOG_LINE(kLogStep, u"Actionメッセージ再生終了");
        LOG_LINE(kLogStep, u"typeAction 終了");
        break;
    default:
        LOG_LINE(kLogStep, u"typeGameMessage 開始");
        OnGameMessage(senderId, message);
        LOG_LINE(kLogStep, u"typeGameMessage 終了");
        break;
    }
}

bool PellumApplication::ShowRemainingPlayer() {
    NamedLockGuard exec(execLock_, __FILE__);
    if (localPlayer_ != nullptr || execInFrame_) {
        return true;
    }
    // The play-along player is the user's own: a recorded player never stands in for it.
    if (PellumConfig::GetInstance()->replayLocal || roster_.empty()) {
        return false;
    }
    // The shown player left while the others play on, as a live round goes on without a player
    // who leaves: the rest of the round is shown from the seat of the first remaining player,
    // which already wears the first colour.
    Player* shown = roster_.front();
    {
        NamedLockGuard input(inputLock_, __FILE__);
        NamedLockGuard draw(drawLock_, __FILE__);
        localPlayer_ = shown;
        mirror_.SetState(shown->GetState());
        if (followedReplayPlayer_ == nullptr) {
            followedReplayPlayer_ = shown;
        }
    }
    LOG_LINE(kLogStep, u"PellumApplication ReplayThread: 表示していたプレイヤーが抜けたため、フレーム[" +
                           IntToString(frameNumber_.load()) + u"]からプレイヤー[" + shown->GetName() + u":" +
                           IntToString(shown->GetId()) + u"]を表示します");
    return true;
}

void PellumApplication::ReplayThread() {
    LOG_LINE(kLogStep, u"PellumApplication ReplayThread 開始");
    try {
        platform::Clock& clock = GetClock();
        std::uint32_t pacingStart = clock.Now();
        for (;;) {
            if (IsQuitting()) {
                return;
            }
            int senderId = 0;
            const GameMessage* message = messageHolder_.Next(senderId);
            if (message == nullptr) {
                // The records ran out: the game closes as when the user closes it.
                RequestQuit();
                continue;
            }
            if (message->GetKind() != GameMessage::typeAction) {
                PlayReplayRecord(senderId, *message);
                continue;
            }
            const GameMessage::ActionFields action = message->GetAction();
            LOG_LINE(kLogStep, u"typeAction 開始");
            LOG_LINE(kLogStep, u"Actionメッセージ再生開始");
            LOG_LINE(kLogStep, u"ID[" + IntToString(senderId) + u"]");
            LOG_LINE(kLogStep, u"フレーム[" + IntToString(action.frame) + u"]");
            LOG_LINE(kLogStep, u"waittime[" + IntToString(action.realTime) + u"]");
            LogRecordFields(*message);
            const std::uint32_t waitTime =
                turbo_ ? 0 : static_cast<std::uint32_t>(std::max(action.realTime, 0));
            for (;;) {
                // The frame before the record's: sleeps until Exec completes the frames before it.
                for (;;) {
                    if (IsQuitting()) {
                        return;
                    }
                    const std::uint64_t seen = ArrivalCount();
                    int expected = 0;
                    frameNumber_.compare_exchange_strong(expected, action.frame);
                    const int frame = frameNumber_.load();
                    if (frame + 1 >= action.frame) {
                        break;
                    }
                    // Ends a playback that cannot go on, naming why the game's frame stays where
                    // it is and the record held for a later one.
                    const auto cannotGoOn = [&](const std::u16string& why) {
                        LOG_LINE(kLogFailure, u"PellumApplication ReplayThread: 再生を続けられません。" +
                                                  why + u"次の記録はID[" + IntToString(senderId) +
                                                  u"]のフレーム[" + IntToString(action.frame) +
                                                  u"]です。再生を終了します");
                        RequestQuit();
                    };
                    if (execWaitMark_.load() == seen + 1) {
                        // Exec waits for a message after every arrival so far, and only the
                        // records can bring it; this one waits for a frame Exec never reaches.
                        cannotGoOn(u"ゲームはフレーム[" + IntToString(frame) +
                                   u"]でメッセージを待っていますが、");
                        return;
                    }
                    if (!ShowRemainingPlayer()) {
                        // Without a player to show the game runs no frame, and no record held
                        // behind this one can bring one.
                        cannotGoOn(u"表示するプレイヤーがいないため、ゲームはフレーム[" + IntToString(frame) +
                                   u"]から進みませんが、");
                        return;
                    }
                    WaitForArrival(seen);
                }
                std::uint32_t remaining = 0;
                {
                    NamedLockGuard exec(execLock_, __FILE__);
                    if (followedReplayPlayer_ != nullptr && senderId == followedReplayPlayer_->GetId()) {
                        // Only the followed player's actions keep the recorded time; the start
                        // advances by the recorded waits, so delays do not add up.
                        const std::uint32_t elapsed = clock.Now() - pacingStart;
                        if (elapsed > waitTime) {
                            pacingStart += waitTime;
                        } else {
                            remaining = waitTime - elapsed + 1;
                        }
                    }
                }
                if (remaining == 0) {
                    break;
                }
                clock.Sleep(std::min<std::uint32_t>(remaining, kQuitPollMs));
            }
            PlayReplayRecord(senderId, *message);
        }
    } catch (const myexception& e) {
        LOG_LINE(kLogFailure, u"PellumApplication ReplayThread[" + std::u16string(e.what()) + u"]");
        RequestQuit();
    } catch (const std::exception& e) {
        LOG_LINE(kLogFailure, u"PellumApplication ReplayThread[" + FromUtf8(e.what()) + u"]");
        RequestQuit();
    }
}
