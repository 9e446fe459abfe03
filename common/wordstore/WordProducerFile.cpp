// The word store read from a word list file: reading, the file's id, drawing, saving and editing.
#include "common/wordstore/WordProducerFile.h"

#include "common/foundation/CRC.h"
#include "common/foundation/ReplaceFileSafely.h"
#include "common/foundation/ShiftJISTable.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/version/GameFixedValues.h"
#include "platform/LogWriter.h"
#include "platform/Random.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr char kEndOfFile = 0x1A;

// The Shift-JIS bytes of `text`, or the first character the file cannot hold (a character
// outside the BMP, which Shift-JIS never holds, as its whole code point).
bool EncodeLine(const std::u16string& text, const ShiftJISTable* table, std::string& out, char32_t& bad) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const std::uint16_t code = table != nullptr ? table->Encode(unit) : 0;
        if (code == 0 || unit == u'\r' || unit == u'\n' || unit == u'\x1A') {
            bad = unit;
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF) {
                bad = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            }
            return false;
        }
        if (code >= 0x100) {
            out.push_back(static_cast<char>(code >> 8));
        }
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return true;
}

// "U+" and the code point in at least four hexadecimal digits.
std::u16string CharacterName(char32_t character) {
    std::u16string digits = ToUpper(IntToString(static_cast<int>(character), 16));
    if (digits.size() < 4) {
        digits.insert(0, 4 - digits.size(), u'0');
    }
    return u"U+" + digits;
}

// False when a file exists at `path` that the calling thread may not write: a rename would
// replace it all the same wherever its folder may be written. A missing file, or anything a
// rename refuses by itself, is left to the save.
bool MayReplace(const std::u16string& path) {
    const int descriptor = ::open(ToSystemPath(path).c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
    return errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY;
}

} // namespace

std::u16string WordProducerFile::ReadStop::Describe() const {
    switch (reason) {
    case kUndecodable:
        return IntToString(line) +
               u" 行目に Shift-JIS として読めない文字があるため、そこから後のワードを読み込めませんでした。";
    case kMissingReading:
        return IntToString(line) +
               u" 行目のワードに読みがないため、そこから後のワードを読み込めませんでした。";
    case kComplete:
        break;
    }
    return std::u16string();
}

// ---- Format ----

std::string WordProducerFile::ReadBytes(const std::u16string& path) {
    std::ifstream in(ToSystemPath(path), std::ios::binary);
    if (!in) {
        throw file_error(path + u" がありません。");
    }
    try {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad()) {
            return bytes;
        }
    } catch (const std::exception&) {
        // A read error (a folder, a failing disk) ends up here in the standard library.
    }
    throw file_error(path + u" がありません。");
}

std::string WordProducerFile::TextModeBytes(std::string_view bytes) {
    const std::size_t end = std::min(bytes.find(kEndOfFile), bytes.size());
    std::string text;
    text.reserve(end);
    for (std::size_t i = 0; i < end; ++i) {
        if (bytes[i] == '\r' && i + 1 < end && bytes[i + 1] == '\n') {
            continue;
        }
        text.push_back(bytes[i]);
    }
    return text;
}

WordProducerFile::ReadStop WordProducerFile::Parse(std::string_view bytes, std::vector<Part>& parts) {
    const std::string text = TextModeBytes(bytes);
    parts.emplace_back();
    const ShiftJISTable* table = ShiftJISTable::Get();
    if (table == nullptr) {
        return text.empty() ? ReadStop{} : ReadStop{ReadStop::kUndecodable, 1};
    }
    // The lines as getline gives them: split at LF, a last line without LF counts, nothing after
    // a final LF. LF and CR never occur inside a Shift-JIS character, so splitting the bytes
    // before decoding cuts no character. Bytes that do not convert end the lines as the end of
    // the file would: the text before them on their line is a last line without its line end,
    // and when that text is empty there is no such line.
    std::vector<std::u16string> lines;
    int undecodableLine = 0; // the line (from 1) holding bytes that do not convert; 0 when none
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::u16string line;
        const std::size_t decoded =
            table->Decode(reinterpret_cast<const unsigned char*>(text.data() + start), end - start,
                          [&line](char16_t unit) { line.push_back(unit); });
        if (decoded != end - start) {
            undecodableLine = static_cast<int>(lines.size() + 1);
            if (!line.empty()) {
                lines.push_back(std::move(line));
            }
            break;
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }

    // Running out of lines is the end of the file, or the bytes that did not convert.
    const auto outOfLines = [undecodableLine](std::size_t wordLine) {
        return undecodableLine != 0 ? ReadStop{ReadStop::kUndecodable, undecodableLine}
                                    : ReadStop{ReadStop::kMissingReading, static_cast<int>(wordLine)};
    };
    std::size_t at = 0;
    while (at < lines.size()) {
        if (lines[at].empty()) {
            parts.emplace_back();
            ++at;
            continue;
        }
        if (at + 1 >= lines.size()) {
            return outOfLines(at + 1);
        }
        if (lines[at + 1].empty()) {
            return ReadStop{ReadStop::kMissingReading, static_cast<int>(at + 1)};
        }
        parts.back().push_back(std::make_unique<Word>(std::move(lines[at]), std::move(lines[at + 1])));
        at += 2;
    }
    return undecodableLine != 0 ? ReadStop{ReadStop::kUndecodable, undecodableLine} : ReadStop{};
}

std::string WordProducerFile::Format(const std::vector<Part>& parts) {
    const ShiftJISTable* table = ShiftJISTable::Get();
    std::string bytes;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p > 0) {
            bytes += "\r\n";
        }
        for (std::size_t w = 0; w < parts[p].size(); ++w) {
            const Word& word = *parts[p][w];
            for (const std::u16string& text : {word.GetKanji(), word.GetHira()}) {
                char32_t bad = 0;
                if (!EncodeLine(text, table, bytes, bad)) {
                    throw unsavable_text(std::u16string(kSaveFailed) + u"\nPart" + IntToString(int(p + 1)) +
                                             u" の " + IntToString(int(w + 1)) + u" 番目のワード「" + text +
                                             u"」にワードファイルに書けない文字 " + CharacterName(bad) +
                                             u" があります。",
                                         p, w);
                }
                bytes += "\r\n";
            }
        }
    }
    return bytes;
}

// ---- Producer ----

void WordProducerFile::Load() {
    const std::string bytes = ReadBytes(path_);
    std::vector<Part> read;
    const ReadStop stop = Parse(bytes, read);
    std::istringstream text(TextModeBytes(bytes));
    const int crc = GameFixedValues::RemapWordListCrc(CRC().Compute(text));

    for (Part& part : read) {
        parts_.push_back(std::move(part));
    }
    crc_ = crc;
    readStop_ = stop;
    Changed();
    if (stop.reason != ReadStop::kComplete) {
        LOG_LINE(kLogFailure, u"WordProducerFile: " + path_ + u" " + stop.Describe());
    }
}

void WordProducerFile::Clear() {
    parts_.clear();
    Changed();
}

const std::vector<std::vector<std::size_t>>& WordProducerFile::Drawable() {
    if (drawable_.size() != parts_.size()) {
        drawable_.assign(parts_.size(), {});
        for (std::size_t p = 0; p < parts_.size(); ++p) {
            for (std::size_t w = 0; w < parts_[p].size(); ++w) {
                if (MayDraw(*parts_[p][w])) {
                    drawable_[p].push_back(w);
                }
            }
        }
    }
    return drawable_;
}

bool WordProducerFile::CanDraw() {
    const std::vector<std::vector<std::size_t>>& drawable = Drawable();
    return std::any_of(drawable.begin(), drawable.end(),
                       [](const std::vector<std::size_t>& candidates) { return !candidates.empty(); });
}

std::unique_ptr<Word> WordProducerFile::Next() {
    const std::vector<std::vector<std::size_t>>& drawable = Drawable();
    std::u16string kanji;
    std::u16string hira;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
        const std::vector<std::size_t>& candidates = drawable[p];
        if (candidates.empty()) {
            continue;
        }
        const Word& word = *parts_[p][candidates[platform::NextRandomIndex(candidates.size())]];
        kanji += word.GetKanji();
        hira += word.GetHira();
    }
    return std::make_unique<Word>(std::move(kanji), std::move(hira));
}

// ---- Store operations ----

void WordProducerFile::Save() const {
    const std::string bytes = Format(parts_);
    if (!MayReplace(path_) || !ReplaceFileSafely(path_, path_ + u".tmp", bytes)) {
        throw file_error(kSaveFailed);
    }
}

void WordProducerFile::SortParts() {
    for (Part& part : parts_) {
        std::sort(part.begin(), part.end(),
                  [](const std::unique_ptr<Word>& a, const std::unique_ptr<Word>& b) {
                      return a->GetHira() < b->GetHira();
                  });
    }
    Changed();
}

void WordProducerFile::AddPart(std::size_t position) {
    if (position > parts_.size()) {
        throw std::out_of_range("WordProducerFile::AddPart: position beyond the parts");
    }
    parts_.insert(parts_.begin() + static_cast<std::ptrdiff_t>(position), Part());
    Changed();
}

void WordProducerFile::DeletePart(std::size_t part) {
    if (part >= parts_.size()) {
        throw std::out_of_range("WordProducerFile::DeletePart: no such part");
    }
    parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(part));
    Changed();
}

void WordProducerFile::AddWord(const Word& word, std::size_t part) {
    parts_.at(part).push_back(std::make_unique<Word>(word));
    SortParts();
}

void WordProducerFile::DeleteWord(std::size_t part, std::size_t word) {
    Part& words = parts_.at(part);
    if (word >= words.size()) {
        throw std::out_of_range("WordProducerFile::DeleteWord: no such word");
    }
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(word));
    Changed();
}
