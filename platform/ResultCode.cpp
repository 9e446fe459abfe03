// Result codes of the device layer, with the one table that gives their names.
#include "platform/ResultCode.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace platform {

namespace {

struct ResultEntry {
    Result code;
    const char16_t* name;
};

#define QUELLAN_RESULT_ENTRY(name, code) {static_cast<Result>(code##u), u## #name},
constexpr ResultEntry kEntries[] = {QUELLAN_RESULT_CODES(QUELLAN_RESULT_ENTRY)};
#undef QUELLAN_RESULT_ENTRY

} // namespace

std::u16string ErrorName(Result result) {
    for (const ResultEntry& entry : kEntries) {
        if (entry.code == result) {
            return entry.name;
        }
    }
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text = u"0x";
    const auto value = static_cast<uint32_t>(result);
    for (int shift = 28; shift >= 0; shift -= 4) {
        text.push_back(kDigits[(value >> shift) & 0xF]);
    }
    return text;
}

} // namespace platform
