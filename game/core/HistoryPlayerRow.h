// One player's line of a finished game in the play history.
#pragma once

#include <string>

class InputMethod;

// A plain record, held by value in a GameRecord.
struct HistoryPlayerRow final {
    std::u16string name;
    // Not owned (one process-wide object per method); null in a row the history file named
    // without an input method (an empty row made for a gap in the player numbers).
    const InputMethod* inputMethod = nullptr;
    int level = 0;
    double handicap = 0.0;
    int complete = 0;         // words completed
    int speed = 0;            // keys per minute
    int accuracy = 0;         // percent
    int totalpoint = 0;       // total point
    bool localplayer = false; // the row of this computer's player
};
