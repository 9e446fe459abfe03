// Chunk walking over RIFF bytes: pad bytes, forms, nesting and sizes that lie.
#include "platform/audio/RiffReader.h"

#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace audio_fixtures;
using platform::FourCC;
using platform::RiffReader;

// Gives a view into the string, not a copy. The string must outlive the reader and stay
// unmodified, so the tests keep it in a named variable.
const unsigned char* Data(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(RiffReader, FindsChunksPastOddSizesAndLists) {
    // The chunk "odd1" has 3 bytes and so is followed by a pad byte, as is the 1-byte INAM. A walk
    // that skipped just the stated size would read the next header one byte too early.
    const std::string file = Riff("WAVE", Chunk("odd1", "abc") + Chunk("LIST", "INFO" + Chunk("INAM", "x")) +
                                              Chunk("fmt ", "0123456789abcdef") + Chunk("data", "DATA"));
    const RiffReader reader(Data(file), file.size());
    // A null parent searches the whole block from its start. The third argument also requires the
    // form name that RIFF and LIST chunks carry before their children.
    const auto riff = reader.Descend(nullptr, FourCC("RIFF"), FourCC("WAVE"));
    ASSERT_TRUE(riff);
    EXPECT_EQ(riff->form, FourCC("WAVE"));
    const auto list = reader.Descend(&*riff, FourCC("LIST"), FourCC("INFO"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(reader.Descend(&*list, FourCC("INAM")));
    EXPECT_FALSE(reader.Descend(&*list, FourCC("data"))); // a child of the list only sees the list
    const auto data = reader.Descend(&*riff, FourCC("data"));
    ASSERT_TRUE(data);
    char bytes[8] = {};
    // The 8-byte buffer is larger than the chunk, so the read must stop after 4 bytes and say so
    // instead of running into whatever follows.
    EXPECT_EQ(reader.Read(*data, 0, bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "DATA");
    // The offset counts from the start of the chunk's data: index 2 of "DATA" is 'T'.
    EXPECT_EQ(reader.Read(*data, 2, bytes, 1), 1u);
    EXPECT_EQ(bytes[0], 'T');
    EXPECT_FALSE(reader.Descend(&*riff, FourCC("none")));
    // The RIFF chunk is there but its form is WAVE, so a matching name is not enough.
    EXPECT_FALSE(reader.Descend(nullptr, FourCC("RIFF"), FourCC("AVI ")));
    EXPECT_FALSE(reader.Descend(&*data, FourCC("DATA"))); // plain chunks hold no chunks
}

TEST(RiffReader, SizesPastTheEndAreCutToTheBytesThere) {
    // The stated sizes are not to be believed beyond the bytes present: 100 stated with 4 there
    // gives 4. A size that is too small is obeyed, though: 4 covers just the form name "WAVE", so
    // the "data" chunk after it lies outside. Sizes near 4 GiB also test that adding one to a
    // position does not overflow.
    struct Case {
        const char* name;
        std::string file;
        std::size_t available; // bytes of "data" that the block holds; npos: no "data" found
    } cases[] = {
        {"data cut short", Riff("WAVE", "data" + Le32(100) + "abcd"), 4},
        {"size near 4 GiB", Riff("WAVE", "data" + Le32(0xFFFFFFFF) + "ab"), 2},
        {"RIFF size too small hides later chunks", "RIFF" + Le32(4) + "WAVE" + Chunk("data", "ab"),
         std::string::npos},
        {"RIFF size too large", "RIFF" + Le32(0xFFFFFFF0) + "WAVE" + Chunk("data", "ab"), 2},
        {"header cut inside", Riff("WAVE", "dat"), std::string::npos},
        {"empty block", "", std::string::npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RiffReader reader(Data(c.file), c.file.size());
        const auto riff = reader.Descend(nullptr, FourCC("RIFF"), FourCC("WAVE"));
        // When the outer chunk is not found, as in the empty block, there is no parent to search,
        // and that counts as no "data" found.
        const auto data = riff ? reader.Descend(&*riff, FourCC("data")) : std::nullopt;
        if (c.available == std::string::npos) {
            EXPECT_FALSE(data);
        } else {
            ASSERT_TRUE(data);
            EXPECT_EQ(reader.Available(*data), c.available);
            std::string buffer(200, '\0');
            // The buffer of 200 is larger than any count in the table, so the chunk and not the
            // buffer limits the read, which must agree with Available.
            EXPECT_EQ(reader.Read(*data, 0, buffer.data(), buffer.size()), c.available);
        }
    }
}

} // namespace
