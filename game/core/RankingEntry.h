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
    // The total point: d = speed x accuracy when complete is 30 or more, else
    // speed x accuracy x complete / 30 (32-bit integers wrapping as the game's always did, the
    // division truncating); then the method's score factor x d, truncated toward zero. A
    // product beyond the int range gives INT_MIN, as the game's conversion always did, so even a
    // hand-made row has one check value. A null method counts as factor 1.0 (method 0).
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
