// The guide of the romaji methods: the letters to type, following the player's preferences.
#pragma once

#include "game/input/InputStringBuilder.h"

class InputStringBuilderRoman final : public InputStringBuilder {
public:
    // At each node, five passes over the edges in key order, the first that finds one decides:
    // an edge whose rules `custom` allows; one whose rule 30 or 31 it allows; one with neither
    // 30 nor 31; one allowed once 30 and 31 are set aside; the first edge.
    std::u16string Build(const InputAutomaton* start, const InputAutomaton* current, int& cursor,
                         const InputCustom& custom) const override;
};
