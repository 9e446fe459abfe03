// The writer of the internal form as EUC-JP ("EUC") text.
#include "common/foundation/KanjiWriterEUC.h"

#include "common/foundation/KanjiCode.h"
#include "common/foundation/ShiftJISTable.h"

// Two-byte characters become their JIS bytes with the high bit set; half-width katakana follow
// SS2 (0x8E). A character whose Shift-JIS form has no JIS X 0208 row (lead byte 0xF0 and above:
// the user-defined area and the IBM extensions) throws cant_convert.
void KanjiWriterEUC::FromInternal(const std::string& internal, std::string& bytes) const {
    std::string sjis;
    InternalToSJIS(internal, sjis);
    const std::size_t n = sjis.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned int b = static_cast<unsigned char>(sjis[i]);
        if (ShiftJISTable::IsLead(b)) {
            const unsigned int t = i + 1 < n ? static_cast<unsigned char>(sjis[i + 1]) : 0;
            if (ShiftJISTable::IsTrail(t)) {
                if (b >= 0xF0) {
                    throw cant_convert();
                }
                unsigned char j1;
                unsigned char j2;
                SJISToJIS(b, t, j1, j2);
                bytes.push_back(static_cast<char>(j1 + 0x80));
                bytes.push_back(static_cast<char>(j2 + 0x80));
            }
            i += 2;
        } else if (b >= 0xA1 && b <= 0xDF) {
            bytes.push_back('\x8E');
            bytes.push_back(static_cast<char>(b));
            ++i;
        } else {
            if (b != 0) {
                bytes.push_back(static_cast<char>(b));
            }
            ++i;
        }
    }
}
