// The ranking screen's keys: mode, scrolling and the way back to the title.
#include "game/core/GameStateRanking.h"

#include "common/foundation/NamedLockGuard.h"
#include "game/core/DrawInfo.h"
#include "game/core/GameStateTitle.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumScreen.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"
#include "game/core/StateKeys.h"
#include "input/InputMethod.h"
#include "platform/LogWriter.h"

#include <vector>

// Shows one of two tables ten rows at a time and turns the local player's keys into a mode and a
// scroll position. Entering rebuilds the multi-play table and resets both; exec then moves them
// within the row count, and the drawing methods read them to choose the page, the heading and the
// selection line. Enter or Esc sends whichever player pressed it to the title, while the other
// keys count for the local player alone. The instance is shared, so mode and scroll belong to the
// screen, not to a player.
GameStateRanking* GameStateRanking::GetInstance() {
    static GameStateRanking instance;
    return &instance;
}

// Walks the whole ranking with the same two tests as SinglePage; the two must stay alike, since
// this count sets how far exec lets the page scroll. Without a local player or an input method
// there are 0 rows.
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
    // Held for the whole frame, so the draw thread cannot meet a new mode with the old scroll; the
    // ChangeState at the end runs under it too.
    NamedLockGuard draw(application.GetDrawLock(), __FILE__);
    int rows = 0;
    if (local) {
        rows = mode_ == kSingleMode ? CountSingleRows(application, frame.player)
                                    : static_cast<int>(application.GetHistory().GetMultiPlayTable().size());
    }
    // A move that changed something clicks; one held at the edge does not.
    const auto click = [&application] { application.PlaySound(u"Click", false); };
    // The start of the last full page: 25 rows give 15, which shows rows 15 to 24. With fewer than
    // ten rows it is negative and the page still holds them all: 3 rows give -7, and rows 0 to 2
    // lie below -7 + 10 = 3.
    const int lastScroll = rows - kPageRows;
    for (KeyCode code : frame.codes) {
        if (code == StateKeys::kEnter || code == StateKeys::kEsc) {
            // Acted on after the loop, so two such keys in one frame change the state once.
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
            // A page key moves 9 of the 10 rows, leaving one in common: from 20 to 11 the new page
            // ends with row 20. The click needs the full step to fit; from 5 the result -4 is held
            // to 0 silently.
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

void GameStateRanking::drawText(PellumApplication& application, const DrawInfo& info) {
    if (info.dc == nullptr) {
        return;
    }
    PellumScreen::FontScope font(*info.dc, PellumFont::kTable);
    if (mode_ == kSingleMode) {
        drawSingle(application, info);
    } else {
        drawMulti(application, info);
    }
}

// Goes through the ranking in its stored order, counting matching entries in k, the row number
// from 0. Totals 900, 800, 800, 700 from row 0 get ranks 1, 2, 2, 4; from row 2 the same third
// entry opens the page with rank 3. Sharing a rank works on neighbours, so it relies on equal
// totals standing together.
std::vector<std::pair<int, const RankingEntry*>>
GameStateRanking::SinglePage(PellumApplication& application, const Player* local, int scroll) {
    std::vector<std::pair<int, const RankingEntry*>> page;
    const InputMethod* method = local != nullptr ? local->GetInputMethod() : nullptr;
    if (method == nullptr) {
        return page;
    }
    const int methodId = method->GetId();
    const int crc = application.GetWordListCrc();
    const Ranking& ranking = application.GetRanking();
    int k = 0;
    int rank = 0;
    // Only shown rows set the previous total, so the first row of a later page has its own rank.
    int previousTotal = -1;
    for (std::size_t i = 0; i < ranking.GetCount(); ++i) {
        const RankingEntry& entry = ranking.GetEntry(i);
        if (entry.wordcrc != crc || entry.GetInputMethodId() != methodId) {
            continue;
        }
        const int total = entry.GetTotal();
        if (total != previousTotal) {
            rank = k;
        }
        if (k < scroll) {
            ++k;
            continue;
        }
        if (k >= scroll + kPageRows) {
            break;
        }
        // Holds the entry's address, not a copy, so the page must be used before the ranking
        // changes.
        page.emplace_back(rank + 1, &entry);
        ++k;
        previousTotal = total;
    }
    return page;
}

void GameStateRanking::drawSingle(PellumApplication& application, const DrawInfo& info) {
    const Player* local = application.GetLocalPlayer();
    if (info.dc == nullptr || local == nullptr || local->GetInputMethod() == nullptr) {
        return;
    }
    platform::SurfaceDC& dc = *info.dc;
    const std::u16string localMethod = local->GetInputMethod()->GetName();
    int y = 100;
    for (const auto& [rank, entry] : SinglePage(application, local, scroll_)) {
        // Three texts at the same place: the numbers with two blank fields, then the date and the
        // input method's name each in its field.
        const std::u16string methodName =
            entry->inputMethod != nullptr ? entry->inputMethod->GetName() : localMethod;
        PellumScreen::DrawShadowText(dc, PellumScreen::kTableRow, 20, y,
                                     FormatText("%4d %-19s %-8s %5d %5d    %5d %5d", rank, "", "",
                                                entry->complete, entry->speed, entry->accuracy,
                                                entry->GetTotal()));
        PellumScreen::DrawShadowText(dc, PellumScreen::kTableRow, 20, y,
                                     FormatText("%4s ", "") + entry->date.Format(u"/", u":"));
        // The blank prefix spans 4 + 1 + 19 + 1 = 25 columns, matching the first two fields of the
        // numbers' format; a width changed there must be changed here as well.
        PellumScreen::DrawShadowText(dc, PellumScreen::kTableRow, 20, y,
                                     FormatText("%4s %-19s ", "", "") + methodName);
        PellumScreen::FillRect(dc, QRect(20, y + 18, 600, 1), PellumScreen::kGrey);
        y += 20;
    }
}

void GameStateRanking::drawMulti(PellumApplication& application, const DrawInfo& info) {
    if (info.dc == nullptr) {
        return;
    }
    platform::SurfaceDC& dc = *info.dc;
    const std::vector<MultiPlayRow> table = application.GetHistory().GetMultiPlayTable();
    // The name and method fill the blank field; a longer text is cut before the level.
    const int nameEnd = 20 + PellumScreen::TextWidth(dc, FormatText(" %-25s ", ""));
    int y = 100;
    for (int k = 0; k < static_cast<int>(table.size()); ++k) {
        if (k < scroll_) {
            continue;
        }
        if (k >= scroll_ + kPageRows) {
            break;
        }
        const MultiPlayRow& row = table[static_cast<std::size_t>(k)];
        PellumScreen::DrawShadowText(dc, PellumScreen::kTableRow, 20, y,
                                     FormatText(" %-25s  %4d %4d %4d      %5.1f", "", row.level, row.wins,
                                                row.losses, row.winRatio * 100.0));
        const std::u16string methodName = row.inputMethod != nullptr ? row.inputMethod->GetName() : u"";
        PellumScreen::DrawShadowText(dc, PellumScreen::kTableRow, 20, y,
                                     row.name + u"（" + methodName + u"）", nameEnd);
        PellumScreen::FillRect(dc, QRect(20, y + 18, 600, 1), PellumScreen::kGrey);
        y += 20;
    }
}

void GameStateRanking::drawImages(PellumApplication& application, const DrawInfo& info) {
    (void)application;
    PellumScreen* screen = info.screen;
    if (screen == nullptr) {
        return;
    }
    // The line takes the x of the chosen mode's label, 377 or 505. It is drawn before the labels
    // because it overlaps their lower part: it covers 41 to 50, they cover 30 to 50.
    const int lineX = mode_ == kSingleMode ? 377 : 505;
    screen->DrawPicture(mode_ == kSingleMode ? u"RankRanking" : u"RankRate", 15, 80, 610, 20);
    screen->DrawPicture(u"RankModeLine", lineX, 41, 112, 10);
    screen->DrawPicture(u"TitleRanking", 20, 20, 160, 55);
    screen->DrawPicture(u"RankModeSingle", 377, 30, 112, 21);
    screen->DrawPicture(u"RankModeMulti", 505, 30, 112, 21);
    screen->DrawPanelFrames();
}
