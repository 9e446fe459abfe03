// The automaton builder of NICOLA thumb-shift input: up to three kana on every character key.
#pragma once

#include "input/InputAutomatonBuilderKana.h"

// A kana is one key code: the key alone, or in a chord with the left (0x200) or right (0x400)
// thumb key as the NICOLA translation reports it. Key labels are the kana builder's.
class InputAutomatonBuilderNICOLA final : public InputAutomatonBuilderKana {
public:
    // Fills the 224 entries (the settings, and so the thumb keys, are not used).
    void Init(const InputMethodCustom* settings) override;
};
