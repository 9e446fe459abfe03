// Memory stream buffer growth, positions, put-back and content; the memory streams; ReadBinaryInt.
#include "common/foundation/ReadBinaryInt.h"
#include "common/foundation/basic_imemorystream.h"
#include "common/foundation/basic_memorybuf.h"
#include "common/foundation/basic_omemorystream.h"
#include "common/foundation/exec_error.h"
#include "common/foundation/file_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the size of every block allocated through it.
struct AllocationLog {
    // Counted in elements of T, which for the char streams here equals bytes.
    std::vector<std::size_t> sizes;
    // Allocations minus deallocations; back at 0 once each block has been released.
    int live = 0;
};
// Global because the allocator objects hold no state of their own. A test that reads it has to
// reset it first.
AllocationLog g_log;

template <class T> struct LoggingAllocator {
    using value_type = T;
    LoggingAllocator() = default;
    // Allocator-aware code may rebind the allocator to another element type, which needs this
    // conversion. There is nothing to copy.
    template <class U> LoggingAllocator(const LoggingAllocator<U>&) {}
    T* allocate(std::size_t n) {
        g_log.sizes.push_back(n);
        ++g_log.live;
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
        --g_log.live;
        std::allocator<T>().deallocate(p, n);
    }
    bool operator==(const LoggingAllocator&) const { return true; }
};

using LoggedStream = basic_omemorystream<char, std::char_traits<char>, LoggingAllocator<char>>;

std::string Content(const memorybuf& buffer) {
    const char* data = nullptr;
    std::size_t length = 0;
    buffer.getbuf(data, length);
    // A buffer without a block reports a null pointer, which is turned into an empty string here
    // rather than passed to the std::string constructor.
    return data == nullptr ? std::string() : std::string(data, length);
}

TEST(MemoryBuf, GrowsLinearlyBySixtyFourKilobytes) {
    g_log = {};
    {
        // The inner scope destroys the stream before the final check that no block is live.
        LoggedStream out;
        const std::string block(65536, 'x');
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        // Exactly 65536 bytes fill the first block without forcing a second one.
        ASSERT_EQ(g_log.sizes, std::vector<std::size_t>({65536}));
        out.put('y');
        ASSERT_EQ(g_log.sizes, std::vector<std::size_t>({65536, 131072}));
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        // 65537 bytes plus 65536 make 131073, one more than the second block holds. The third size
        // tells linear growth from doubling, which would have asked for 262144.
        EXPECT_EQ(g_log.sizes, std::vector<std::size_t>({65536, 131072, 196608}));
        // Growing releases the previous block, so one remains out of three.
        EXPECT_EQ(g_log.live, 1);
        const char* data = nullptr;
        std::size_t length = 0;
        out.rdbuf()->getbuf(data, length);
        ASSERT_EQ(length, 65536u * 2 + 1);
        // These three bytes sit on both sides of the first block's end and show that growth kept
        // contents and order.
        EXPECT_EQ(data[65535], 'x');
        EXPECT_EQ(data[65536], 'y');
        EXPECT_EQ(data[65537], 'x');
    }
    EXPECT_EQ(g_log.live, 0);
}

TEST(MemoryBuf, GetbufCountsTheHighWaterPosition) {
    omemorystream out;
    // Both variables start with wrong values, so the checks prove that getbuf overwrites them even
    // when nothing was written.
    const char* data = reinterpret_cast<const char*>(1);
    std::size_t length = 99;
    out.rdbuf()->getbuf(data, length);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0u);

    out.write("abc", 3);
    out.rdbuf()->getbuf(data, length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, length), "abc");

    // Moving the put position back does not shorten the content: the highest position reached, 3,
    // still sets the length.
    out.seekp(1);
    EXPECT_EQ(Content(*out.rdbuf()), "abc");
    out.put('X');
    EXPECT_EQ(Content(*out.rdbuf()), "aXc");
    EXPECT_EQ(out.tellp(), 2);
    // The end is the high-water position, not the end of the allocated block.
    out.seekp(0, std::ios::end);
    EXPECT_EQ(out.tellp(), 3);
    out.put('d');
    EXPECT_EQ(Content(*out.rdbuf()), "aXcd");
    EXPECT_TRUE(out.good());
}

TEST(MemoryBuf, InputStreamReadsPutsBackAndEnds) {
    imemorystream in("\x01\x02\x03\x04", 4);
    char bytes[4];
    in.read(bytes, 4);
    EXPECT_EQ(in.gcount(), 4);
    EXPECT_EQ(std::string(bytes, 4), "\x01\x02\x03\x04");
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(in.eof());

    // The failed read left the fail bit set, and putback would fail on that alone.
    in.clear();
    // The byte equals the one just read, so the position only steps back from 4 to 3 and nothing
    // has to be stored.
    EXPECT_TRUE(in.putback('\x04').good());
    EXPECT_EQ(in.get(), 4);
    EXPECT_TRUE(in.putback('\x04').good());
    // A different byte cannot be stored into a buffer that is not writable.
    in.putback('\x09');
    EXPECT_TRUE(in.bad());

    imemorystream empty("", 0);
    EXPECT_EQ(empty.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(empty.eof());

    imemorystream unfilled;
    EXPECT_EQ(unfilled.get(), std::char_traits<char>::eof());
    // Reading from the stream without content set its error bits. They must be cleared before the
    // bytes assigned next can be extracted.
    unfilled.clear();
    unfilled.rdbuf()->assign("xyz", 3);
    std::string word;
    unfilled >> word;
    EXPECT_EQ(word, "xyz");
}

TEST(MemoryBuf, ReadWriteBufferReadsWhatWasWritten) {
    memorybuf buffer;
    std::iostream io(&buffer);
    EXPECT_EQ(io.get(), std::char_traits<char>::eof()); // nothing yet
    // Without this the insertion below would do nothing, since the failed get left the stream in a
    // failed state.
    io.clear();
    io << "hello";
    std::string word;
    io >> word;
    EXPECT_EQ(word, "hello");

    // Across a growth the unread bytes stay readable, and the read position keeps its place.
    io.clear();
    memorybuf big;
    std::iostream both(&big);
    const std::string chunk(70000, 'q');
    both.write(chunk.data(), 40000);
    char first[10];
    // Moves the read position to 10, so that the growth that follows has a position other than 0
    // to preserve.
    both.read(first, 10);
    both.write(chunk.data(), 30000); // grows the block past 65536
    // 40000 + 30000 bytes written minus the 10 already read leaves 69990.
    std::string rest(69990, '\0');
    both.read(rest.data(), static_cast<std::streamsize>(rest.size()));
    EXPECT_EQ(both.gcount(), 69990);
    EXPECT_EQ(rest, std::string(69990, 'q'));
    // Reading stops at the last byte written, although the block itself is larger.
    EXPECT_EQ(both.get(), std::char_traits<char>::eof());

    // A writable buffer stores a different byte that is put back.
    memorybuf again("abc", 3, 0);
    std::iostream rw(&again);
    EXPECT_EQ(rw.get(), 'a');
    rw.putback('Z');
    EXPECT_TRUE(rw.good());
    EXPECT_EQ(rw.get(), 'Z');
    // Writing overwrites from the start.
    rw << "xy";
    // The put position was still 0 after the reads, so two bytes are replaced and the third stays
    // within the content.
    EXPECT_EQ(Content(again), "xyc");
}

TEST(MemoryBuf, PermissionsFromModeAndState) {
    memorybuf readOnly("abc", 3, memorybuf::kNoWrite);
    std::ostream out(&readOnly);
    out.put('z');
    // The buffer refuses the byte, which the stream reports as its bad bit.
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(Content(readOnly), "abc");

    memorybuf writeOnly("abc", 3, memorybuf::kNoRead);
    std::istream in(&writeOnly);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_EQ(Content(writeOnly), "abc"); // writable: the put area counts, at the high-water mark

    memorybuf neither("abc", 3, memorybuf::kNoRead | memorybuf::kNoWrite);
    EXPECT_EQ(Content(neither), "");

    memorybuf outOnly(std::ios::out);
    std::istream readFromOut(&outOnly);
    std::ostream(&outOnly) << "data";
    // The buffer was opened for output only, so even bytes already written through it cannot be
    // read back.
    EXPECT_EQ(readFromOut.get(), std::char_traits<char>::eof());
    EXPECT_EQ(Content(outOnly), "data");
}

TEST(MemoryBuf, Seeking) {
    memorybuf buffer;
    std::iostream io(&buffer);
    io << "0123456789";
    struct {
        std::streamoff off;
        std::ios::seekdir dir;
        std::ios::openmode which;
        std::streamoff expected; // -1: refused
    } const cases[] = {
        {3, std::ios::beg, std::ios::in, 3},
        {10, std::ios::beg, std::ios::in, 10},
        {11, std::ios::beg, std::ios::in, -1},
        {-1, std::ios::beg, std::ios::in, -1},
        {-4, std::ios::end, std::ios::in, 6},
        {1, std::ios::end, std::ios::out, -1},
        {0, std::ios::cur, std::ios::in | std::ios::out, -1},
        {5, std::ios::beg, std::ios::in | std::ios::out, 5},
        {2, std::ios::cur, std::ios::out, 7},
    };
    // The cases share one buffer and run in order, so relative seeks depend on earlier rows.
    // Position 10, just past the last byte, is allowed and 11 is not; -4 from the end gives 10 - 4
    // = 6. A relative seek of both positions at once is refused.
    for (const auto& c : cases) {
        const auto pos = buffer.pubseekoff(c.off, c.dir, c.which);
        EXPECT_EQ(std::streamoff(pos), c.expected) << c.off << " " << c.dir << " " << c.which;
    }
    // Both positions were set to 5, then the put position moved to 7.
    EXPECT_EQ(io.get(), '5');
    // The put position is 7 and independent of the get position, now 6, so the X replaces the
    // digit 7.
    io.put('X');
    EXPECT_EQ(Content(buffer), "0123456X89");
    EXPECT_EQ(std::streamoff(buffer.pubseekpos(4, std::ios::in)), 4);
    EXPECT_EQ(io.get(), '4');

    omemorystream out;
    EXPECT_EQ(out.tellp(), 0);
    // A stream for output only has no get position to report.
    EXPECT_EQ(std::streamoff(out.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in)), -1);
}

TEST(ReadBinaryInt, BigAndLittleEndian) {
    struct {
        std::string bytes;
        int count;
        bool bigEndian;
        std::int32_t value;
    } const cases[] = {
        {"\x12\x34\x56\x78", 4, true, 0x12345678},
        {"\x12\x34\x56\x78", 4, false, 0x78563412},
        {"\xFF\xFE", 2, true, 65534},
        {"\xFF\xFE", 2, false, 0xFEFF},
        {"\x80", 1, true, 128},
        {"\xFF\xFF\xFF\xFF", 4, true, -1},
        {"\x01\x02\x03", 3, false, 0x030201},
    };
    // Fewer than four bytes are not sign-extended: FF FE big-endian is 255 * 256 + 254 = 65534.
    // Four bytes fill the whole 32-bit value, so four times FF is -1.
    for (const auto& c : cases) {
        imemorystream in(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(ReadBinaryInt(in, c.count, c.bigEndian), c.value) << c.count << c.bigEndian;
    }

    // The length is given explicitly because the data contains zero bytes.
    imemorystream two("\x00\x01\x00\x02", 4);
    EXPECT_EQ(ReadBinaryInt(two, 2, true), 1);
    EXPECT_EQ(ReadBinaryInt(two, 2, true), 2);
    // The two reads above used up all four bytes, so even one more is a short read.
    EXPECT_THROW(ReadBinaryInt(two, 1, true), file_error);

    imemorystream three("\x01\x02\x03", 3);
    try {
        ReadBinaryInt(three, 4, true);
        FAIL() << "a short read must throw";
    } catch (const file_error& e) {
        EXPECT_EQ(std::u16string(e.what()), u"File Error.");
    }

    imemorystream any("\x01\x02\x03\x04\x05", 5);
    // Counts of 0 and 5 are rejected as a caller's error, with a different exception type than
    // running out of data.
    EXPECT_THROW(ReadBinaryInt(any, 0, true), exec_error);
    EXPECT_THROW(ReadBinaryInt(any, 5, true), exec_error);
    EXPECT_EQ(ReadBinaryInt(any, 4, true), 0x01020304); // nothing was consumed by the refusals
}

} // namespace
