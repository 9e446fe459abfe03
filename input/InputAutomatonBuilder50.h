// The automaton builder of 50-on kana input: the syllabary laid out row by row over the keys.
#pragma once

#include "input/InputAutomatonBuilderKana.h"

class InputAutomatonBuilder50 final : public InputAutomatonBuilderKana {
public:
    // Fills the 214 entries (the settings are not used; no version changes them).
    void Init(const InputMethodCustom* settings) override;
    // COLON shows "゛", RBRACKET "゜", other keys their kana in hiragana.
    std::u16string GetKeyText(KeyCode code) const override;
};
