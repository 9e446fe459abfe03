// The edge a romaji typist takes at one node: the choice that the guide and the computer player share.
#pragma once

#include "input/InputAutomaton.h"

class InputCustom;

// Five passes over the node's edges in ascending key order; the first pass that finds an edge
// decides: an edge whose rules `custom` allows; one that carries rule 30 while `custom` allows
// rule 30, or rule 31 while it allows rule 31; one with neither rule 30 nor 31; one whose rules
// `custom` allows once 30 and 31 are set aside; the first edge. Kana edges carry no rules, so
// their first edge is taken. Returns End() only for a final node. Reads `custom`, never changes
// it or the node.
InputAutomaton::const_iterator ChooseTransition(const InputAutomaton& node, const InputCustom& custom);
