// Fuzz target: a lookup script's answer. Any bytes give either nothing or one http or https
// address without blanks or control characters, which is read back as itself.
#include "common/foundation/KanjiConvert.h"
#include "game/shell/LookupAnswer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::u16string address = WebAddressInAnswer(body, {u"http", u"https"});
    if (address.empty()) {
        return 0;
    }
    if (address.rfind(u"http://", 0) != 0 && address.rfind(u"https://", 0) != 0) {
        std::abort();
    }
    for (const char16_t c : address) {
        if (c <= 0x20 || c == 0x7F) {
            std::abort();
        }
    }
    if (WebAddressInAnswer(ToNarrow(address, true), {u"http", u"https"}) != address ||
        (address.rfind(u"https", 0) == 0 && !WebAddressInAnswer(body, {u"http"}).empty())) {
        std::abort();
    }
    return 0;
}
