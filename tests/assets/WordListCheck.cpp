// Shift-JIS conversion through the foundation's text codes, and the default word list's rules.
#include "tests/assets/WordListCheck.h"

#include <set>
#include <stdexcept>

#include "common/foundation/KanjiConvert.h"
#include "platform/myexception.h"

namespace {

// Searched one character at a time by IsTypableKana, so the order does not matter. Whatever is
// absent, such as kanji, katakana, digits and spaces, makes a reading fail.
const std::u16string kTypable =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ"
    u"ぁぃぅぇぉっゃゅょゔー";

// The play screen shows the display text in a 22-pixel font across 640 pixels: 29 full-width
// characters, 58 half-width ones. Keep a little margin.
constexpr std::size_t kMaxDisplayCells = 56;

// Used to quote list text in messages. Each UTF-16 unit is encoded by itself in one to three
// bytes, for example U+3042 as E3 81 82; surrogate pairs are not joined.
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

// Width in half-width cells: ASCII and the half-width forms U+FF61 to U+FF9F take one, everything
// else two. Three Latin letters and one kanji make 5, and 28 full-width characters reach the limit
// of 56.
std::size_t Cells(const std::u16string& text) {
    std::size_t cells = 0;
    for (char16_t c : text) {
        cells += (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2;
    }
    return cells;
}

} // namespace

// The foundation's exception is turned into std::runtime_error, the type that WordListProblems
// catches and reports.
std::u16string DecodeShiftJis(const std::string& bytes) {
    try {
        return ToWide(bytes, true);
    } catch (const myexception&) {
        throw std::runtime_error("not Shift-JIS");
    }
}

std::string EncodeShiftJis(const std::u16string& text) {
    try {
        return ToNarrow(text, true);
    } catch (const myexception&) {
        throw std::runtime_error("not representable in Shift-JIS");
    }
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

// An empty result means that the list keeps all the rules. Only undecodable or empty input returns
// early; otherwise the checks carry on, so one run reports problems from the whole list.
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
            // Steps over the LF of the pair, which would otherwise be reported as a stray line
            // end.
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            // The line is still closed here, so line numbers and the alternation of display text
            // and reading carry on.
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
            // Skips the checks below, since front() and back() need a character. The empty line
            // keeps its index and so still counts in the alternation.
            continue;
        }
        // Indexes start at 0, so even ones are display texts and odd ones readings.
        if (i % 2 == 0) {
            if (lines[i].front() == u' ' || lines[i].back() == u' ' || lines[i].front() == u'\u3000' ||
                lines[i].back() == u'\u3000') {
                problems.push_back(where + "blank at an end of the display text");
            }
            if (Cells(lines[i]) > kMaxDisplayCells) {
                problems.push_back(where + "display text wider than the screen");
            }
            // insert reports false when the text is already in the set. Readings are not compared,
            // so two words may share one.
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
                    // One message per reading is enough, however many of its characters cannot be
                    // typed.
                    break;
                }
            }
        }
    }
    return problems;
}
