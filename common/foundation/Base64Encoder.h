// Base64 (RFC 4648 alphabet, "=" padding) of wide characters taken by their low 8 bits, in lines
// of 72 characters.
#pragma once

#include <cstdint>

// Made fresh for each use. Input may come in pieces: an incomplete group of up to 2 characters
// waits for the next Encode, until a Flush writes it with padding. A CR LF follows every 72 output
// characters (also when the input ends exactly there); Flush writes no line break.
//
//   std::u16string out;
//   Base64Encoder<std::u16string::const_iterator, std::back_insert_iterator<std::u16string>> encoder;
//   encoder.Encode(text.begin(), text.end(), std::back_inserter(out), true);
template <class InputIterator, class OutputIterator> class Base64Encoder {
public:
    Base64Encoder() = default;
    virtual ~Base64Encoder() = default;

    // Encodes [first, last) onto `out`; with `flush`, ends with Flush. Returns `out`.
    virtual OutputIterator Encode(InputIterator first, InputIterator last, OutputIterator out, bool flush) {
        for (;;) {
            while (column_ < kLineLength) {
                while (pending_ < 3) {
                    if (first == last) {
                        return flush ? Flush(out) : out;
                    }
                    group_[pending_++] = static_cast<uint8_t>(*first & 0xFF);
                    ++first;
                }
                out = Write(out, 3);
                pending_ = 0;
                column_ += 4;
            }
            *out++ = u'\r';
            *out++ = u'\n';
            column_ = 0;
        }
    }

    // Writes a waiting incomplete group with padding; column and pending go back to 0.
    virtual OutputIterator Flush(OutputIterator out) {
        if (pending_ > 0) {
            for (int i = pending_; i < 3; ++i) {
                group_[i] = 0;
            }
            out = Write(out, pending_);
        }
        column_ = 0;
        pending_ = 0;
        return out;
    }

private:
    static constexpr int kLineLength = 72;

    // The four characters of the group, of which `count` (1 to 3) input characters are real.
    OutputIterator Write(OutputIterator out, int count) {
        static constexpr char16_t kAlphabet[] =
            u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const uint8_t c0 = group_[0], c1 = group_[1], c2 = group_[2];
        *out++ = kAlphabet[c0 >> 2];
        *out++ = kAlphabet[((c0 & 3) << 4) | (c1 >> 4)];
        *out++ = count > 1 ? kAlphabet[((c1 & 15) << 2) | (c2 >> 6)] : u'=';
        *out++ = count > 2 ? kAlphabet[c2 & 63] : u'=';
        return out;
    }

    int column_ = 0;
    int pending_ = 0;
    uint8_t group_[3] = {0, 0, 0};
};
