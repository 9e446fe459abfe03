// Byte arithmetic between JIS X 0208 codes and Shift-JIS, and widening of half-width katakana.
#include "common/foundation/KanjiCode.h"

// Converts double-byte codes by arithmetic and half-width katakana by table. Two JIS rows share
// one Shift-JIS lead byte, so the row's parity picks the half of the trail range, and SJISToJIS
// recovers that parity from the trail. The katakana function looks up the plain character first
// and then adjusts its trail byte for a following sound sign.
void JISToSJIS(unsigned int j1, unsigned int j2, unsigned char& s1, unsigned char& s2) {
    j1 &= 0xFF;
    j2 &= 0xFF;
    // Rows 0x21 and 0x22 both give 0x81. From row 0x5F on the larger offset jumps over 0xA0 to
    // 0xDF, the half-width katakana bytes: 0x5E gives 0x9F, 0x5F gives 0xE0.
    s1 = static_cast<unsigned char>(((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70 : 0xB0));
    if ((j1 & 1) != 0) {
        // The offset grows by one at 0x60 so that no trail is 0x7F: 0x5F gives 0x7E, 0x60 gives
        // 0x80.
        s2 = static_cast<unsigned char>(j2 + (j2 < 0x60 ? 0x1F : 0x20));
    } else {
        s2 = static_cast<unsigned char>(j2 + 0x7E);
    }
}

void SJISToJIS(unsigned int s1, unsigned int s2, unsigned char& j1, unsigned char& j2) {
    s1 &= 0xFF;
    s2 &= 0xFF;
    // A trail below 0x9F means the odd row of the pair: 0x81 0x40 gives 0x11 * 2 - 1 = 0x21, while
    // 0x81 0x9F gives 0x22.
    j1 = static_cast<unsigned char>((s1 - (s1 < 0xA0 ? 0x70 : 0xB0)) * 2 - (s2 < 0x9F ? 1 : 0));
    if (s2 < 0x80) {
        j2 = static_cast<unsigned char>(s2 - 0x1F);
    } else if (s2 < 0x9F) {
        j2 = static_cast<unsigned char>(s2 - 0x20);
    } else {
        j2 = static_cast<unsigned char>(s2 - 0x7E);
    }
}

namespace {

// Full-width Shift-JIS pairs of the half-width katakana bytes 0xA1 to 0xDF, in order.
const unsigned char kFullWidth[63][2] = {
    {0x81, 0x42}, {0x81, 0x75}, {0x81, 0x76}, {0x81, 0x41}, {0x81, 0x45}, // 。「」、・
    {0x83, 0x92},                                                         // ヲ
    {0x83, 0x40}, {0x83, 0x42}, {0x83, 0x44}, {0x83, 0x46}, {0x83, 0x48}, // ァィゥェォ
    {0x83, 0x83}, {0x83, 0x85}, {0x83, 0x87}, {0x83, 0x62},               // ャュョッ
    {0x81, 0x5B},                                                         // ー
    {0x83, 0x41}, {0x83, 0x43}, {0x83, 0x45}, {0x83, 0x47}, {0x83, 0x49}, // アイウエオ
    {0x83, 0x4A}, {0x83, 0x4C}, {0x83, 0x4E}, {0x83, 0x50}, {0x83, 0x52}, // カキクケコ
    {0x83, 0x54}, {0x83, 0x56}, {0x83, 0x58}, {0x83, 0x5A}, {0x83, 0x5C}, // サシスセソ
    {0x83, 0x5E}, {0x83, 0x60}, {0x83, 0x63}, {0x83, 0x65}, {0x83, 0x67}, // タチツテト
    {0x83, 0x69}, {0x83, 0x6A}, {0x83, 0x6B}, {0x83, 0x6C}, {0x83, 0x6D}, // ナニヌネノ
    {0x83, 0x6E}, {0x83, 0x71}, {0x83, 0x74}, {0x83, 0x77}, {0x83, 0x7A}, // ハヒフヘホ
    {0x83, 0x7D}, {0x83, 0x7E}, {0x83, 0x80}, {0x83, 0x81}, {0x83, 0x82}, // マミムメモ
    {0x83, 0x84}, {0x83, 0x86}, {0x83, 0x88},                             // ヤユヨ
    {0x83, 0x89}, {0x83, 0x8A}, {0x83, 0x8B}, {0x83, 0x8C}, {0x83, 0x8D}, // ラリルレロ
    {0x83, 0x8F}, {0x83, 0x93},                                           // ワン
    {0x81, 0x4A}, {0x81, 0x4B},                                           // ゛゜
};

} // namespace

bool HalfWidthKanaToFullWidth(unsigned int current, unsigned int next, unsigned char& s1, unsigned char& s2) {
    if (current < 0xA1 || current > 0xDF) {
        s1 = 0;
        s2 = 0;
        return false;
    }
    s1 = kFullWidth[current - 0xA1][0];
    s2 = kFullWidth[current - 0xA1][1];
    const bool kaToTo = current >= 0xB6 && current <= 0xC4;
    const bool haToHo = current >= 0xCA && current <= 0xCE;
    if (next == 0xDE) {
        if (kaToTo || haToHo) {
            // Each voiced form directly follows its plain one in Shift-JIS: 0xB6 is 0x83 0x4A (カ),
            // and adding 1 gives 0x83 0x4B (ガ).
            s2 = static_cast<unsigned char>(s2 + 1);
            return true;
        }
        // ウ needs its own pair, because the code after it, 0x83 0x46, is the small ェ.
        if (current == 0xB3) {
            s1 = 0x83;
            s2 = 0x94; // ヴ
            return true;
        }
    } else if (next == 0xDF && haToHo) {
        s2 = static_cast<unsigned char>(s2 + 2);
        return true;
    }
    // The plain character is already in s1 and s2; a sign that did not combine is left for the
    // caller to convert by itself.
    return false;
}
