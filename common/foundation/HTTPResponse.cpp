// What the bytes of an HTTP response hold: its status lines, headers and body, read without I/O.
#include "common/foundation/HTTPResponse.h"

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/StringHelper.h"
#include "platform/myexception.h"

namespace {

// One Shift-JIS character of `bytes`, or an empty text when they are not one.
std::u16string OneCharacter(const std::string& bytes) {
    try {
        std::u16string text = ToWide(bytes, true);
        return text.size() == 1 ? text : std::u16string();
    } catch (const myexception&) {
        return std::u16string();
    }
}

// Response text as Shift-JIS. Where the bytes are not valid Shift-JIS, each character that is
// valid is kept and each byte that is not becomes U+FFFD.
std::u16string DecodeText(const std::string& bytes) {
    try {
        return ToWide(bytes, true);
    } catch (const myexception&) {
    }
    std::u16string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto value = static_cast<unsigned char>(bytes[i]);
        if (value < 0x80) {
            text += static_cast<char16_t>(value);
            continue;
        }
        if (i + 1 < bytes.size()) {
            if (const std::u16string pair = OneCharacter(bytes.substr(i, 2)); !pair.empty()) {
                text += pair;
                ++i;
                continue;
            }
        }
        const std::u16string one = OneCharacter(bytes.substr(i, 1));
        text += one.empty() ? u"\uFFFD" : one;
    }
    return text;
}

// Reads heads from a position in the bytes; each step returns false where the bytes end early.
class HeadReader final {
public:
    explicit HeadReader(std::string_view bytes) : bytes_(bytes) {}

    size_t Position() const { return position_; }

    // The status line: the version up to the first blank, the code up to the next blank on the
    // line (or to its end), the rest of the line as the reason phrase.
    bool StatusLine(HTTPResponse::Head& head) {
        const size_t lineEnd = bytes_.find("\r\n", position_);
        const size_t blank = bytes_.find(' ', position_);
        if (lineEnd == std::string_view::npos || blank == std::string_view::npos || blank > lineEnd) {
            return false;
        }
        head.version = DecodeText(Take(blank));
        ++position_;
        const size_t codeEnd = bytes_.find(' ', position_);
        if (codeEnd != std::string_view::npos && codeEnd < lineEnd) {
            head.code = DecodeText(Take(codeEnd));
            ++position_;
            head.statusText = DecodeText(Take(lineEnd));
        } else {
            head.code = DecodeText(Take(lineEnd));
        }
        position_ += 2;
        head.statusCode = StringToInt(head.code);
        return true;
    }

    // Headers up to and including the empty line that ends them.
    bool Headers(HTTPResponse::Head& head) {
        for (;;) {
            if (At(0) < 0 || At(1) < 0) {
                return false;
            }
            if (AtLineEnd(0)) {
                position_ += 2;
                head.ended = true;
                return true;
            }
            std::string name;
            if (!TakeUntil(":", name)) {
                return false;
            }
            ++position_;
            // Blanks and tabs before the value; the value may start on a folded line.
            for (;;) {
                if (AtBlank(0)) {
                    ++position_;
                } else if (AtLineEnd(0) && AtBlank(2)) {
                    position_ += 2;
                } else {
                    break;
                }
            }
            std::string value;
            if (!TakeUntil("\r\n", value)) {
                return false;
            }
            position_ += 2;
            // Folded continuation lines join the value with one blank.
            while (AtBlank(0)) {
                while (AtBlank(0)) {
                    ++position_;
                }
                std::string more;
                if (!TakeUntil("\r\n", more)) {
                    return false;
                }
                position_ += 2;
                if (!more.empty()) {
                    value += value.empty() ? more : " " + more;
                }
            }
            head.headers.emplace_back(DecodeText(name), DecodeText(value));
        }
    }

private:
    // The byte at position + offset, or -1 past the end.
    int At(size_t offset) const {
        const size_t at = position_ + offset;
        return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : -1;
    }
    bool AtBlank(size_t offset) const { return At(offset) == ' ' || At(offset) == '\t'; }
    bool AtLineEnd(size_t offset) const { return At(offset) == '\r' && At(offset + 1) == '\n'; }

    // The bytes from the position up to `end`, moving the position there.
    std::string Take(size_t end) {
        std::string taken(bytes_.substr(position_, end - position_));
        position_ = end;
        return taken;
    }
    // The bytes up to the next `stop` (the position moves to it); false when there is none.
    bool TakeUntil(std::string_view stop, std::string& taken) {
        const size_t found = bytes_.find(stop, position_);
        if (found == std::string_view::npos) {
            return false;
        }
        taken = Take(found);
        return true;
    }

    std::string_view bytes_;
    size_t position_ = 0;
};

} // namespace

HTTPResponse HTTPResponse::Parse(std::string_view bytes) {
    HTTPResponse response;
    HeadReader reader(bytes);
    for (;;) {
        Head head;
        if (!reader.StatusLine(head)) {
            return response;
        }
        const bool ended = reader.Headers(head);
        response.heads.push_back(std::move(head));
        if (!ended) {
            return response;
        }
        // Each response stands alone: after a "100" the real one follows.
        if (response.heads.back().statusCode != 100) {
            response.body = std::string(bytes.substr(reader.Position()));
            response.complete = true;
            return response;
        }
    }
}
