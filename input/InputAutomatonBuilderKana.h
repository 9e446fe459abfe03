// The automaton builder of the kana methods: one chunk per reading character.
#pragma once

#include "input/InputAutomatonBuilder.h"
#include "input/KeyDictionary.h"
#include "input/RuleBits.h"

#include <string_view>

// Used as it is with a dictionary filled from outside, and by the 50-on, JIS kana and NICOLA
// builders, which fill the dictionary in their Init.
class InputAutomatonBuilderKana : public InputAutomatonBuilder {
public:
    // Every character of `word` is one chunk: the automaton is a chain of character boundaries,
    // and each chunk's entries form a tree of shared key prefixes from one boundary to the next.
    // A character without entries gets no edges, so the path ends before it.
    InputAutomaton* Build(const std::u16string& word) const override;
    // The kana (in hiragana) that the key types alone; the last kana entry in dictionary order
    // wins, a key that types only symbols shows the first such symbol, ASCII never labels a key.
    std::u16string GetKeyText(KeyCode code) const override;

    // Adds the key sequences of every entry of `chunk` from `from` to `to`, each edge's rules
    // joined with `extraRules`. The last key of an entry replaces an edge under that key.
    void AddTransitions(InputAutomaton* from, std::u16string_view chunk, InputAutomaton* to,
                        const RuleBits& extraRules) const;

    KeyDictionary& GetDictionary() { return dictionary_; }
    const KeyDictionary& GetDictionary() const { return dictionary_; }

protected:
    KeyDictionary dictionary_;
};
