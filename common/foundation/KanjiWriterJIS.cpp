// The writer of the internal form as ISO-2022-JP ("JIS") text.
#include "common/foundation/KanjiWriterJIS.h"

#include "common/foundation/KanjiCode.h"
#include "common/foundation/ShiftJISTable.h"

// Two-byte characters go between ESC $ B and ESC ( B; half-width katakana are widened to their
// full-width forms (with a following sound sign combined); the text always ends in single-byte
// mode. A character whose Shift-JIS form has no JIS X 0208 row (lead byte 0xF0 and above: the
// user-defined area and the IBM extensions) throws cant_convert.
void KanjiWriterJIS::FromInternal(const std::string& internal, std::string& bytes) const {
    std::string sjis;
    InternalToSJIS(internal, sjis);
    const std::size_t n = sjis.size();
    bool twoByte = false;
    auto enterTwoByte = [&] {
        if (!twoByte) {
            bytes += "\x1B$B";
            twoByte = true;
        }
    };
    auto appendJIS = [&](unsigned int s1, unsigned int s2) {
        unsigned char j1;
        unsigned char j2;
        SJISToJIS(s1, s2, j1, j2);
        bytes.push_back(static_cast<char>(j1));
        bytes.push_back(static_cast<char>(j2));
    };
    std::size_t i = 0;
    while (i < n) {
        const unsigned int b = static_cast<unsigned char>(sjis[i]);
        if (ShiftJISTable::IsLead(b)) {
            const unsigned int t = i + 1 < n ? static_cast<unsigned char>(sjis[i + 1]) : 0;
            if (!ShiftJISTable::IsTrail(t) || b >= 0xF0) {
                throw cant_convert();
            }
            enterTwoByte();
            appendJIS(b, t);
            i += 2;
        } else if (b >= 0xA1 && b <= 0xDF) {
            const unsigned int next = i + 1 < n ? static_cast<unsigned char>(sjis[i + 1]) : 0;
            unsigned char s1;
            unsigned char s2;
            const bool combined = HalfWidthKanaToFullWidth(b, next, s1, s2);
            enterTwoByte();
            appendJIS(s1, s2);
            i += combined ? 2 : 1;
        } else {
            if (twoByte) {
                bytes += "\x1B(B";
                twoByte = false;
            }
            bytes.push_back(static_cast<char>(b));
            ++i;
        }
    }
    if (twoByte) {
        bytes += "\x1B(B";
    }
}
