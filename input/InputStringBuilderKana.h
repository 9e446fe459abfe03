// The guide of the kana methods: the word's kana, following the player's own node.
#pragma once

#include "input/InputStringBuilder.h"

class InputStringBuilderKana final : public InputStringBuilder {
public:
    // At each node: the last edge (in key order) that leads to `current`, else the first edge.
    // `custom` is not used.
    std::u16string Build(const InputAutomaton* start, const InputAutomaton* current, int& cursor,
                         const InputCustom& custom) const override;
};
