// The reader of ISO-2022-JP ("JIS") text into the internal form.
#include "common/foundation/KanjiReaderJIS.h"

#include "common/foundation/KanjiCode.h"

// Escapes: ESC $ B enters two-byte mode, ESC ( B and ESC ( J leave it; any other escape of three
// bytes is skipped. Every call starts in single-byte mode. A two-byte character cut off by the end
// of the input throws cant_convert.
void KanjiReaderJIS::ToInternal(const std::string& bytes, std::string& internal) const {
    std::string sjis;
    sjis.reserve(bytes.size());
    const std::size_t n = bytes.size();
    bool twoByte = false;
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1B) {
            if (i + 2 >= n) {
                break;
            }
            const char a = bytes[i + 1];
            const char b = bytes[i + 2];
            if (a == '$' && b == 'B') {
                twoByte = true;
            } else if (a == '(' && (b == 'B' || b == 'J')) {
                twoByte = false;
            }
            i += 3;
        } else if (!twoByte) {
            sjis.push_back(static_cast<char>(c));
            ++i;
        } else {
            if (i + 1 >= n) {
                SJISToInternal(sjis, internal);
                throw cant_convert();
            }
            unsigned char s1;
            unsigned char s2;
            JISToSJIS(c, static_cast<unsigned char>(bytes[i + 1]), s1, s2);
            sjis.push_back(static_cast<char>(s1));
            sjis.push_back(static_cast<char>(s2));
            i += 2;
        }
    }
    SJISToInternal(sjis, internal);
}
