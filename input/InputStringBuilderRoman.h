// The guide of the romaji methods: the letters to type, following the player's preferences.
#pragma once

#include "input/InputStringBuilder.h"

class InputStringBuilderRoman final : public InputStringBuilder {
public:
    // At each node the edge that ChooseTransition gives for `custom`.
    std::u16string Build(const InputAutomaton* start, const InputAutomaton* current, int& cursor,
                         const InputCustom& custom) const override;
};
