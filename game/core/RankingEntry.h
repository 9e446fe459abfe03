// One finished game of the local player in the local ranking: its values, total and check value.
#pragma once

#include "common/foundation/DateTime.h"

#include <string>

class InputMethod;

// A plain record: the game fills one at game over, the score file reader fills one per row.
// The total is never stored; it is computed from the values. No locking of its own: it belongs
// to a Ranking, whose contract says who may touch it.
class RankingEntry final {
public:
    // The total point (TotalPoint: speed x accuracy, scaled by complete / 30 below 30 words,
    // times the method's score factor), the same as the player's total for the game's values.
    // A null method counts as method 0 (factor 1.0), as it is written.
    int GetTotal() const;

    // The check value written with the row: CRC-16/X-25 over wordcrc, speed, accuracy, complete,
    // year, month, day, hour, minute, second, total and version as 32-bit big-endian values,
    // then the name's Shift-JIS bytes (characters the code page lacks as "?"). 0 to 65535.
    int GetCheck() const { return GetCheck(GetTotal()); }
    // The same over the given total in place of the computed one.
    int GetCheck(int total) const;

    // The method's id as stored in the score file; 0 for a null method.
    int GetInputMethodId() const;

    int version = 0; // the effective version when the game was played
    int wordcrc = 0; // the word list's id (-1 when peers played different lists)
    std::u16string name;
    DateTime date;                            // when the entry was made (local time)
    int speed = 0;                            // keys per minute
    int accuracy = 0;                         // percent of accepted keys
    int complete = 0;                         // words completed
    const InputMethod* inputMethod = nullptr; // not owned: one process-wide object per method
};
