// The total point of a game: speed and accuracy, weighed by the words completed and the method.
#pragma once

// speed x accuracy, times completeWords / 30 (integer division) below 30 words, times the input
// method's score factor, truncated toward zero. Computed in 64 bits and held within the range of
// int, so any counts give a defined result. The players' totals and the ranking's entries use
// this one formula, so an entry's total equals the player's. Any thread.
int TotalPoint(int speed, int accuracy, int completeWords, double factor);
