// The automaton builder of the romaji methods, with the rules of ン, ッ and two-kana chunks.
#pragma once

#include "input/InputAutomatonBuilder.h"
#include "input/KeyDictionary.h"
#include "input/RuleBits.h"

#include <set>
#include <string>
#include <string_view>

// Beyond the dictionary's spellings it lets a two-kana chunk (シャ) be typed at once or as two
// kana, ン be typed with a single n where that cannot be misread, and ッ be typed by doubling the
// next consonant, flagging each choice with rules 0, 1 and 30 to 33. The Qwerty and Dvorak
// builders only add their dictionary entries after this Init.
class InputAutomatonBuilderRoman : public InputAutomatonBuilder {
public:
    // Fills the sets of spellings that forbid a single n before them and doubling before them.
    void Init(const InputMethodCustom* settings) override;
    // Needs entries for ン and ァ (the first key of each is the n and the x key); without them
    // the path ends at the first ン.
    InputAutomaton* Build(const std::u16string& word) const override;
    // The whole chunk (never kana) that the key types alone; the last entry in dictionary order
    // wins: the A key shows "a", Shift+A "A", the minus key "ー".
    std::u16string GetKeyText(KeyCode code) const override;

    // Adds the spellings of `chunk` from `from` to `to`. Every edge carries the one letter of the
    // spelling that its key types; rules 30 and 31 never stay on an edge shared by several
    // spellings, and a shared first edge keeps no choice that is only made later.
    void AddTransitions(InputAutomaton* from, std::u16string_view chunk, InputAutomaton* to,
                        const RuleBits& extraRules) const;

    KeyDictionary& GetDictionary() { return dictionary_; }
    const KeyDictionary& GetDictionary() const { return dictionary_; }

protected:
    KeyDictionary dictionary_;

private:
    bool InNoSingleN(const std::u16string& text) const { return noSingleN_.count(text) != 0; }
    bool InNoDoubling(std::u16string_view text) const { return noDoubling_.find(text) != noDoubling_.end(); }

    // A ン may not be typed with a single n before a spelling that starts with one of these.
    std::set<std::u16string, std::less<>> noSingleN_;
    // A ッ is not typed by doubling before a spelling that starts with one of these, and a ッ
    // before a chunk that is one of them carries no rule.
    std::set<std::u16string, std::less<>> noDoubling_;
};
