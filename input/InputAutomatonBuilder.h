// The automaton builder of an input method: its key dictionary turned into per-word automata.
#pragma once

#include "input/KeyCode.h"

#include <string>

class InputAutomaton;
class InputMethodCustom;

// Made by the method, owned by the caller. Init fills the dictionary once for the method's
// settings; after that Build and GetKeyText only read it, and may be called from any one
// thread at a time that also may make automaton nodes (InputAutomaton's contract).
class InputAutomatonBuilder {
public:
    InputAutomatonBuilder() = default;
    InputAutomatonBuilder(const InputAutomatonBuilder&) = delete;
    InputAutomatonBuilder& operator=(const InputAutomatonBuilder&) = delete;
    virtual ~InputAutomatonBuilder() = default;

    // The start node of a new automaton for the reading `word`; the nodes belong to the
    // automaton registry. The base builds nothing and returns null.
    virtual InputAutomaton* Build(const std::u16string& word) const {
        (void)word;
        return nullptr;
    }
    // The text printed on the key `code` in the keyboard chart; empty when the key types
    // nothing of its own.
    virtual std::u16string GetKeyText(KeyCode code) const = 0;
    // Fills the dictionary for `settings` (which may be null: then the defaults apply). Called
    // once per builder.
    virtual void Init(const InputMethodCustom* settings) { (void)settings; }

    // One character of a reading in the form the dictionaries use: hiragana become katakana,
    // full-width letters ASCII capitals, full-width digits ASCII digits; others stay.
    static char16_t Normalize(char16_t c);
};
