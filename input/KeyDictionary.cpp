// The key dictionary of an input method.
#include "input/KeyDictionary.h"

const KeyEntry* KeyDictionary::First(std::u16string_view chunk) const {
    // equal_range, unlike find, is sure to give the first of several equal keys.
    const Range range = map_.equal_range(chunk);
    return range.first == range.second ? nullptr : &range.first->second;
}

void AddKeyEntry(std::vector<KeyCode>& keys, KeyDictionary& dictionary, const char16_t* chunk,
                 const char16_t* text, RuleBits rules) {
    KeyEntry entry;
    entry.keys = keys;
    entry.text = text;
    entry.rules = rules;
    dictionary.Add(chunk, std::move(entry));
    keys.clear();
}
