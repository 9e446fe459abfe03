// The zlib coder (round trips, zlib's own one-shot output, another zlib implementation, damaged
// streams, failing output) and the byte scrambler.
#include "common/foundation/Crypt.h"
#include "common/foundation/FileCoderCompress.h"
#include "common/foundation/basic_imemorystream.h"
#include "common/foundation/basic_omemorystream.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

// Deterministic bytes: a compressible text part and a noisy part.
std::string Sample(std::size_t size, unsigned int seed = 7) {
    std::string bytes(size, '\0');
    unsigned int x = seed;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] =
            (i / 1000) % 2 == 0 ? static_cast<char>("typing game "[i % 12]) : static_cast<char>(x >> 24);
    }
    return bytes;
}

std::string Encode(FileCoder& coder, const std::string& bytes) {
    std::istringstream in(bytes);
    std::ostringstream out;
    coder.Encode(in, out);
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(in.fail());
    return out.str();
}

std::string Decode(FileCoder& coder, const std::string& bytes) {
    std::istringstream in(bytes);
    std::ostringstream out;
    coder.Decode(in, out);
    EXPECT_TRUE(in.eof());
    return out.str();
}

std::u16string DecodeError(const std::string& bytes) {
    FileCoderCompress coder;
    std::istringstream in(bytes);
    std::ostringstream out;
    try {
        coder.Decode(in, out);
    } catch (const FileCoder::exec_error& e) {
        return e.what();
    }
    return u"(no error)";
}

TEST(FileCoderCompress, RoundTripsAndMatchesZlibsOneShotOutput) {
    for (std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 8192u, 65536u, 65537u, 400000u}) {
        const std::string data = Sample(size);
        FileCoderCompress coder;
        const std::string packed = Encode(coder, data);
        if (size == 0) {
            EXPECT_EQ(packed, ""); // no header for an empty input
        } else {
            // The same bytes as zlib's compress() at the default level: one zlib stream, no framing.
            uLongf length = compressBound(static_cast<uLong>(size));
            std::string expected(length, '\0');
            ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(expected.data()), &length,
                                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(size),
                                Z_DEFAULT_COMPRESSION),
                      Z_OK);
            expected.resize(length);
            EXPECT_EQ(packed, expected) << size;
        }
        EXPECT_EQ(Decode(coder, packed), data) << size;
    }
}

TEST(FileCoderCompress, WorksBetweenMemoryStreams) {
    const std::string data = Sample(100000, 3);
    imemorystream in(data.data(), data.size());
    omemorystream packed;
    FileCoderCompress().Encode(in, packed);
    const char* bytes = nullptr;
    std::size_t length = 0;
    packed.rdbuf()->getbuf(bytes, length);
    imemorystream again(bytes, length);
    omemorystream out;
    FileCoderCompress().Decode(again, out);
    out.rdbuf()->getbuf(bytes, length);
    EXPECT_EQ(std::string(bytes, length), data);
}

// A zlib stream built bit by bit: one fixed-Huffman block (a literal and two 258-byte copies),
// 101 empty stored blocks and a stored block of 65019 bytes, so that the first 65536 input bytes
// give exactly 65536 output bytes. The decoder's output buffer is then full at the very moment its
// input block runs out, and zlib answers the next call with Z_BUF_ERROR, meaning only "more input
// needed".
class BitWriter {
public:
    void Bits(unsigned int value, int count) {
        for (int i = 0; i < count; ++i) {
            Bit((value >> i) & 1);
        }
    }
    void Huffman(unsigned int code, int count) {
        for (int i = count - 1; i >= 0; --i) {
            Bit((code >> i) & 1);
        }
    }
    void Align() {
        while (used_ != 0) {
            Bit(0);
        }
    }
    void Byte(unsigned char b) {
        Align();
        bytes_.push_back(static_cast<char>(b));
    }
    void Stored(bool last, const std::string& data) {
        Bits(last ? 1 : 0, 1);
        Bits(0, 2);
        Align();
        const unsigned int length = static_cast<unsigned int>(data.size());
        Byte(length & 0xFF);
        Byte(length >> 8);
        Byte(~length & 0xFF);
        Byte((~length >> 8) & 0xFF);
        bytes_ += data;
    }
    std::string& Bytes() { return bytes_; }

private:
    void Bit(unsigned int bit) {
        if (used_ == 0) {
            bytes_.push_back('\0');
        }
        bytes_.back() = static_cast<char>(static_cast<unsigned char>(bytes_.back()) | (bit << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string bytes_;
    int used_ = 0;
};

TEST(FileCoderCompress, NoProgressAtABlockEndIsNotAnError) {
    const std::string tail = Sample(65019, 11);
    BitWriter w;
    w.Byte(0x78);
    w.Byte(0x01);
    w.Bits(0, 1); // not the last block
    w.Bits(1, 2); // fixed Huffman codes
    w.Huffman(0x30 + 'a', 8);
    for (int i = 0; i < 2; ++i) {
        w.Huffman(0xC5, 8); // length 258
        w.Huffman(0, 5);    // distance 1
    }
    w.Huffman(0, 7); // end of block
    for (int i = 0; i < 101; ++i) {
        w.Stored(false, "");
    }
    w.Stored(false, tail);
    ASSERT_EQ(w.Bytes().size(), 65536u);
    w.Stored(true, "");
    const std::string data = std::string(517, 'a') + tail;
    const uLong check =
        adler32(1, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8) {
        w.Bytes().push_back(static_cast<char>((check >> shift) & 0xFF));
    }
    // zlib itself reads the stream as that data.
    uLongf length = static_cast<uLongf>(data.size());
    std::string reference(length, '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(reference.data()), &length,
                         reinterpret_cast<const Bytef*>(w.Bytes().data()),
                         static_cast<uLong>(w.Bytes().size())),
              Z_OK);
    ASSERT_EQ(reference, data);

    FileCoderCompress coder;
    EXPECT_EQ(Decode(coder, w.Bytes()), data);
}

TEST(FileCoderCompress, DamagedStreamsFail) {
    const std::string data = Sample(200000, 5);
    FileCoderCompress coder;
    const std::string packed = Encode(coder, data);

    EXPECT_EQ(DecodeError("not a zlib stream"), u"incorrect header check");
    EXPECT_EQ(Decode(coder, ""), ""); // an empty input is an empty file, not a damaged one

    // Changed bytes: the header, the deflate data, the checksum.
    struct {
        std::size_t position;
        std::u16string message;
    } const changes[] = {
        {0, u"incorrect header check"},
        {packed.size() - 1, u"incorrect data check"},
        {packed.size() - 4, u"incorrect data check"},
    };
    for (const auto& c : changes) {
        std::string broken = packed;
        broken[c.position] = static_cast<char>(broken[c.position] ^ 0x40);
        EXPECT_EQ(DecodeError(broken), c.message) << c.position;
    }
    for (std::size_t position = 2; position < packed.size(); position += packed.size() / 37) {
        std::string broken = packed;
        broken[position] = static_cast<char>(broken[position] ^ 0x5A);
        EXPECT_NE(DecodeError(broken), u"(no error)") << position;
    }

    // Bytes after the end of the stream are read and ignored.
    std::istringstream in(packed + "trailing bytes");
    std::ostringstream out;
    coder.Decode(in, out);
    EXPECT_EQ(out.str(), data);
    EXPECT_TRUE(in.eof());
}

// A stream cut short is no failure of the decoder: it writes what the bytes it got inflate to and
// returns normally; once only the checksum (or a part of it) is missing, that is every byte.
TEST(FileCoderCompress, ACutStreamGivesWhatItHolds) {
    const std::string data = Sample(200000, 5);
    FileCoderCompress coder;
    const std::string packed = Encode(coder, data);
    const std::string small = Encode(coder, "abc");
    const struct {
        const std::string& whole;
        std::string original;
        std::size_t cut;
        bool complete; // all the data comes out
    } cases[] = {
        {packed, data, 1, false},
        {packed, data, 2, false},
        {packed, data, 100, false},
        {packed, data, packed.size() / 2, false},
        {packed, data, packed.size() - 4, true}, // the checksum missing
        {packed, data, packed.size() - 1, true}, // its last byte missing
        {small, "abc", 1, false},
        {small, "abc", 2, false},
        {small, "abc", small.size() - 4, true},
        {small, "abc", small.size() - 1, true},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.whole.substr(0, c.cut));
        std::ostringstream out;
        EXPECT_NO_THROW(coder.Decode(in, out)) << c.cut;
        EXPECT_TRUE(in.eof()) << c.cut;
        const std::string written = out.str();
        EXPECT_EQ(written, c.original.substr(0, written.size())) << c.cut;
        if (c.complete) {
            EXPECT_EQ(written, c.original) << c.cut;
        } else {
            EXPECT_LT(written.size(), c.original.size()) << c.cut;
        }
    }
}

// An output stream that refuses every byte after the first `limit`.
class LimitedBuffer : public std::streambuf {
public:
    explicit LimitedBuffer(std::size_t limit) : limit_(limit) {}
    std::string written;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        if (written.size() >= limit_) {
            return traits_type::eof();
        }
        written.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::size_t limit_;
};

TEST(FileCoders, FailingOutputIsReported) {
    const std::string data = Sample(300000, 9);
    FileCoderCompress compress;
    const std::string packed = Encode(compress, data);
    struct {
        const char* name;
        std::string input;
        std::function<void(std::istream&, std::ostream&)> code;
    } const cases[] = {
        {"encode", data, [](std::istream& in, std::ostream& out) { FileCoderCompress().Encode(in, out); }},
        {"decode", packed, [](std::istream& in, std::ostream& out) { FileCoderCompress().Decode(in, out); }},
        {"crypt", data, [](std::istream& in, std::ostream& out) { Crypt(1).Encode(in, out); }},
    };
    for (const auto& c : cases) {
        for (std::size_t limit : {std::size_t(0), std::size_t(10000)}) {
            LimitedBuffer buffer(limit);
            std::ostream out(&buffer);
            std::istringstream in(c.input);
            try {
                c.code(in, out);
                ADD_FAILURE() << c.name << " " << limit << ": no error";
            } catch (const FileCoder::exec_error& e) {
                EXPECT_EQ(std::u16string(e.what()), u"file error") << c.name;
            }
            EXPECT_EQ(buffer.written.size(), limit) << c.name;
        }
    }
}

// Streams written by Python's zlib module are read by ours and the other way round.
TEST(FileCoderCompress, InteroperatesWithPythonZlib) {
    TempDir dir;
    const std::string data = Sample(250000, 13);
    TempDir::WriteFile(dir / "data", data);
    FileCoderCompress coder;
    TempDir::WriteFile(dir / "ours.z", Encode(coder, data));

    const std::string script =
        "import sys, zlib\n"
        "d = sys.argv[1]\n"
        "raw = open(d + '/data', 'rb').read()\n"
        "open(d + '/ours.out', 'wb').write(zlib.decompress(open(d + '/ours.z', 'rb').read()))\n"
        "open(d + '/python9.z', 'wb').write(zlib.compress(raw, 9))\n"
        "open(d + '/python1.z', 'wb').write(zlib.compress(raw, 1))\n"
        "c = zlib.compressobj(6, zlib.DEFLATED, 15)\n"
        "open(d + '/pieces.z', 'wb').write(b''.join(c.compress(raw[i:i + 777]) + c.flush(zlib.Z_SYNC_FLUSH)\n"
        "    for i in range(0, len(raw), 777)) + c.flush())\n";
    TempDir::WriteFile(dir / "interop.py", script);
    const std::string command = "python3 '" + (dir / "interop.py") + "' '" + dir.Path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    EXPECT_EQ(TempDir::ReadFile(dir / "ours.out"), data);
    for (const char* name : {"python9.z", "python1.z", "pieces.z"}) {
        const std::string packed = TempDir::ReadFile(dir / name);
        ASSERT_FALSE(packed.empty()) << name;
        EXPECT_EQ(Decode(coder, packed), data) << name;
    }
}

TEST(Crypt, KeystreamOfTheStandardGenerator) {
    // From state 1 the keystream is the low byte of the C standard's example rand():
    // 16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419.
    Crypt fromOne(1);
    EXPECT_EQ(Encode(fromOne, std::string(8, '\0')), "\xC6\x7E\x81\x6B\x4B\xFB\xE2\xFB");
    Crypt seeded(0x1234);
    EXPECT_EQ(Encode(seeded, "Quellan"), "\x9A\xCB\xB6\xCA\xED\x71\x36");
}

TEST(Crypt, SymmetricContinuingAndDataIndependent) {
    const std::string data = Sample(10000, 21);
    for (std::uint32_t seed : {0u, 1u, 0xBEEFu, 0xFFFFFFFFu}) {
        Crypt a(seed);
        const std::string coded = Encode(a, data);
        ASSERT_EQ(coded.size(), data.size());
        EXPECT_NE(coded, data);
        Crypt b(seed);
        EXPECT_EQ(Decode(b, coded), data);

        // Two calls continue the keystream; an empty call leaves it alone.
        Crypt c(seed);
        const std::string first = Encode(c, data.substr(0, 4000));
        EXPECT_EQ(Encode(c, ""), "");
        const std::string second = Encode(c, data.substr(4000));
        EXPECT_EQ(first + second, coded);

        // Flipping one input byte flips the same bits of the same output byte only.
        std::string flipped = data;
        flipped[1234] = static_cast<char>(flipped[1234] ^ 0x21);
        Crypt d(seed);
        std::string expected = coded;
        expected[1234] = static_cast<char>(expected[1234] ^ 0x21);
        EXPECT_EQ(Encode(d, flipped), expected);
    }
}

} // namespace
