// The web address in the answer of one of the maker's lookup scripts.
#include "game/shell/LookupAnswer.h"

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/URLHelper.h"
#include "platform/myexception.h"

// Narrows a script's answer to one plain web address in steps: decoding, trimming, a search for
// inner blanks and control characters, then scheme and host. A failure at any step gives an empty
// text.
std::u16string WebAddressInAnswer(const std::string& body,
                                  std::initializer_list<std::u16string_view> schemes) {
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
    for (const char16_t c : text) {
        // The outer blanks are gone by now, so two addresses on separate lines are refused here.
        if (c <= 0x20 || c == 0x7F) {
            return u"";
        }
    }
    for (const std::u16string_view scheme : schemes) {
        // Searching backwards from position 0 tests the start of the text only.
        if (text.rfind(std::u16string(scheme) + u"://", 0) != 0) {
            continue;
        }
        URLHelper url;
        url.Parse(text);
        return url.GetScheme() == scheme && !url.GetHost().empty() ? text : u"";
    }
    return u"";
}
