// Byte arithmetic between JIS X 0208 codes and Shift-JIS, and widening of half-width katakana.
#pragma once

// JIS row/cell bytes (0x21 to 0x7E each) to a Shift-JIS lead and trail byte. Works modulo 256 on
// any input; the result is valid Shift-JIS only for valid JIS bytes.
void JISToSJIS(unsigned int j1, unsigned int j2, unsigned char& s1, unsigned char& s2);

// A Shift-JIS lead and trail byte to JIS bytes, modulo 256 on any input. Lead bytes 0x81 to 0xEF
// with a valid trail give JIS bytes 0x21 to 0x7E; lead bytes from 0xF0 on have no JIS row and give
// bytes above 0x7E.
void SJISToJIS(unsigned int s1, unsigned int s2, unsigned char& j1, unsigned char& j2);

// The full-width Shift-JIS pair for the half-width katakana byte `current` (0xA1 to 0xDF). When
// `next` (the following byte, 0 at the end) is a voiced or semi-voiced sound sign that combines
// with `current` (ｶﾞ to ﾄﾞ, ﾊﾞ to ﾎﾞ, ｳﾞ, ﾊﾟ to ﾎﾟ), the pair is the combined character and the
// result is true: the caller must skip `next`. Returns false otherwise. `current` outside
// 0xA1 to 0xDF gives 0 0 and false.
bool HalfWidthKanaToFullWidth(unsigned int current, unsigned int next, unsigned char& s1, unsigned char& s2);
