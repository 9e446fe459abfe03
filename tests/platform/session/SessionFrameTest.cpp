// The session frame: exact bytes, limits, and reading that never leaves the payload.
#include "platform/session/SessionFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::session::SessionFrame;
using Bytes = std::vector<std::uint8_t>;

// Builds one frame holding a field of every type, compares it byte for byte, then scans and reads
// it back. The literal bytes matter: a round trip alone would still pass if writer and reader
// shared the same wrong byte order.
TEST(SessionFrame, WritesBigEndianFieldsBehindTheLength) {
    const platform::Guid guid = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    const Bytes frame = SessionFrame::Writer(SessionFrame::Kind::Expect)
                            .U8(0xAB)
                            .U16(0x1234)
                            .U32(0xDEADBEEF)
                            .GuidValue(guid)
                            .Text(u"a\u3042")
                            .Finish();
    // The length counts everything behind itself, the kind included: 1 + 1 + 2 + 4 + 16 for the
    // GUID + 6 for the text = 30, so the whole frame has 34 bytes. The GUID's first three fields
    // go out big-endian too, which is why its bytes run 1 to 16. A text is a 16-bit count of
    // UTF-16 units, then the units: 2, 0x0061, 0x3042.
    const Bytes expected = {0,    0,    0,    30,   5,                // length, kind
                            0xAB, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, // u8 u16 u32
                            1,    2,    3,    4,    5,    6,    7,    8,
                            9,    10,   11,   12,   13,   14,   15,   16, // GUID
                            0,    2,    0,    0x61, 0x30, 0x42};          // text
    EXPECT_EQ(frame, expected);

    SessionFrame::Kind kind{};
    const std::uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
    std::size_t frameSize = 0;
    ASSERT_EQ(SessionFrame::ScanFrame(frame.data(), frame.size(), kind, payload, payloadSize, frameSize),
              SessionFrame::Scan::Complete);
    EXPECT_EQ(kind, SessionFrame::Kind::Expect);
    EXPECT_EQ(frameSize, frame.size());
    // The payload starts behind the kind byte, so the reads must follow the order of the writes.
    SessionFrame::Reader reader(payload, payloadSize);
    EXPECT_EQ(reader.U8(), 0xAB);
    EXPECT_EQ(reader.U16(), 0x1234);
    EXPECT_EQ(reader.U32(), 0xDEADBEEFu);
    EXPECT_EQ(reader.GuidValue(), guid);
    EXPECT_EQ(reader.Text(), u"a\u3042");
    // Done holds only once all 29 payload bytes are used up.
    EXPECT_TRUE(reader.Done());
}

TEST(SessionFrame, DataFrameCarriesTheBytesAsSent) {
    EXPECT_EQ(SessionFrame::MakeData("abc", 3), (Bytes{0, 0, 0, 4, 8, 'a', 'b', 'c'}));
    // A null pointer is fine with size 0: the frame is then its kind alone, with length 1.
    EXPECT_EQ(SessionFrame::MakeData(nullptr, 0), (Bytes{0, 0, 0, 1, 8}));
    EXPECT_EQ(
        SessionFrame::MakeData(std::string(SessionFrame::kMaxPayload, 'x').data(), SessionFrame::kMaxPayload)
            .size(),
        SessionFrame::kMaxSize);
    // One byte above the limit gives an empty vector, not a cut or split frame, so a sender can
    // tell it from the five-byte frame of empty data.
    EXPECT_TRUE(SessionFrame::MakeData(std::string(SessionFrame::kMaxPayload + 1, 'x').data(),
                                       SessionFrame::kMaxPayload + 1)
                    .empty());
}

TEST(SessionFrame, ScanFindsWholeFramesOnlyAndRefusesBadLengths) {
    struct Case {
        const char* what;
        Bytes bytes;
        SessionFrame::Scan expected;
    };
    // NeedMore means that later bytes can still complete the frame; Malformed means that none can.
    // A bad length is refused as soon as its four bytes are there, without waiting for the body:
    // 0xFFFD + 4 = 65537, one above 65536. Zero is bad because the length counts at least the
    // kind. In the last case the frame ends after 6 of the 8 bytes, and the rest belongs to what
    // follows.
    const Case cases[] = {
        {"empty", {}, SessionFrame::Scan::NeedMore},
        {"part of the length", {0, 0, 0}, SessionFrame::Scan::NeedMore},
        {"length without its bytes", {0, 0, 0, 3, 8, 1}, SessionFrame::Scan::NeedMore},
        {"zero length", {0, 0, 0, 0, 8}, SessionFrame::Scan::Malformed},
        {"one above the limit", {0, 0, 0xFF, 0xFD, 8}, SessionFrame::Scan::Malformed},
        {"huge length", {0xFF, 0xFF, 0xFF, 0xFF}, SessionFrame::Scan::Malformed},
        {"kind only", {0, 0, 0, 1, 9}, SessionFrame::Scan::Complete},
        {"a frame and more", {0, 0, 0, 2, 8, 7, 0, 0}, SessionFrame::Scan::Complete},
    };
    for (const Case& c : cases) {
        SessionFrame::Kind kind{};
        const std::uint8_t* payload = nullptr;
        std::size_t payloadSize = 0;
        std::size_t frameSize = 0;
        EXPECT_EQ(
            SessionFrame::ScanFrame(c.bytes.data(), c.bytes.size(), kind, payload, payloadSize, frameSize),
            c.expected)
            << c.what;
    }
    // The largest allowed length is whole-frame 64 KiB.
    Bytes largest(SessionFrame::kMaxSize, 0);
    // 0x0000FFFC is 65532, and with the 4 length bytes that makes 65536.
    largest[1] = 0x00;
    largest[2] = 0xFF;
    largest[3] = 0xFC;
    SessionFrame::Kind kind{};
    const std::uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
    std::size_t frameSize = 0;
    EXPECT_EQ(SessionFrame::ScanFrame(largest.data(), largest.size(), kind, payload, payloadSize, frameSize),
              SessionFrame::Scan::Complete);
    EXPECT_EQ(frameSize, SessionFrame::kMaxSize);
}

TEST(SessionFrame, ReaderFailsInsteadOfReadingOutside) {
    struct Case {
        const char* what;
        Bytes payload;
        std::function<void(SessionFrame::Reader&)> read;
    };
    // The texts announce 4 units (8 bytes) with only 2 bytes there, and 0x0104 = 260 units. The
    // lambdas drop what they read, as the reader reports failure through its state.
    const Case cases[] = {
        {"u32 from three bytes", {1, 2, 3}, [](SessionFrame::Reader& r) { r.U32(); }},
        {"text longer than its bytes", {0, 4, 0, 0x61}, [](SessionFrame::Reader& r) { r.Text(); }},
        {"text above the name limit", {0x01, 0x04}, [](SessionFrame::Reader& r) { r.Text(); }},
        {"GUID from ten bytes", Bytes(10, 1), [](SessionFrame::Reader& r) { r.GuidValue(); }},
    };
    for (const Case& c : cases) {
        SessionFrame::Reader reader(c.payload.data(), c.payload.size());
        c.read(reader);
        EXPECT_FALSE(reader.Ok()) << c.what;
        // The GUID case shows this best: ten bytes of 1 would be enough for a U32 of 0x01010101,
        // yet a failed reader gives 0.
        EXPECT_EQ(reader.U32(), 0u) << c.what; // failed state sticks
        EXPECT_FALSE(reader.Done()) << c.what;
    }
    // Bytes left over are not "done".
    const Bytes extra = {0, 1, 2};
    SessionFrame::Reader reader(extra.data(), extra.size());
    // Takes 0 and 1 and leaves the 2, so the reader is Ok but not Done.
    reader.U16();
    EXPECT_TRUE(reader.Ok());
    EXPECT_FALSE(reader.Done());
}

TEST(SessionFrame, WriterCutsLongTextsAndRefusesOversizedFrames) {
    const std::u16string longName(400, u'x');
    const Bytes frame = SessionFrame::Writer(SessionFrame::Kind::Hello).Text(longName).Finish();
    SessionFrame::Reader reader(frame.data() + SessionFrame::kHeaderSize,
                                frame.size() - SessionFrame::kHeaderSize);
    EXPECT_EQ(reader.Text(), std::u16string(SessionFrame::kMaxText, u'x'));
    // Nothing is left over, so the count in the frame is that of the cut text, not 400.
    EXPECT_TRUE(reader.Done());

    // Unlike a text, raw bytes are not shortened to fit: Finish gives an empty vector.
    const std::vector<std::uint8_t> big(SessionFrame::kMaxPayload + 1, 0);
    EXPECT_TRUE(
        SessionFrame::Writer(SessionFrame::Kind::Data).Bytes(big.data(), big.size()).Finish().empty());
}

TEST(SessionFrame, HandshakesBeginWithMagicAndVersionAndADatagramIsOneWholeSuchFrame) {
    using Kind = SessionFrame::Kind;
    const Bytes query = SessionFrame::Writer::Handshake(Kind::Query).U8(7).Finish();
    // Length 8 is the kind, four bytes of magic, two of version and the one byte 7.
    EXPECT_EQ(query, (Bytes{0, 0, 0, 8, 16, 'Q', 'L', 'P', 'S', 0, 1, 7}));
    auto reader = SessionFrame::OpenDatagram(query.data(), query.size(), Kind::Query);
    ASSERT_TRUE(reader.has_value());
    // OpenDatagram has already consumed magic and version, so the first read gives the sender's
    // own field.
    EXPECT_EQ(reader->U8(), 7);
    EXPECT_TRUE(reader->Done());

    struct Case {
        const char* what;
        Bytes datagram;
    };
    Bytes trailing = query;
    trailing.push_back(0);
    // Each case departs from the valid query in one respect. A trailing byte, fine in a stream, is
    // refused here, and so is a frame cut short, since no later bytes can complete a datagram. The
    // last one is a whole frame by its length, 5, but ends right behind the magic.
    const Case cases[] = {
        {"another kind", {0, 0, 0, 8, 17, 'Q', 'L', 'P', 'S', 0, 1, 7}},
        {"a byte after the frame", trailing},
        {"cut short", {0, 0, 0, 8, 16, 'Q', 'L', 'P', 'S', 0, 1}},
        {"another magic", {0, 0, 0, 8, 16, 'H', 'T', 'T', 'P', 0, 1, 7}},
        {"another version", {0, 0, 0, 8, 16, 'Q', 'L', 'P', 'S', 0, 2, 7}},
        {"no room for the version", {0, 0, 0, 5, 16, 'Q', 'L', 'P', 'S'}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(
            SessionFrame::OpenDatagram(c.datagram.data(), c.datagram.size(), Kind::Query).has_value())
            << c.what;
    }
}

} // namespace
