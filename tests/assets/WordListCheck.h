// Checks a word list file for what the game and its five input methods need of the default list.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Shift-JIS (code page 932) bytes to UTF-16 with the programs' own converter; throws
// std::runtime_error when any byte sequence does not convert.
std::u16string DecodeShiftJis(const std::string& bytes);

// UTF-16 to Shift-JIS bytes; throws std::runtime_error for a character Shift-JIS lacks.
std::string EncodeShiftJis(const std::u16string& text);

// The kana that every one of the five input methods has a key sequence for: the plain, voiced and
// semi-voiced kana, the small kana ぁぃぅぇぉっゃゅょ, ゔ and the long vowel mark ー.
bool IsTypableKana(char16_t c);

// The words of a list, as pairs of display text and reading, split at CR LF line ends.
std::vector<std::pair<std::u16string, std::u16string>> ReadWordPairs(const std::u16string& text);

// Everything wrong with the bytes of a default word list, one message per fault (UTF-8, with the line
// number); empty when the list is sound. A sound list converts from Shift-JIS, ends every line with
// CR LF, has no empty line (one group, so that each word the game draws is one word and not several
// joined), pairs every display text with a reading, keeps display texts within the play screen's
// width and readings within maxReading characters, uses only typable kana in its readings, and never
// repeats a display text.
std::vector<std::string> WordListProblems(const std::string& bytes, std::size_t maxReading = 24);
