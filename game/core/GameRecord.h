// One finished game in the play history: when it ended and one row per player.
#pragma once

#include "common/foundation/DateTime.h"
#include "game/core/HistoryPlayerRow.h"

#include <vector>

// A plain record owned by the History.
struct GameRecord final {
    DateTime date;                      // the game's end, local time
    std::vector<HistoryPlayerRow> rows; // rank order of the game, best first
};
