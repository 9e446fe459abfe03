// The local player's results against one opponent with one input method.
#pragma once

#include <string>

class InputMethod;

// A plain record of the multi-play table that History builds.
struct MultiPlayRow final {
    std::u16string name;                      // the opponent's name
    const InputMethod* inputMethod = nullptr; // the opponent's method; never null; not owned
    int wins = 0;          // games in which the local player's row came before the opponent's
    int losses = 0;        // games in which it came after it, or the local player had no row
    double winRatio = 0.0; // wins / (wins + losses), 0 to 1; 0 while both are 0
    int level = 0;         // the highest level the opponent had in those games
};
