// Making text-code readers by name or by looking at the bytes.
#include "common/foundation/KanjiReaderFactory.h"

#include "common/foundation/KanjiReaderEUC.h"
#include "common/foundation/KanjiReaderJIS.h"
#include "common/foundation/KanjiReaderSJIS.h"
#include "common/foundation/KanjiReaderUnicode.h"
#include "common/foundation/basic_imemorystream.h"

// Chooses a reader from an exact code name or from the bytes themselves. For detection, DetectCode
// pulls bytes through a ByteSource until one of them, or a pair, settles the code, and Detect maps
// the verdict to a reader, with Shift-JIS as the fallback. Bytes read on the way are not put back,
// so a caller that wants the text from its start must reposition the stream.
std::unique_ptr<KanjiReader> KanjiReaderFactory::Create(const std::u16string& name,
                                                        const std::string& lineEnd) {
    if (name == u"SJIS") {
        return std::make_unique<KanjiReaderSJIS>(lineEnd);
    }
    if (name == u"JIS") {
        return std::make_unique<KanjiReaderJIS>(lineEnd);
    }
    if (name == u"EUC") {
        return std::make_unique<KanjiReaderEUC>(lineEnd);
    }
    if (name == u"Unicode") {
        return std::make_unique<KanjiReaderUnicode>(lineEnd, ByteOrder::BigEndian);
    }
    // An unknown name throws instead of giving null; ConvertKanji dereferences the result
    // unchecked.
    throw cant_convert();
}

namespace {

// EUCOrSJIS is provisional: scanning goes on after it, and it counts as Shift-JIS if the input
// ends first.
enum class Verdict { Undecided, JIS, JISOld, SJIS, EUC, EUCOrSJIS, UTF16BE, UTF16LE };

// Reads bytes one at a time and counts them; the end of input (or a failing stream) reads as -1.
class ByteSource {
public:
    explicit ByteSource(std::istream& input) : input_(input) {}

    // Looks without consuming, so a leading 0xFF or 0xFE stays in the stream and out of the count.
    int Peek() {
        if (!input_.good() || input_.rdbuf() == nullptr) {
            return -1;
        }
        const auto c = input_.rdbuf()->sgetc();
        return std::istream::traits_type::eq_int_type(c, std::istream::traits_type::eof())
                   ? -1
                   : static_cast<unsigned char>(c);
    }
    int Read() {
        if (!readable_) {
            return -1;
        }
        const int c = input_.get();
        if (c == std::istream::traits_type::eof()) {
            // The end is remembered, so later reads keep giving -1, which matches none of the
            // ranges tested below.
            readable_ = false;
            return -1;
        }
        ++count_;
        return static_cast<unsigned char>(c);
    }
    bool Readable() const { return readable_ && input_.good(); }
    long Count() const { return count_; }

private:
    std::istream& input_;
    bool readable_ = true;
    long count_ = 0;
};

bool In(int c, int low, int high) {
    return c >= low && c <= high;
}

Verdict DetectCode(std::istream& input) {
    ByteSource source(input);
    const int first = source.Peek();
    if (first == 0xFF) {
        return Verdict::UTF16LE;
    }
    if (first == 0xFE) {
        return Verdict::UTF16BE;
    }
    Verdict verdict = Verdict::Undecided;
    // Reading goes on only while nothing is decided, or while the text could still be either EUC
    // or Shift-JIS.
    while ((verdict == Verdict::Undecided || verdict == Verdict::EUCOrSJIS) && source.Readable()) {
        const int c = source.Read();
        if (c < 0) {
            break;
        }
        if (c == 0x00) {
            // An odd count puts the NUL in the high half of a big-endian pair: "A" is 00 41 there
            // (count 1) and 41 00 in little-endian (count 2).
            return source.Count() % 2 == 1 ? Verdict::UTF16BE : Verdict::UTF16LE;
        }
        if (c == 0x1B) {
            // Only ESC $ B and ESC $ @ decide for JIS; other sequences leave the verdict as it
            // was.
            if (source.Read() == '$') {
                const int d = source.Read();
                if (d == 'B') {
                    verdict = Verdict::JIS;
                } else if (d == '@') {
                    verdict = Verdict::JISOld;
                }
            }
        } else if (In(c, 0x81, 0x8D) || In(c, 0x8F, 0x9F)) {
            verdict = Verdict::SJIS;
        } else if (c == 0x8E) {
            // 0x8E is a Shift-JIS lead byte and also the EUC prefix of a half-width katakana. A
            // second byte 0xA1 to 0xDF fits both, so it leaves the question open.
            const int e = source.Read();
            if (In(e, 0x40, 0x7E) || In(e, 0x80, 0xA0) || In(e, 0xE0, 0xFC)) {
                verdict = Verdict::SJIS;
            } else if (In(e, 0xA1, 0xDF)) {
                verdict = Verdict::EUCOrSJIS;
            }
        } else if (In(c, 0xA1, 0xDF)) {
            // Here the first byte is either a half-width katakana in Shift-JIS or the lead of an
            // EUC pair. A second byte up to 0x9F cannot complete the EUC pair.
            int e = source.Read();
            if (In(e, 0xF0, 0xFE)) {
                verdict = Verdict::EUC;
            } else if (In(e, 0xA1, 0xDF)) {
                verdict = Verdict::EUCOrSJIS;
            } else if (In(e, 0x00, 0x9F)) {
                verdict = Verdict::SJIS;
            } else if (In(e, 0xE0, 0xEF)) {
                verdict = Verdict::EUCOrSJIS;
                // Walks on byte by byte until one fits a single code; a byte below 0x40 or the end
                // (-1) stops it undecided. B1 E0 41 FE passes over E0 and 41, then FE gives EUC,
                // as Shift-JIS trails end at 0xFC.
                while (e >= 0x40 && source.Readable() && verdict == Verdict::EUCOrSJIS) {
                    if (In(e, 0x81, 0x8D) || In(e, 0x8F, 0x9F)) {
                        verdict = Verdict::SJIS;
                    } else if (e == 0xFD || e == 0xFE) {
                        verdict = Verdict::EUC;
                    }
                    e = source.Read();
                }
            }
        } else if (In(c, 0xF0, 0xFE)) {
            verdict = Verdict::EUC;
        } else if (In(c, 0xE0, 0xEF)) {
            // These are lead bytes in both codes, so the second byte decides: up to 0xA0 only
            // Shift-JIS fits, 0xFD and 0xFE only EUC.
            const int e = source.Read();
            if (In(e, 0x40, 0x7E) || In(e, 0x80, 0xA0)) {
                verdict = Verdict::SJIS;
            } else if (In(e, 0xFD, 0xFE)) {
                verdict = Verdict::EUC;
            } else if (In(e, 0xA1, 0xFC)) {
                verdict = Verdict::EUCOrSJIS;
            }
        }
    }
    return verdict;
}

} // namespace

std::unique_ptr<KanjiReader> KanjiReaderFactory::Detect(std::istream& input, const std::string& lineEnd) {
    switch (DetectCode(input)) {
    case Verdict::JIS:
    case Verdict::JISOld:
        return std::make_unique<KanjiReaderJIS>(lineEnd);
    case Verdict::EUC:
        return std::make_unique<KanjiReaderEUC>(lineEnd);
    case Verdict::UTF16BE:
        return std::make_unique<KanjiReaderUnicode>(lineEnd, ByteOrder::BigEndian);
    case Verdict::UTF16LE:
        return std::make_unique<KanjiReaderUnicode>(lineEnd, ByteOrder::LittleEndian);
    // Plain ASCII ends as Undecided and shares the Shift-JIS reader with the ambiguous case.
    case Verdict::Undecided:
    case Verdict::SJIS:
    case Verdict::EUCOrSJIS:
        break;
    }
    return std::make_unique<KanjiReaderSJIS>(lineEnd);
}

std::unique_ptr<KanjiReader> KanjiReaderFactory::Detect(const std::string& bytes) {
    // Only the bytes before the first NUL are examined, so the NUL test in DetectCode does not
    // come into play here; UTF-16 is recognised by a first byte 0xFF or 0xFE alone.
    const std::size_t length = bytes.find('\0');
    imemorystream input(bytes.data(), length == std::string::npos ? bytes.size() : length);
    return Detect(input, std::string());
}
