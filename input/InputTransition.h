// One edge of a typing automaton.
#pragma once

#include "input/RuleBits.h"

#include <string>

class InputAutomaton;

// A plain record. The edge does not own the node it leads to: every node belongs to the
// automaton registry (InputAutomaton::DeleteAll).
struct InputTransition {
    InputAutomaton* next = nullptr;
    // The spellings this edge belongs to.
    RuleBits rules;
    // Kana automata: the kana on the edge that completes a key sequence, empty on inner edges.
    // Romaji automata: the one letter that this edge's key types. The guide joins these texts.
    std::u16string text;
};
