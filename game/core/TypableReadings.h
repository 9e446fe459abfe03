// Which readings the game can offer: those that at least one input method can type.
#pragma once

#include <memory>
#include <string>
#include <vector>

class KeyDictionary;

// A reading is typable by a method when every one of its characters (in the dictionaries'
// folded form) has key sequences of its own in that method's dictionary; a character without
// any would end the word's automaton before the end of the word. The dictionaries are those of
// the five methods with their default settings, filled at construction for the effective version
// of that moment (later, lower versions only leave out rare spellings). Read-only afterwards: any
// thread may ask.
class TypableReadings final {
public:
    TypableReadings();
    ~TypableReadings();
    TypableReadings(const TypableReadings&) = delete;
    TypableReadings& operator=(const TypableReadings&) = delete;

    // Whether at least one input method can type `reading`.
    bool CanType(const std::u16string& reading) const;

private:
    struct Builders;
    std::unique_ptr<Builders> builders_;
    std::vector<const KeyDictionary*> dictionaries_;
};
