// Shift-JIS conversion through iconv and the default word list's rules.
#include "tests/assets/WordListCheck.h"

#include <iconv.h>

#include <set>
#include <stdexcept>

namespace {

const std::u16string kTypable = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
                                u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ"
                                u"ぁぃぅぇぉっゃゅょゔー";

// The play screen shows the display text in a 22-pixel font across 640 pixels: 29 full-width
// characters, 58 half-width ones. Keep a little margin.
constexpr std::size_t kMaxDisplayCells = 56;

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::size_t Cells(const std::u16string& text) {
    std::size_t cells = 0;
    for (char16_t c : text) {
        cells += (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2;
    }
    return cells;
}

// Converts all of bytes from one code to another; throws std::runtime_error naming the offset of the
// first sequence that does not convert (an incomplete one at the end included).
std::string Convert(const char* to, const char* from, const std::string& bytes, const char* what) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    }
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        throw std::runtime_error(std::string(what) + " at byte " + std::to_string(bytes.size() - inLeft));
    }
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

std::u16string DecodeShiftJis(const std::string& bytes) {
    const std::string out = Convert("UTF-16LE", "CP932", bytes, "not Shift-JIS");
    std::u16string text;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(out[i]) |
                                             static_cast<unsigned char>(out[i + 1]) << 8));
    }
    return text;
}

std::string EncodeShiftJis(const std::u16string& text) {
    std::string utf16;
    for (char16_t c : text) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    return Convert("CP932", "UTF-16LE", utf16, "not representable in Shift-JIS");
}

bool IsTypableKana(char16_t c) {
    return kTypable.find(c) != std::u16string::npos;
}

std::vector<std::pair<std::u16string, std::u16string>> ReadWordPairs(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    std::vector<std::pair<std::u16string, std::u16string>> words;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        words.emplace_back(lines[i], lines[i + 1]);
    }
    return words;
}

std::vector<std::string> WordListProblems(const std::string& bytes, std::size_t maxReading) {
    std::vector<std::string> problems;
    std::u16string text;
    try {
        text = DecodeShiftJis(bytes);
    } catch (const std::runtime_error& e) {
        problems.push_back(e.what());
        return problems;
    }
    if (text.empty()) {
        problems.push_back("empty list");
        return problems;
    }
    // Split into lines, insisting on CR LF everywhere, the last line included.
    std::vector<std::u16string> lines;
    std::u16string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            lines.push_back(line);
            line.clear();
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            problems.push_back("line " + std::to_string(lines.size() + 1) + ": line end other than CR LF");
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) {
        problems.push_back("last line has no line end");
        lines.push_back(line);
    }
    if (lines.size() % 2 != 0) {
        problems.push_back("odd number of lines: a display text without its reading");
    }
    std::set<std::u16string> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1) + " (" + ToUtf8(lines[i]) + "): ";
        if (lines[i].empty()) {
            problems.push_back(where + "empty line: the list would split into groups");
            continue;
        }
        if (i % 2 == 0) {
            if (lines[i].front() == u' ' || lines[i].back() == u' ' || lines[i].front() == u'\u3000' ||
                lines[i].back() == u'\u3000') {
                problems.push_back(where + "blank at an end of the display text");
            }
            if (Cells(lines[i]) > kMaxDisplayCells) {
                problems.push_back(where + "display text wider than the screen");
            }
            if (!seen.insert(lines[i]).second) {
                problems.push_back(where + "repeated display text");
            }
        } else {
            if (lines[i].size() > maxReading) {
                problems.push_back(where + "reading too long");
            }
            for (char16_t c : lines[i]) {
                if (!IsTypableKana(c)) {
                    problems.push_back(where + "'" + ToUtf8(std::u16string(1, c)) + "' cannot be typed");
                    break;
                }
            }
        }
    }
    return problems;
}
