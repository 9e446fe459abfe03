// One typing word: the display text (kanji and kana as shown) and its reading (hiragana).
#pragma once

#include <string>
#include <utility>

// A plain value; a producer's next word is a new Word owned by the caller.
class Word final {
public:
    Word() = default;
    Word(std::u16string kanji, std::u16string hira) : kanji_(std::move(kanji)), hira_(std::move(hira)) {}

    // The display text.
    std::u16string GetKanji() const { return kanji_; }
    // The reading, which the player types.
    std::u16string GetHira() const { return hira_; }

    bool operator==(const Word& other) const = default;

private:
    std::u16string kanji_;
    std::u16string hira_;
};
