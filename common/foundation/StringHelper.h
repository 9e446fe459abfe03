// Free helpers on wide strings: numbers and text, splitting, case, delimiters, key=value, hex.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Decimal text (with "-" for negatives) in radix 10; the value as unsigned 32-bit in any other
// radix (2 to 36), digits above 9 in lower case. Other radices give an empty text.
std::u16string IntToString(int value, int radix = 10);

// Leading white space, an optional sign, then decimal digits up to the first other character;
// no digits give 0, and a value beyond 32 bits is held at INT_MIN or INT_MAX.
int StringToInt(const std::u16string& text);

// Appends to `pieces` the parts of `text` between occurrences of `delimiter`. Empty inner parts
// are kept, an empty last part is not ("a//b" gives a, "", b; "a/b/" gives a, b). The
// delimiter must not be empty; an empty one appends the whole text as one piece.
void SplitString(const std::u16string& text, const std::u16string& delimiter,
                 std::vector<std::u16string>& pieces);

// Case mapping of every code unit by the Unicode tables (full-width letters included).
std::u16string ToUpper(const std::u16string& text);
std::u16string ToLower(const std::u16string& text);

// The characters between the first `open` and the next `close` after it; empty when `open`
// does not occur. Throws exec_error (message 104, then "[", the text, "]") when `close` is
// missing.
std::u16string GetBetween(const std::u16string& text, const std::u16string& open,
                          const std::u16string& close);

// Splits a settings line `key = "value"` (blanks, tabs and one opening quote skipped; the
// value runs to the end of the line or the next quote). A line without "=" gives an empty value.
void SplitKeyValue(const std::u16string& line, std::u16string& key, std::u16string& value);

// Replaces every occurrence of `search`, searching again from the start after each
// replacement. `search` must not be empty and `replacement` must not contain it.
std::u16string ReplaceAll(const std::u16string& text, const std::u16string& search,
                          const std::u16string& replacement);

// Two characters per byte, each pair read as a base-16 number (a pair without a digit gives
// 0); the bytes come back in order, as many as the text has pairs (a last lone character
// counts as a pair).
std::vector<unsigned char> HexToBytes(const std::u16string& text);

// Two lower-case hexadecimal digits per byte.
std::u16string BytesToHex(int count, const unsigned char* bytes);
