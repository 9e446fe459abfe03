// The spelling-rule flags that every edge of a typing automaton carries.
#pragma once

#include <bitset>

// 38 flags numbered 0 to 37, each naming one spelling alternative of romaji input (RuleMask.h
// lists their meaning). The empty set means no particular spelling; kana methods use only that.
using RuleBits = std::bitset<38>;
