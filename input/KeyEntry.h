// One way of typing one dictionary chunk.
#pragma once

#include "input/KeyCode.h"
#include "input/RuleBits.h"

#include <string>
#include <vector>

struct KeyEntry {
    // In typing order; romaji entries have one key per character of `text`.
    std::vector<KeyCode> keys;
    // Romaji methods: the spelling ("shi"); kana methods: the kana in hiragana ("あ" for "ア").
    std::u16string text;
    // The spelling's rules; empty for kana methods.
    RuleBits rules;
};
