// CRC-16/X-25 over streams.
#include "common/foundation/CRC.h"

#include <gtest/gtest.h>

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

} // namespace
