// The local ranking of the local player's games, and its file: the scrambled CSV score file.
#pragma once

#include "game/core/RankingEntry.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

// The entries are kept in descending order of total, at most kPerListLimit for one pair of word
// list and input method and at most RankCount in all (the setting, read at every Insert).
//
// Score file: the whole file is the Crypt scramble (seed GameFixedValues::kScoreFileSeed) of a
// Shift-JIS CSV text with CR LF lines. Row 0 is exactly
//   version,wordcrc,name,date,speed,accuracy,complete,total,check,method
// and every further row is one entry in the ranking's order: version, word-list id, name, date
// ("2008/01/02 03:04:05"), speed, accuracy, complete, total (written, never read back), check
// value and input method id, all numbers in decimal. The lobby and the score upload read the
// same file; any change here breaks them.
//
// Threads: Read runs at the session start before the game threads exist. Insert runs on the exec
// thread at game over: the caller holds "Exec" and then "Draw", since the draw thread reads the
// entries (the ranking screen) under "Draw". The entries are read under "Draw" (or with no other
// thread running). Write runs at the exit save, whose caller holds "Exec" so that no game over
// inserts meanwhile, and writes the file through
// ReplaceFileSafely(name, name + u".tmp", [&](std::ostream& out) { ranking.Write(out); }).
class Ranking final {
public:
    // Most entries kept for one word list and input method.
    static constexpr int kPerListLimit = 50;

    Ranking() = default;
    Ranking(const Ranking&) = delete;
    Ranking& operator=(const Ranking&) = delete;

    // Adds the valid rows of a score file, read from a byte stream, through Insert. Rows whose check value
    // differs and rows naming no input method are dropped without a word; a row of fewer than 9 cells ends
    // the reading, and so does a line that does not read as Shift-JIS text (a damaged file; almost
    // any file scrambled with another seed): the rows before it are used, and the next save
    // writes the file anew from the ranking.
    void Read(std::istream& input);

    // Writes the whole ranking as a score file. Throws file_error "File Error." or
    // FileCoder::exec_error when the stream refuses a write.
    void Write(std::ostream& output) const;

    // Takes the entry, sorts by total (descending; equal totals keep their earlier order) and
    // trims: walking in that order, an entry is kept while its pair (word list, input method)
    // has at most kPerListLimit entries and the ranking holds fewer than RankCount; the rest is
    // deleted (possibly the new entry itself).
    void Insert(std::unique_ptr<RankingEntry> entry);

    std::size_t GetCount() const { return entries_.size(); }
    // The entry at `index` in ranking order (0 is the best); checked (std::out_of_range).
    const RankingEntry& GetEntry(std::size_t index) const { return *entries_.at(index); }

private:
    std::vector<std::unique_ptr<RankingEntry>> entries_;
};
