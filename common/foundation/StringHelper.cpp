// Free helpers on wide strings: numbers and text, splitting, case, delimiters, key=value, hex.
#include "common/foundation/StringHelper.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/exec_error.h"

#include <climits>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

// Converts, splits and maps UTF-16 text one code unit at a time, with no state shared between
// calls except the locale cached for ToUpper and ToLower. Input that does not fit gives an empty,
// zero or partial result, while GetBetween throws when the closing text is missing. StringToInt
// and ParseHex skip the same white space through IsWideSpace, and HexToBytes hands its text to
// ParseHex two characters at a time.
bool IsWideSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// A locale whose wide character classes cover all of Unicode, whatever the process's locale.
locale_t UnicodeLocale() {
    // Created once and kept for the life of the process. If "C.UTF-8" is not installed the "C"
    // locale takes its place, and then only ASCII letters change case.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l != static_cast<locale_t>(nullptr)
                   ? l
                   : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// wcstol(text, nullptr, 16) on a short text: white space, a sign, an optional "0x", digits.
long ParseHex(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && IsWideSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows it. HexToBytes passes at most two
    // characters, too few for this test, so its pair "0x" reads as the digit 0 and stops at the x.
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
        HexDigit(text[i + 2]) >= 0) {
        i += 2;
    }
    long value = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        value = value * 16 + HexDigit(text[i]);
    }
    return negative ? -value : value;
}

} // namespace

std::u16string IntToString(int value, int radix) {
    if (radix < 2 || radix > 36) {
        return {};
    }
    const bool negative = radix == 10 && value < 0;
    // Subtracting in unsigned arithmetic gives INT_MIN its magnitude 2147483648, where negating
    // the int would overflow. In radix 16, -1 has no sign and gives "ffffffff".
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The longest result is 32 digits, in radix 2.
    char16_t digits[40];
    int n = 0;
    // The body runs at least once, so 0 gives "0". Digits come out lowest first and are read back
    // in reverse below.
    do {
        uint32_t d = magnitude % static_cast<uint32_t>(radix);
        digits[n++] = static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + (d - 10));
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    std::u16string result;
    if (negative) {
        result.push_back(u'-');
    }
    while (n > 0) {
        result.push_back(digits[--n]);
    }
    return result;
}

int StringToInt(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && IsWideSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Holding the value at 2147483648 keeps long runs of digits from overflowing, and leaves
        // room for INT_MIN, whose magnitude is one more than INT_MAX. The final range tests must
        // come after the sign is applied.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

void SplitString(const std::u16string& text, const std::u16string& delimiter,
                 std::vector<std::u16string>& pieces) {
    if (delimiter.empty()) {
        if (!text.empty()) {
            pieces.push_back(text);
        }
        return;
    }
    size_t start = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text.compare(pos, delimiter.size(), delimiter) == 0) {
            pieces.push_back(text.substr(start, pos - start));
            // Jumping past the whole delimiter means matches never overlap: "aaa" split at "aa"
            // gives "" and "a".
            pos += delimiter.size();
            start = pos;
        } else {
            ++pos;
        }
    }
    if (start < text.size()) {
        pieces.push_back(text.substr(start));
    }
}

std::u16string ToUpper(const std::u16string& text) {
    std::u16string result(text);
    for (char16_t& c : result) {
        if (iswlower_l(static_cast<wint_t>(c), UnicodeLocale())) {
            wint_t mapped = towupper_l(static_cast<wint_t>(c), UnicodeLocale());
            // Each unit is replaced in place, so the length never changes; a mapping that does not
            // fit one unit leaves the character as it was.
            if (mapped <= 0xFFFF) {
                c = static_cast<char16_t>(mapped);
            }
        }
    }
    return result;
}

std::u16string ToLower(const std::u16string& text) {
    std::u16string result(text);
    for (char16_t& c : result) {
        if (iswupper_l(static_cast<wint_t>(c), UnicodeLocale())) {
            wint_t mapped = towlower_l(static_cast<wint_t>(c), UnicodeLocale());
            if (mapped <= 0xFFFF) {
                c = static_cast<char16_t>(mapped);
            }
        }
    }
    return result;
}

std::u16string GetBetween(const std::u16string& text, const std::u16string& open,
                          const std::u16string& close) {
    const size_t begin = text.find(open);
    if (begin == std::u16string::npos) {
        return {};
    }
    const size_t from = begin + open.size();
    // The search starts after the opening text, so both delimiters may be the same: 'a'b with a
    // quote for each gives a.
    const size_t end = text.find(close, from);
    if (end == std::u16string::npos) {
        throw exec_error(GetCommonMessage(104) + u"[" + text + u"]");
    }
    return text.substr(from, end - from);
}

void SplitKeyValue(const std::u16string& line, std::u16string& key, std::u16string& value) {
    key.clear();
    value.clear();
    const size_t n = line.size();
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < n && (line[i] == u' ' || line[i] == u'\t')) {
            ++i;
        }
    };
    skipBlanks();
    while (i < n && line[i] != u'=' && line[i] != u'\t' && line[i] != u' ') {
        key.push_back(line[i++]);
    }
    if (i < n && line[i] == u' ') {
        ++i;
    }
    skipBlanks();
    // The key ends at its first blank, so "my key = 1" stops here at the k, with key "my" and an
    // empty value.
    if (i >= n || line[i] != u'=') {
        return;
    }
    ++i;
    skipBlanks();
    if (i < n && line[i] == u'"') {
        ++i;
    }
    // A quote ends the value even if none opened it. Without quotes, blanks at the end of the line
    // stay in the value.
    while (i < n && line[i] != u'"') {
        value.push_back(line[i++]);
    }
}

std::u16string ReplaceAll(const std::u16string& text, const std::u16string& search,
                          const std::u16string& replacement) {
    std::u16string result(text);
    // An empty search text matches at position 0, so without this test the replacement would be
    // put in front of the text.
    if (search.empty()) {
        return result;
    }
    size_t pos;
    // Starting over lets a replacement form a new match: "//" to "/" turns "a///b" into "a//b" and
    // then "a/b".
    while ((pos = result.find(search)) != std::u16string::npos) {
        result.replace(pos, search.size(), replacement);
        if (replacement.find(search) != std::u16string::npos) {
            break; // would never end; callers never ask for it
        }
    }
    return result;
}

std::vector<unsigned char> HexToBytes(const std::u16string& text) {
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 2 + 1);
    for (size_t i = 0; i < text.size(); i += 2) {
        // A sign is accepted within a pair, and the mask brings the result into byte range: "-1"
        // gives 0xFF. A last lone "f" gives 0x0F.
        bytes.push_back(static_cast<unsigned char>(ParseHex(text.substr(i, 2)) & 0xFF));
    }
    return bytes;
}

std::u16string BytesToHex(int count, const unsigned char* bytes) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string result;
    // A count of zero or less gives an empty text without reading `bytes`.
    for (int i = 0; i < count; ++i) {
        result.push_back(kDigits[bytes[i] >> 4]);
        result.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return result;
}
