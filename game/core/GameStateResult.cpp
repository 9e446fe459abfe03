// The result table's keys: Enter or Esc takes the player back to the title.
#include "game/core/GameStateResult.h"

#include "game/core/DrawInfo.h"
#include "game/core/GameStateTitle.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PellumScreen.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"
#include "game/core/StateKeys.h"
#include "platform/LogWriter.h"

#include <algorithm>
#include <vector>

// Lists the roster by rank and takes a player back to the title on Enter or Esc. RankedRows builds
// the order afresh from the roster at each drawing, so nothing is stored here between frames;
// drawText prints its rows under the headings that drawImages places.
GameStateResult* GameStateResult::GetInstance() {
    static GameStateResult instance;
    return &instance;
}

void GameStateResult::exec(PellumApplication& application, PlayerFrame& frame) {
    bool back = false;
    for (KeyCode code : frame.codes) {
        if (code == StateKeys::kEnter || code == StateKeys::kEsc) {
            LOG_LINE(kLogStep, u"Application: タイトル");
            if (frame.player == application.GetLocalPlayer()) {
                application.PlaySound(u"Click", false);
            }
            // Only noted here, so that several keys in one frame lead to a single ChangeState
            // after the loop.
            back = true;
        }
    }
    if (back) {
        application.ChangeState(GameStateTitle::GetInstance(), frame.player);
    }
}

std::vector<std::pair<int, const Player*>> GameStateResult::RankedRows(PellumApplication& application) {
    // Sorts a copy of the pointers; the roster's own order, on which ties depend, stays as it is.
    std::vector<const Player*> sorted(application.GetRoster().begin(), application.GetRoster().end());
    const bool byPoints = PellumConfig::GetInstance()->rule.winnerMode == 1;
    // The comparison has to be strict: with >= two equal players would each come before the other,
    // which std::stable_sort does not allow.
    std::stable_sort(sorted.begin(), sorted.end(), [byPoints](const Player* a, const Player* b) {
        return byPoints ? a->GetPoint() > b->GetPoint() : a->GetTotalPoint() > b->GetTotalPoint();
    });
    std::vector<std::pair<int, const Player*>> rows;
    int previousTotal = -1;
    int rank = 0;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        // The rank is taken from the total point even when points set the order, and compares a
        // row with the one above: totals 50, 50, 30 give ranks 1, 1, 3.
        const int total = sorted[k]->GetTotalPoint();
        if (total != previousTotal) {
            rank = static_cast<int>(k);
        }
        rows.emplace_back(rank + 1, sorted[k]);
        previousTotal = total;
    }
    return rows;
}

void GameStateResult::drawText(PellumApplication& application, const DrawInfo& info) {
    if (info.dc == nullptr) {
        return;
    }
    platform::SurfaceDC& dc = *info.dc;
    PellumScreen::FontScope font(dc, PellumFont::kTable);
    // The name fills the blank field of the row; a longer one is cut at the field's end.
    const int nameEnd = 20 + PellumScreen::TextWidth(dc, FormatText("%4s  %-12s ", "", ""));
    int y = 100;
    for (const auto& [rank, player] : RankedRows(application)) {
        PellumScreen::DrawShadowText(dc, PellumScreen::kTableRow, 20, y,
                                     FormatText("%4d  %-12s  %8d  %5d  %8d  %5d", rank, "",
                                                player->GetCompleteWords(), player->GetSpeed(),
                                                player->GetAccuracy(), player->GetTotalPoint()));
        // Six blank columns match the rank field and its two spaces in the numbers' format, so the
        // name starts in the field left empty for it.
        PellumScreen::DrawShadowText(dc, PellumScreen::kTableRow, 20, y,
                                     FormatText("%4s  ", "") + player->GetName(), nameEnd);
        y += 20;
    }
}

void GameStateResult::drawImages(PellumApplication& application, const DrawInfo& info) {
    (void)application;
    if (info.screen == nullptr) {
        return;
    }
    info.screen->DrawPicture(u"TitleResult", 20, 20, 160, 55);
    info.screen->DrawPicture(u"RankResult", 15, 80, 610, 20);
    info.screen->DrawPanelFrames();
}
