// The address of the official word list in the answer of the maker's word location script.
#include "game/shell/OfficialWordListAddress.h"

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/URLHelper.h"
#include "platform/myexception.h"

std::u16string OfficialWordListAddress(const std::string& body) {
    std::u16string text;
    try {
        text = ToWide(body, true);
    } catch (const myexception&) {
        return u"";
    }
    const std::u16string blanks = u" \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::u16string::npos) {
        return u"";
    }
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // The word producers fetch only addresses that begin with "http" exactly so.
    if (text.rfind(u"http://", 0) != 0) {
        return u"";
    }
    for (const char16_t c : text) {
        if (c <= 0x20 || c == 0x7F) {
            return u"";
        }
    }
    URLHelper url;
    url.Parse(text);
    if (url.GetScheme() != u"http" || url.GetHost().empty()) {
        return u"";
    }
    return text;
}
