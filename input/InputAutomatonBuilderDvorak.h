// The automaton builder of romaji input on a Dvorak keyboard (keys named by their Qwerty position).
#pragma once

#include "input/InputAutomatonBuilderRoman.h"

class InputAutomatonBuilderDvorak final : public InputAutomatonBuilderRoman {
public:
    // Fills the romaji dictionary with this keyboard's keys. The effective version is read once,
    // so the whole table belongs to one version even if another thread lowers it meanwhile; the
    // keyboard language comes from `settings` (a KeyboardLanguage; any other object or null
    // means Japanese) and counts only from version 200 on.
    void Init(const InputMethodCustom* settings) override;
};
