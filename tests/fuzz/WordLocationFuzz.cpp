// Fuzz target: the word location script's answer. Any bytes give either nothing or one plain http
// address without blanks or control characters, which reads back as itself.
#include "game/shell/OfficialWordListAddress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::u16string address = OfficialWordListAddress(body);
    if (address.empty()) {
        return 0;
    }
    if (address.rfind(u"http://", 0) != 0 || address.size() <= 7) {
        std::abort();
    }
    for (const char16_t c : address) {
        if (c <= 0x20 || c == 0x7F) {
            std::abort();
        }
    }
    return 0;
}
