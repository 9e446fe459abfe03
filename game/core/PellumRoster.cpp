// The roster: players added and removed with their colours and order, and the session's events.
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "common/version/PellumConst.h"
#include "common/wordstore/Word.h"
#include "game/core/GameStateCount.h"
#include "game/core/GameStateNotStart.h"
#include "game/core/GameStateTitle.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PlayerCPU.h"
#include "game/core/PlayerLocal.h"
#include "game/core/PlayerRemote.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <exception>

using namespace platform::session;

namespace {

// A refusal of the session's connection indication.
constexpr PellumApplication::HRESULT kRefuse = -1;

std::u16string PlayerLabel(const std::u16string& name, int id) {
    return u"Application: Player[" + name + u":" + IntToString(id) + u"]";
}

} // namespace

// Runs an event handler's body so that no exception leaves it into the session's callback. What is
// thrown is turned into a log line and a request to quit, and the caller's failure value is
// returned: kRefuse for a connection, DPN_OK for the other handlers in this document.
template <class Body>
PellumApplication::HRESULT PellumApplication::Guarded(const char16_t* handler, HRESULT failure, Body body) {
    std::u16string text;
    try {
        return body();
    } catch (const myexception& e) {
        // myexception is caught ahead of std::exception because its text goes into the UTF-16
        // string as it is, while the text of a standard exception has to pass through FromUtf8.
        text = e.what();
    } catch (const std::exception& e) {
        text = FromUtf8(e.what());
    } catch (...) {
        text = u"不明な例外";
    }
    LOG_LINE(kLogFailure, u"Application: " + std::u16string(handler) + u"[" + text + u"]");
    RequestQuit();
    return failure;
}

// Linear search by id; nullptr means that nobody in the roster has it. AddPlayer, RemovePlayer and
// Receive call it with execLock_ held. The pointer stays owned by players_, so it is good only
// until RemovePlayer erases that entry.
Player* PellumApplication::FindPlayer(int id) const {
    for (Player* player : roster_) {
        if (player->GetId() == id) {
            return player;
        }
    }
    return nullptr;
}

// True for the local player of a replay that is played along with. The null check matters when
// there is no local player: without it a null argument would equal a null localPlayer_ and count
// as a match.
bool PellumApplication::IsPlayAlong(const Player* player) const {
    return replayMode_ && PellumConfig::GetInstance()->replayLocal && player != nullptr &&
           player == localPlayer_;
}

// Makes the player for the given kind, puts it into the sorted roster and hands out the colours
// again. The return is nullptr when nobody was added: a local player in a replay without
// replayLocal, a full roster, an id already in use, or a kind that is not known.
Player* PellumApplication::AddPlayer(int id, const std::u16string& name, int kind) {
    PellumConfig& config = *PellumConfig::GetInstance();
    const bool replayWithoutLocal = replayMode_ && !config.replayLocal;
    if (replayWithoutLocal && kind == Player::kLocal) {
        return nullptr;
    }
    Player* added = nullptr;
    {
        // The locks are taken in the order exec, input, draw, as in RemovePlayer and
        // ApplyPlayerSettings. Taking them in another order elsewhere could leave two threads
        // waiting for each other.
        NamedLockGuard exec(execLock_, __FILE__);
        NamedLockGuard input(inputLock_, __FILE__);
        NamedLockGuard draw(drawLock_, __FILE__);
        // More players than colours, or a second player of one id, would break what the roster
        // promises (colours, message senders): such a player is left out.
        if (static_cast<int>(roster_.size()) >= kMaxRoster || FindPlayer(id) != nullptr) {
            LOG_LINE(kLogFailure, PlayerLabel(name, id) + u" 追加できません");
            return nullptr;
        }
        std::unique_ptr<Player> player;
        // In a replay without replayLocal the first player to arrive becomes a PlayerLocal
        // whatever its kind, since the recorded message made further down carries a name but no
        // kind.
        const bool firstRecorded = replayWithoutLocal && localPlayer_ == nullptr;
        platform::Clock& clock = GetClock();
        if (firstRecorded || kind == Player::kLocal) {
            player = std::make_unique<PlayerLocal>(clock);
        } else if (kind == Player::kRemote) {
            player = std::make_unique<PlayerRemote>(clock);
        } else if (kind == Player::kCPU) {
            player = std::make_unique<PlayerCPU>(clock, config.cpuSpeed);
        } else {
            LOG_LINE(kLogFailure, PlayerLabel(name, id) + u" 追加できません");
            return nullptr;
        }
        // The raw pointer is kept before the unique_ptr moves into players_. The map owns the
        // object; roster_, localPlayer_ and the pointer returned here merely refer to it.
        added = player.get();
        added->SetId(id);
        added->SetName(name);
        roster_.push_back(added);
        players_[added] = std::move(player);
        // The roster stays sorted by id, so its order does not depend on the order in which
        // players arrived.
        std::stable_sort(roster_.begin(), roster_.end(),
                         [](const Player* a, const Player* b) { return a->GetId() < b->GetId(); });
        if (firstRecorded) {
            // The first recorded player of a replay is shown as the local player.
            localPlayer_ = added;
        }
        const std::vector<Color>& colors = PellumConst::GetInstance()->GetPlayerColors();
        // This is the end of the roster when localPlayer_ is null; the loop uses the position only
        // after checking that pointer.
        const auto local = std::find(roster_.begin(), roster_.end(), localPlayer_);
        for (std::size_t i = 0; i < roster_.size(); ++i) {
            std::size_t index = 0;
            if (localPlayer_ != nullptr && roster_[i] != localPlayer_) {
                const bool beforeLocal = static_cast<std::ptrdiff_t>(i) < local - roster_.begin();
                // Colour 0 belongs to the local player, so those before it move up by one and
                // those after it keep their position. With four players and the local one at
                // position 2, the colours are 1, 2, 0, 3, with no colour used twice.
                index = i + (beforeLocal ? 1 : 0);
            }
            roster_[i]->SetColor(colors.at(index));
        }
        LOG_LINE(kLogStep, PlayerLabel(name, id) + u" 追加");
        if (kind == Player::kLocal) {
            localPlayer_ = added;
        }
        // The map is keyed by pointer, so a new player must start without an entry under its
        // address.
        proposals_.erase(added);
    }
    // Recorded after the locks are released, and only for a player that was really added, because
    // every refusal has returned by now.
    if (config.saveReplay) {
        messageHolder_.Add(id, GameMessage::BuildAddPlayer(name));
    }
    // The flags are set before the wake-up, so that a waiting thread finds them set when it looks.
    rosterChanged = true;
    sessionInfoChanged = true;
    WakeWaiters();
    return added;
}

// Clears the references to a player that is about to be destroyed: its proposal, what the title
// and count states keep for it, and the local and followed pointers. It must run while the object
// is still alive, as RemovePlayer does under its three locks.
void PellumApplication::ForgetPlayer(Player* player) {
    proposals_.erase(player);
    GameStateTitle::GetInstance()->Forget(player);
    GameStateCount::GetInstance()->Forget(player);
    if (player == localPlayer_) {
        localPlayer_ = nullptr;
    }
    if (player == followedReplayPlayer_) {
        followedReplayPlayer_ = nullptr;
    }
}

// Takes a player out of the roster and destroys it. An id that is not in the roster destroys
// nothing and is not an error.
void PellumApplication::RemovePlayer(int id) {
    PellumConfig& config = *PellumConfig::GetInstance();
    {
        NamedLockGuard exec(execLock_, __FILE__);
        NamedLockGuard input(inputLock_, __FILE__);
        NamedLockGuard draw(drawLock_, __FILE__);
        if (Player* player = FindPlayer(id)) {
            // The name is read for the log here, while the player still exists.
            LOG_LINE(kLogStep, PlayerLabel(player->GetName(), id) + u" 削除");
            ForgetPlayer(player);
            roster_.erase(std::find(roster_.begin(), roster_.end(), player));
            // Erasing the map entry destroys the player. After this line the pointer serves just
            // as a key and must not be followed.
            players_.erase(player);
            // The settings objects made for it go after it.
            receivedSettings_.erase(player);
            // When the last player has gone the program is asked to quit.
            if (roster_.empty()) {
                RequestQuit();
            }
        }
        if (turnValid_ && !roster_.empty()) {
            // The old index may no longer fit the shortened roster, so the turn goes back to the
            // front. A local player who plays along with a replay is passed over if anyone else is
            // there: with the local player first and one other behind, the index becomes 1.
            turnIndex_ = 0;
            if (roster_.size() > 1 && IsPlayAlong(roster_.front())) {
                turnIndex_ = 1;
            }
        }
        const std::vector<Color>& colors = PellumConst::GetInstance()->GetPlayerColors();
        for (std::size_t i = 0; i < roster_.size(); ++i) {
            roster_[i]->SetColor(colors.at(i));
        }
    }
    if (config.saveReplay) {
        messageHolder_.Add(id, GameMessage::BuildDestroyPlayer());
    }
    rosterChanged = true;
    WakeWaiters();
}

// Appends the names in roster order, that is by id. The vector is not cleared first, so a caller
// that wants just these names passes an empty one.
void PellumApplication::GetPlayerNames(std::vector<std::u16string>& names) {
    NamedLockGuard exec(execLock_, __FILE__);
    for (const Player* player : roster_) {
        names.push_back(player->GetName());
    }
}

// ---------------------------------------------------------------------------------------------
// The session's events

PellumApplication::HRESULT PellumApplication::IndicateConnect(DPNMSG_INDICATE_CONNECT* message) {
    (void)message;
    // An exception while deciding also yields kRefuse, so a connection is accepted only after both
    // checks below have passed.
    return Guarded(u"IndicateConnect", kRefuse, [this]() -> HRESULT {
        LOG_LINE(kLogStep, u"DirectPlay: IndicateConnect 受信");
        NamedLockGuard exec(execLock_, __FILE__);
        // Only before the round, and never more players than the session (or a replay) holds.
        if (localPlayer_ == nullptr || localPlayer_->GetState() != GameStateNotStart::GetInstance()) {
            return kRefuse;
        }
        const std::size_t limit = replayMode_ ? kMaxRoster : kMaxSessionPlayers;
        return roster_.size() < limit ? platform::DPN_OK : kRefuse;
    });
}

// Asks the peer who has joined and adds that player. The result is DPN_OK even when AddPlayer left
// the player out.
PellumApplication::HRESULT PellumApplication::CreatePlayer(DPNMSG_CREATE_PLAYER* message) {
    return Guarded(u"CreatePlayer", platform::DPN_OK, [this, message]() -> HRESULT {
        LOG_LINE(kLogStep, u"DirectPlay: CreatePlayer 受信");
        const DPNID id = message->dpnidPlayer;
        std::uint32_t size = 0;
        // The first query passes no buffer and is expected to fail with DPNERR_BUFFERTOOSMALL,
        // which brings the needed size. Without a peer the result is DPNERR_UNINITIALIZED, so the
        // check below also ensures that the second query has a peer to use.
        HRESULT result = peer ? peer->GetPeerInfo(id, nullptr, &size, 0) : platform::DPNERR_UNINITIALIZED;
        if (result != platform::DPNERR_BUFFERTOOSMALL) {
            LOG_LINE(kLogFailure, u"Application: GetPeerInfo に失敗しました。");
            return result;
        }
        // A buffer aligned for the record, holding the name after it.
        std::vector<std::uint64_t> buffer(size / sizeof(std::uint64_t) + 1);
        auto* info = reinterpret_cast<DPN_PLAYER_INFO*>(buffer.data());
        // DirectPlay expects the structure's size to be filled in before the call.
        info->dwSize = sizeof(DPN_PLAYER_INFO);
        result = peer->GetPeerInfo(id, info, &size, 0);
        if (result != platform::DPN_OK) {
            LOG_LINE(kLogFailure, u"Application: GetPeerInfo に失敗しました。");
            return result;
        }
        // The name pointer refers to memory that came with the record, so the text is copied into
        // a string. A player without a name gets an empty one.
        const std::u16string name = info->pwszName != nullptr ? std::u16string(info->pwszName) : u"";
        const bool local = (info->dwPlayerFlags & DPNPLAYER_LOCAL) != 0;
        // The id is cast to int here just as in DestroyPlayer and Receive, so an id too large for
        // a positive int still finds the same player.
        AddPlayer(static_cast<int>(id), name, local ? Player::kLocal : Player::kRemote);
        return platform::DPN_OK;
    });
}

PellumApplication::HRESULT PellumApplication::DestroyPlayer(DPNMSG_DESTROY_PLAYER* message) {
    return Guarded(u"DestroyPlayer", platform::DPN_OK, [this, message]() -> HRESULT {
        LOG_LINE(kLogStep, u"DirectPlay: DestroyPlayer 受信");
        RemovePlayer(static_cast<int>(message->dpnidPlayer));
        return platform::DPN_OK;
    });
}

// Decides by the flags the peer holds for the sender, not by anything the sender wrote. No peer,
// an unknown sender or a failed query all count as not being the host.
bool PellumApplication::IsSessionHost(int senderId) {
    if (!peer) {
        return false;
    }
    std::uint32_t size = 0;
    if (peer->GetPeerInfo(static_cast<DPNID>(senderId), nullptr, &size, 0) !=
        platform::DPNERR_BUFFERTOOSMALL) {
        return false;
    }
    std::vector<std::uint64_t> buffer(size / sizeof(std::uint64_t) + 1);
    auto* info = reinterpret_cast<DPN_PLAYER_INFO*>(buffer.data());
    info->dwSize = sizeof(DPN_PLAYER_INFO);
    return peer->GetPeerInfo(static_cast<DPNID>(senderId), info, &size, 0) == platform::DPN_OK &&
           (info->dwPlayerFlags & DPNPLAYER_HOST) != 0;
}

// Passes a message through a row of checks, then records it and hands it to OnGameMessage. A
// dropped message still returns DPN_OK, since dropping it is no failure of the session.
PellumApplication::HRESULT PellumApplication::Receive(DPNMSG_RECEIVE* message) {
    return Guarded(u"Receive", platform::DPN_OK, [this, message]() -> HRESULT {
        LOG_LINE(kLogDetail, u"DirectPlay: Receive 受信");
        std::optional<GameMessage> received =
            GameMessage::FromBytes(message->pReceiveData, message->dwReceiveDataSize);
        if (!received) {
            return platform::DPN_OK; // malformed: FromBytes logged why
        }
        const int sender = static_cast<int>(message->dpnidSender);
        const GameMessage::Kind kind = received->GetKind();
        // AddPlayer and RemovePlayer write these two kinds into the replay themselves. One that
        // arrives over the network is dropped before it can be recorded or handled.
        if (kind == GameMessage::typeAddPlayer || kind == GameMessage::typeDestroyPlayer) {
            LOG_LINE(kLogFailure,
                     u"Application: リプレイ専用のメッセージを破棄 送信者[" + IntToString(sender) + u"]");
            return platform::DPN_OK;
        }
        {
            // The lock covers just the lookup and is released before the peer is asked and the
            // message is handled.
            NamedLockGuard exec(execLock_, __FILE__);
            if (FindPlayer(sender) == nullptr) {
                LOG_LINE(kLogFailure, u"Application: セッション外からのメッセージを破棄 送信者[" +
                                          IntToString(sender) + u"]");
                return platform::DPN_OK;
            }
        }
        // The seed and the rules come only from the session's host; in local play the flag of
        // the message (this machine's own) stands.
        if (!localPlay_ && kind == GameMessage::typeGameInfo && received->GetGameInfo().host &&
            !IsSessionHost(sender)) {
            LOG_LINE(kLogFailure,
                     u"Application: ホスト以外からのゲーム情報を破棄 送信者[" + IntToString(sender) + u"]");
            return platform::DPN_OK;
        }
        // Recording comes after the checks, so a replay holds no dropped message, and before the
        // handling, so that the message precedes anything its handling may record.
        if (PellumConfig::GetInstance()->saveReplay) {
            messageHolder_.Add(sender, *received);
        }
        OnGameMessage(sender, *received);
        return platform::DPN_OK;
    });
}
