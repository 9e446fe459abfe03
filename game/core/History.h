// The play history: every recorded game with its players' results, its file, and the
// multi-play table derived from it.
#pragma once

#include "game/core/GameRecord.h"
#include "game/core/MultiPlayRow.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

class Player;

// History file: Shift-JIS text, lines ending with CR LF. One block of "key:value" lines per
// game, blocks separated by one empty line:
//   date:2008/01/02 03:04:05
//   name_1:...         then inputmethod_1 (the method id), handicap_1 ("%.1f"), level_1,
//                      complete_1, speed_1, accuracy_1, totalpoint_1 and localplayer_1
//                      ("true" or "false"), then the same nine lines for row 2, and so on.
// Numbers are written and read without regard to the locale (always "1.5", never "1,5").
//
// Threads and locks:
// - Read and BuildMultiPlayTable run at the session start, before the game threads exist.
// - AddGame runs on the exec thread at game over; the caller holds "Exec" and "Draw" (inside
//   "Exec"): below version 203 AddGame re-sorts the roster, which the draw thread reads.
// - BuildMultiPlayTable during the game sets the roster's win and loss counts and rebuilds the
//   table, both read by the draw thread: the caller holds "Draw" (the ranking screen's enter
//   runs inside ChangeState, which holds it; the game over's rebuild takes it).
// - The table is read under "Draw".
// - Write runs at the exit save, whose caller holds "Exec" so that no game over adds a record
//   meanwhile, and writes the file through
//   ReplaceFileSafely(name, name + u".tmp", [&](std::ostream& out) { history.Write(out); }).
class History final {
public:
    // Player numbers of a file above this are refused: the roster never holds that many.
    static constexpr int kMaxRowsPerGame = 16;

    History() = default;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Appends the games of a history file, read from a byte stream (a file opened in binary:
    // line ends are handled here). Malformed data throws file_error
    // "履歴データが不正です。": a non-empty line without ":", a key other than "date" without
    // "_", a player number below 1 or above kMaxRowsPerGame, an input method id naming no method,
    // or bytes that are not Shift-JIS. The games read before the failing line stay.
    void Read(std::istream& input);

    // Writes every game. A CR or LF in a name is written as a space and a character Shift-JIS
    // lacks as "?", so no name can break the file or add lines to it. A row without an input
    // method is written without its "inputmethod" line, so it reads back the same. Throws
    // file_error "File Error." when the stream refuses a write.
    void Write(std::ostream& output) const;

    // Appends a game dated now with one row per roster player, best first by the rule's winner
    // mode (0: total point, 1: match points; ties keep roster order); `localPlayer` marks its row.
    // Below effective version 203 the roster itself is sorted the same way, as older versions
    // did (the turn order follows it). See the class comment for the locks.
    void AddGame(std::vector<Player*>& roster, const Player* localPlayer);

    // Rebuilds the multi-play table from every game played with the local player's current input
    // method (and every game without a local row), sorted by name, and gives each roster player
    // whose name has a table row that row's wins and losses. Rows without an input method (gaps
    // in a file's player numbers) are no opponents and count nowhere.
    void BuildMultiPlayTable(const std::vector<Player*>& roster, const Player* localPlayer);

    std::size_t GetRecordCount() const { return records_.size(); }
    // Checked (std::out_of_range); oldest first.
    const GameRecord& GetRecord(std::size_t index) const { return *records_.at(index); }
    // Sorted by name in ascending order of UTF-16 code units.
    const std::vector<MultiPlayRow>& GetMultiPlayTable() const { return table_; }

private:
    std::vector<std::unique_ptr<GameRecord>> records_;
    std::vector<MultiPlayRow> table_;
};
