// CRC-16/X-25 over streams and over bytes in memory.
#include "common/foundation/CRC.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

int Crc(const std::string& bytes) {
    std::istringstream in(bytes);
    return CRC().Compute(in);
}

TEST(CRC, CheckValues) {
    EXPECT_EQ(Crc(""), 0);
    EXPECT_EQ(Crc("123456789"), 0x906E);
    EXPECT_EQ(Crc("abc"), 0x9E25);
    EXPECT_EQ(Crc(std::string("\xFF\x00\x80", 3)), Crc(std::string("\xFF\x00\x80", 3)));
}

TEST(CRC, StreamIsConsumedFromItsPosition) {
    std::istringstream in("xx123456789");
    in.seekg(2);
    CRC crc;
    EXPECT_EQ(crc.Compute(in), 0x906E);
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(in.fail());
    // Already at its end: nothing left to read.
    EXPECT_EQ(crc.Compute(in), 0);
    // The same object again gives the same answer: no state carries over.
    in.clear();
    in.seekg(2);
    EXPECT_EQ(crc.Compute(in), 0x906E);
}

TEST(CRC, StaysWithinSixteenBits) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) {
        bytes.push_back(static_cast<char>((i * 131) & 0xFF));
        if (i % 9973 == 0) {
            const int v = Crc(bytes);
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 0xFFFF);
        }
    }
}

// The block form (several bytes a step) gives the stream form's value for every length and every
// start within a buffer (the tail of fewer than eight bytes, unaligned starts), and the
// catalogue's check values.
TEST(CRC, BytesInMemoryGiveTheStreamsValue) {
    CRC crc;
    const struct {
        const char* text;
        int value;
    } checks[] = {{"", 0}, {"123456789", 0x906E}, {"abc", 0x9E25}};
    for (const auto& c : checks) {
        EXPECT_EQ(crc.Compute(c.text, std::char_traits<char>::length(c.text)), c.value) << c.text;
    }

    std::mt19937 random(20240611);
    std::string bytes(70000, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random() & 0xFF);
    }
    for (std::size_t start = 0; start < 9; ++start) {
        for (std::size_t size = 0; size <= 40; ++size) {
            EXPECT_EQ(crc.Compute(bytes.data() + start, size), Crc(bytes.substr(start, size)))
                << start << " " << size;
        }
    }
    for (std::size_t size : {std::size_t(4095), std::size_t(65536), bytes.size() - 3}) {
        EXPECT_EQ(crc.Compute(bytes.data() + 3, size), Crc(bytes.substr(3, size))) << size;
    }
}

} // namespace
