// The ranking screen's keys: mode, scrolling and the way back to the title.
#include "game/core/GameStateRanking.h"

#include "common/foundation/NamedLockGuard.h"
#include "game/core/GameStateTitle.h"
#include "game/core/PellumApplication.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"
#include "game/core/StateKeys.h"
#include "game/input/InputMethod.h"
#include "platform/LogWriter.h"

GameStateRanking* GameStateRanking::GetInstance() {
    static GameStateRanking instance;
    return &instance;
}

int GameStateRanking::CountSingleRows(PellumApplication& application, const Player* local) {
    if (local == nullptr || local->GetInputMethod() == nullptr) {
        return 0;
    }
    const int methodId = local->GetInputMethod()->GetId();
    const int crc = application.GetWordListCrc();
    const Ranking& ranking = application.GetRanking();
    int rows = 0;
    for (std::size_t i = 0; i < ranking.GetCount(); ++i) {
        const RankingEntry& entry = ranking.GetEntry(i);
        if (entry.wordcrc == crc && entry.GetInputMethodId() == methodId) {
            ++rows;
        }
    }
    return rows;
}

void GameStateRanking::enter(PellumApplication& application) {
    application.GetHistory().BuildMultiPlayTable(application.GetRoster(), application.GetLocalPlayer());
    mode_ = kSingleMode;
    scroll_ = 0;
}

void GameStateRanking::exec(PellumApplication& application, PlayerFrame& frame) {
    const bool local = frame.player == application.GetLocalPlayer();
    bool back = false;
    NamedLockGuard draw(application.GetDrawLock(), __FILE__);
    int rows = 0;
    if (local) {
        rows = mode_ == kSingleMode ? CountSingleRows(application, frame.player)
                                    : static_cast<int>(application.GetHistory().GetMultiPlayTable().size());
    }
    // A move that changed something clicks; one held at the edge does not.
    const auto click = [&application] { application.PlaySound(u"Click", false); };
    const int lastScroll = rows - kPageRows;
    for (KeyCode code : frame.codes) {
        if (code == StateKeys::kEnter || code == StateKeys::kEsc) {
            back = true;
            LOG_LINE(kLogStep, u"Application: タイトル");
            if (local) {
                click();
            }
            continue;
        }
        if (!local) {
            continue;
        }
        switch (code) {
        case StateKeys::kRight:
            if (mode_ + 1 < 2) {
                ++mode_;
                click();
            } else {
                mode_ = kMultiMode;
            }
            scroll_ = 0;
            break;
        case StateKeys::kLeft:
            if (mode_ - 1 < 0) {
                mode_ = kSingleMode;
            } else {
                --mode_;
                click();
            }
            scroll_ = 0;
            break;
        case StateKeys::kUp:
        case StateKeys::kPageUp:
            scroll_ -= code == StateKeys::kUp ? 1 : 9;
            if (scroll_ < 0) {
                scroll_ = 0;
            } else {
                click();
            }
            break;
        case StateKeys::kDown:
        case StateKeys::kPageDown:
            scroll_ += code == StateKeys::kDown ? 1 : 9;
            if (scroll_ > lastScroll) {
                scroll_ = lastScroll;
            } else {
                click();
            }
            break;
        default:
            break;
        }
    }
    if (back) {
        application.ChangeState(GameStateTitle::GetInstance(), frame.player);
    }
}
