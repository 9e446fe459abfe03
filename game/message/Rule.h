// The scoring rule of a match: how words and the match are won, points and penalties.
#pragma once

#include <array>
#include <string>
#include <vector>

// A plain value: copying copies every field. The settings hold one (PellumConfig::rule), the
// rule page edits a copy, the host sends it to every peer inside its game information as an
// integer vector, and every peer rebuilds its own from that vector. No lock of its own: the
// owner's locks apply.
class Rule {
public:
    // The number of places that score points of their own (1st to 4th).
    static constexpr int kPlaceCount = 4;

    Rule() = default;
    Rule(const Rule&) = default;
    Rule& operator=(const Rule&) = default;
    virtual ~Rule() = default;

    // How the match is won (settings key WinAll): 0 by total point, 1 by match points. Other
    // values are never taken from settings or vectors, but a description shows nothing for them.
    int winnerMode = 0;
    // How each word is decided (WinOne): 0 the word ends as soon as someone completes it, 1 it
    // waits until everybody completed it.
    int perWordMode = 0;
    // Points taken away for each missed key (MissPoint).
    int missPenalty = 0;
    // Points added for a word typed without a miss (NoMiss).
    int noMissBonus = 0;
    // With per-word mode 0: players who did not complete the word get points in proportion to
    // the part they typed (Ratio).
    bool partialPoints = false;
    // Points for finishing a word 1st to 4th, by place index 0 to 3 (CompleteWordPoint,
    // RankPoint1 to RankPoint3).
    std::array<int, kPlaceCount> placePoints{};
    // The match ends when a player's points reach it (WinPoint).
    int targetScore = 3000;

    // The points of place index `index`; 0 for an index without points of its own (a fifth
    // place, or a negative index).
    int GetPlacePoints(int index) const;

    // The length of the integer vector: 4 place points + penalty + bonus, plus 1 when the winner
    // mode is 0 or 1, plus 2 for per-word mode 0 or 1 for per-word mode 1 (9 for the defaults).
    int GetIntVectorCount() const;
    // Appends the integer vector: the winner mode (only when 0 or 1); for per-word mode 0 the
    // value 0 and then 1 or 0 for partial points, for per-word mode 1 the value 1 (nothing for
    // another mode); the miss penalty; the no-miss bonus; the four place points.
    void ToIntVector(std::vector<int>& out) const;
    // Rebuilds the rule from an integer vector in that layout. A first value of 0 or 1 is the
    // winner mode; any other value is not consumed and the mode stays. The next value 0 sets
    // per-word mode 0 and the value after it partial points (true only for 1); 1 sets per-word
    // mode 1; any other value is not consumed. Then penalty, bonus and the four place points.
    // A vector that ends early leaves the fields it does not reach as they were.
    void FromIntVector(const std::vector<int>& values);

    // The rule as shown to the players, lines ending with CR LF: the end condition, the winner
    // mode, the per-word mode, the penalty, the bonus and the points of each place.
    std::u16string GetDescription() const;

    bool operator==(const Rule& other) const = default;
};
