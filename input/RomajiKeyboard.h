// The key positions of one romaji keyboard (Qwerty or Dvorak), and the romaji table they share.
#pragma once

#include "input/KeyCode.h"
#include "input/KeyDictionary.h"

#include <array>

// The romaji dictionaries of the Qwerty and Dvorak methods hold the same spellings in the same
// order; only the keys of the characters and the version from which the c-spellings (ca, ci,
// cu, ce, co) exist differ.
struct RomajiKeyboard {
    struct SymbolKeys {
        KeyCode japanese; // on a Japanese keyboard layout
        KeyCode english;  // on an English keyboard layout
    };
    // The keys of a to z; capitals add Shift.
    std::array<KeyCode, 26> letters;
    // The keys of the 32 ASCII symbols, in the order - ^ \ ! " # $ % & ' ( ) = ~ | @ [ ` { ; : ]
    // + * } , . / < > ? _
    std::array<SymbolKeys, 32> symbols;
    // The first effective version with the c-spellings.
    int cSpellingVersion;

    // Adds every romaji entry for the effective version `version` and the keyboard language
    // `language` (0 Japanese, 1 English; it counts only from version 200 on) to `dictionary`.
    void Fill(KeyDictionary& dictionary, int version, int language) const;

    static const RomajiKeyboard kQwerty;
    static const RomajiKeyboard kDvorak;
};
