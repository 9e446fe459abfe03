// The automaton builder of JIS kana input: the kana legends of a Japanese keyboard.
#pragma once

#include "input/InputAutomatonBuilderKana.h"

class InputAutomatonBuilderJISKana final : public InputAutomatonBuilderKana {
public:
    // Fills the dictionary (the settings are not used). The Shift variants of the kana (Shift on
    // the kana key, on the sign key or on both) exist from version 151; the effective version is
    // read once. 214 entries below 151, 325 from it on.
    void Init(const InputMethodCustom* settings) override;
    // AT shows "゛", LBRACKET "゜", YEN "ー"; Shift codes show nothing except the ten that type a
    // small kana or ヲ (Shift+3 to Shift+0, Shift+E, Shift+Z); other keys their kana in hiragana.
    std::u16string GetKeyText(KeyCode code) const override;

    static constexpr int kShiftRowsVersion = 151;
};
