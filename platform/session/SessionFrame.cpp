// The frame of the peer session protocol: bounded writing, reading and scanning.
#include "platform/session/SessionFrame.h"

#include <cstring>

namespace platform::session {

// Leaves four bytes for the length, which is unknown until Finish, and puts the kind in the fifth.
SessionFrame::Writer::Writer(Kind kind) {
    bytes_.reserve(64);
    bytes_.resize(4); // the length, filled by Finish
    bytes_.push_back(static_cast<std::uint8_t>(kind));
}

// Starts a frame with the magic and version that Reader::Preamble checks, in the same order and
// widths.
SessionFrame::Writer SessionFrame::Writer::Handshake(Kind kind) {
    Writer writer(kind);
    writer.U32(kMagic).U16(kVersion);
    return writer;
}

// Every field goes through here, so this one check bounds the whole frame. Once something does not
// fit, tooLarge_ stays set and later writes are ignored, even small ones; callers can chain writes
// and look at the result of Finish alone. The subtraction cannot wrap, as bytes_ is not allowed to
// grow past kMaxSize.
SessionFrame::Writer& SessionFrame::Writer::Bytes(const void* data, std::size_t size) {
    if (tooLarge_ || size > kMaxSize - bytes_.size()) {
        tooLarge_ = true;
        return *this;
    }
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
    return *this;
}

SessionFrame::Writer& SessionFrame::Writer::U8(std::uint8_t value) {
    return Bytes(&value, 1);
}

SessionFrame::Writer& SessionFrame::Writer::U16(std::uint16_t value) {
    // High byte first, whatever the machine's own byte order: 0x1234 goes out as 12 34.
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return Bytes(b, 2);
}

SessionFrame::Writer& SessionFrame::Writer::U32(std::uint32_t value) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                               static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return Bytes(b, 4);
}

SessionFrame::Writer& SessionFrame::Writer::GuidValue(const Guid& value) {
    U32(value.data1);
    U16(value.data2);
    U16(value.data3);
    return Bytes(value.data4, 8);
}

// Writes a count of UTF-16 units, then the units. Text beyond kMaxText is cut without an error,
// which keeps the count within what Reader::Text accepts.
SessionFrame::Writer& SessionFrame::Writer::Text(const std::u16string& value) {
    const std::size_t count = value.size() < kMaxText ? value.size() : kMaxText;
    U16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        U16(static_cast<std::uint16_t>(value[i]));
    }
    return *this;
}

// Gives an empty vector when the frame grew too large. The bytes are moved out, so a writer is
// finished once.
std::vector<std::uint8_t> SessionFrame::Writer::Finish() {
    if (tooLarge_) {
        return {};
    }
    // The length leaves out its own four bytes but counts the kind. A handshake with no further
    // fields is 4 + 1 + 4 + 2 = 11 bytes and carries the length 7.
    const std::uint32_t length = static_cast<std::uint32_t>(bytes_.size() - 4);
    bytes_[0] = static_cast<std::uint8_t>(length >> 24);
    bytes_[1] = static_cast<std::uint8_t>(length >> 16);
    bytes_[2] = static_cast<std::uint8_t>(length >> 8);
    bytes_[3] = static_cast<std::uint8_t>(length);
    return std::move(bytes_);
}

// The check behind all reads. A failure sticks: later reads fail too and give zeros or empty
// values, so a caller may read several fields and test once at the end. position_ stays within
// size_, so the subtraction cannot wrap.
bool SessionFrame::Reader::Take(std::size_t count) {
    if (!ok_ || count > size_ - position_) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t SessionFrame::Reader::U8() {
    if (!Take(1)) {
        return 0;
    }
    return data_[position_++];
}

std::uint16_t SessionFrame::Reader::U16() {
    if (!Take(2)) {
        return 0;
    }
    const std::uint16_t value = static_cast<std::uint16_t>((data_[position_] << 8) | data_[position_ + 1]);
    position_ += 2;
    return value;
}

std::uint32_t SessionFrame::Reader::U32() {
    if (!Take(4)) {
        return 0;
    }
    const std::uint32_t value = (static_cast<std::uint32_t>(data_[position_]) << 24) |
                                (static_cast<std::uint32_t>(data_[position_ + 1]) << 16) |
                                (static_cast<std::uint32_t>(data_[position_ + 2]) << 8) |
                                static_cast<std::uint32_t>(data_[position_ + 3]);
    position_ += 4;
    return value;
}

Guid SessionFrame::Reader::GuidValue() {
    Guid value;
    value.data1 = U32();
    value.data2 = U16();
    value.data3 = U16();
    // A frame that ends inside the Guid gives a default one, not a half-filled one.
    if (!Bytes(value.data4, 8)) {
        return Guid();
    }
    return ok_ ? value : Guid();
}

std::u16string SessionFrame::Reader::Text() {
    const std::uint16_t count = U16();
    // Failing the reader here makes the Take below fail, so an excessive count is refused before
    // memory is allocated for it.
    if (count > kMaxText) {
        ok_ = false;
    }
    // Checks all units at once, two bytes each (a count of 3 needs 6), so the reads in the loop
    // cannot run short.
    if (!Take(std::size_t(count) * 2)) {
        return {};
    }
    std::u16string value(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) {
        value[i] = static_cast<char16_t>(U16());
    }
    return value;
}

bool SessionFrame::Reader::Bytes(void* out, std::size_t size) {
    if (!Take(size)) {
        // Clears the output, so a caller that ignores the result does not use uninitialized bytes.
        std::memset(out, 0, size);
        return false;
    }
    if (size != 0) {
        std::memcpy(out, data_ + position_, size);
    }
    position_ += size;
    return true;
}

bool SessionFrame::Reader::Preamble() {
    const std::uint32_t magic = U32();
    const std::uint16_t version = U16();
    if (magic != kMagic || version != kVersion) {
        ok_ = false;
    }
    return ok_;
}

// A datagram must hold exactly one whole frame of the expected kind. No later bytes can complete
// it, so NeedMore is a failure here, and so are bytes left over after the frame. The reader
// returned stands just past the magic and version.
std::optional<SessionFrame::Reader> SessionFrame::OpenDatagram(const std::uint8_t* data, std::size_t size,
                                                               Kind kind) {
    Kind found{};
    const std::uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
    std::size_t frameSize = 0;
    if (ScanFrame(data, size, found, payload, payloadSize, frameSize) != Scan::Complete ||
        frameSize != size || found != kind) {
        return std::nullopt;
    }
    Reader reader(payload, payloadSize);
    if (!reader.Preamble()) {
        return std::nullopt;
    }
    return reader;
}

// Looks for one frame at the start of the bytes without copying: payload points into the caller's
// buffer. The outputs are set for Complete only.
SessionFrame::Scan SessionFrame::ScanFrame(const std::uint8_t* data, std::size_t size, Kind& kind,
                                           const std::uint8_t*& payload, std::size_t& payloadSize,
                                           std::size_t& frameSize) {
    if (size < 4) {
        return Scan::NeedMore;
    }
    const std::uint32_t length =
        (static_cast<std::uint32_t>(data[0]) << 24) | (static_cast<std::uint32_t>(data[1]) << 16) |
        (static_cast<std::uint32_t>(data[2]) << 8) | static_cast<std::uint32_t>(data[3]);
    // Tested before waiting for the body, so a bad length is refused as soon as its four bytes are
    // in. Zero is malformed because the length counts the kind byte.
    if (length == 0 || length > kMaxBody) {
        return Scan::Malformed;
    }
    if (size - 4 < length) {
        return Scan::NeedMore;
    }
    // The byte may match no known kind; that is left to the caller.
    kind = static_cast<Kind>(data[4]);
    payload = data + kHeaderSize;
    // For a length of 7, the payload is 6 bytes and the frame 11, which is how far a stream reader
    // moves on.
    payloadSize = length - 1;
    frameSize = std::size_t(length) + 4;
    return Scan::Complete;
}

// Builds a data frame in one allocation, without a Writer. Three bytes of data give the length 4
// and a frame of 8 bytes. Too much data gives an empty vector, while no data still gives a valid
// frame of the header alone.
std::vector<std::uint8_t> SessionFrame::MakeData(const void* data, std::size_t size) {
    if (size > kMaxPayload) {
        return {};
    }
    std::vector<std::uint8_t> frame(kHeaderSize + size);
    const std::uint32_t length = static_cast<std::uint32_t>(size + 1);
    frame[0] = static_cast<std::uint8_t>(length >> 24);
    frame[1] = static_cast<std::uint8_t>(length >> 16);
    frame[2] = static_cast<std::uint8_t>(length >> 8);
    frame[3] = static_cast<std::uint8_t>(length);
    frame[4] = static_cast<std::uint8_t>(Kind::Data);
    // With no data the pointer may be null, which memcpy does not allow even for a size of zero.
    if (size != 0) {
        std::memcpy(frame.data() + kHeaderSize, data, size);
    }
    return frame;
}

} // namespace platform::session
