// The reader of EUC-JP ("EUC") text into the internal form.
#include "common/foundation/KanjiReaderEUC.h"

#include "common/foundation/KanjiCode.h"

// Two bytes 0xA1 to 0xFE are a JIS X 0208 character; SS2 (0x8E) and a byte 0xA1 to 0xDF are a
// half-width katakana; other bytes pass to the Shift-JIS conversion unchanged (NUL dropped).
void KanjiReaderEUC::ToInternal(const std::string& bytes, std::string& internal) const {
    std::string sjis;
    sjis.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned int b1 = static_cast<unsigned char>(bytes[i]);
        const unsigned int b2 = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (b1 >= 0xA1 && b1 <= 0xFE) {
            if (b2 >= 0xA1 && b2 <= 0xFE) {
                unsigned char s1;
                unsigned char s2;
                JISToSJIS(b1 - 0x80, b2 - 0x80, s1, s2);
                sjis.push_back(static_cast<char>(s1));
                sjis.push_back(static_cast<char>(s2));
                i += 2;
                continue;
            }
            sjis.push_back(static_cast<char>(b1));
            if (b2 != 0) {
                sjis.push_back(static_cast<char>(b2));
                ++i;
            }
            ++i;
        } else if (b1 == 0x8E) {
            if (b2 >= 0xA1 && b2 <= 0xDF) {
                sjis.push_back(static_cast<char>(b2));
                i += 2;
                continue;
            }
            sjis.push_back(static_cast<char>(b1));
            if (b2 != 0) {
                sjis.push_back(static_cast<char>(b2));
                ++i;
            }
            ++i;
        } else {
            if (b1 != 0) {
                sjis.push_back(static_cast<char>(b1));
            }
            ++i;
        }
    }
    SJISToInternal(sjis, internal);
}
