// The frame of the peer session protocol: its layout, limits, and bounded writing and reading.
#pragma once

#include "platform/Guid.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::session {

// One frame, the same on a TCP link (frames follow each other) and in a UDP datagram (exactly
// one frame per datagram):
//
//   u32  length   big-endian: the bytes that follow it (kind + payload), 1 to kMaxBody
//   u8   kind     SessionFrame::Kind
//   ...  payload  length - 1 bytes
//
// Limits: a whole frame is at most kMaxSize = 64 KiB. Inside payloads every number is unsigned
// big-endian (u8, u16, u32); a GUID is 16 bytes (data1, data2, data3 big-endian, then data4 as
// is); a text is a u16 count of UTF-16 code units, at most kMaxText, then the units big-endian.
// Handshakes begin with kMagic and kVersion. A frame that breaks any of this is malformed: the
// link it came on is closed (a datagram is dropped); nothing in it is used.
class SessionFrame final {
public:
    static constexpr std::size_t kHeaderSize = 5;
    static constexpr std::size_t kMaxSize = 65536;
    static constexpr std::size_t kMaxBody = kMaxSize - 4;
    static constexpr std::size_t kMaxPayload = kMaxSize - kHeaderSize;
    static constexpr std::size_t kMaxText = 259;
    static constexpr std::uint32_t kMagic = 0x514C5053; // "QLPS"
    static constexpr std::uint16_t kVersion = 1;

    enum class Kind : std::uint8_t {
        // TCP, on a joiner's link to the host
        Hello = 1,    // joiner → host: magic, version, application, instance, listen port u16, name
        Welcome = 2,  // host → joiner: your id, host id, token[16], session flags, max players,
                      // session name, host name, member count u8, members {id, IPv4 u32, port u16, name}
        Refuse = 3,   // host → joiner (until it confirms the join, also after its Welcome), and
                      // member → joiner (instead of LinkAccept): result u32
        JoinDone = 4, // joiner → host: every member link is up (empty)
        // TCP, host to members
        Expect = 5, // host → member: id u32, token[16], name
        // TCP, a joiner's link to a member
        LinkHello = 6,  // joiner → member: magic, version, application, instance, id u32, token[16]
        LinkAccept = 7, // member → joiner, and host → joiner after JoinDone (the join is
                        // confirmed): the sender's id u32
        // TCP, any active link
        Data = 8, // the sender's bytes, as sent
        Ping = 9, // keep-alive (empty)
        // UDP
        Query = 16,  // searcher → host: magic, version, application
        Answer = 17, // host → searcher: magic, version, application, instance, session flags,
                     // max players, current players, TCP port u16, session name
    };

    // Builds one frame. Every write is checked against kMaxSize; Finish fails (empty result)
    // when the frame would be larger.
    class Writer final {
    public:
        explicit Writer(Kind kind);
        // A handshake frame (Hello, LinkHello, Query, Answer): kMagic and kVersion are written.
        static Writer Handshake(Kind kind);
        Writer& U8(std::uint8_t value);
        Writer& U16(std::uint16_t value);
        Writer& U32(std::uint32_t value);
        Writer& GuidValue(const Guid& value);
        // At most kMaxText units are written; the rest of a longer text is cut.
        Writer& Text(const std::u16string& value);
        Writer& Bytes(const void* data, std::size_t size);
        // The whole frame with its length, or an empty vector when it is too large.
        std::vector<std::uint8_t> Finish();

    private:
        std::vector<std::uint8_t> bytes_;
        bool tooLarge_ = false;
    };

    // Reads a payload. Reading past its end, or a text longer than kMaxText, sets the failed
    // state: every later read gives zeros and Ok() stays false. Nothing ever reads outside.
    class Reader final {
    public:
        Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
        std::uint8_t U8();
        std::uint16_t U16();
        std::uint32_t U32();
        Guid GuidValue();
        std::u16string Text();
        // Copies `size` bytes out, or fails.
        bool Bytes(void* out, std::size_t size);
        // Reads kMagic and kVersion; anything else fails the reader (another protocol).
        bool Preamble();
        bool Ok() const { return ok_; }
        // Ok and every byte used: the payload had nothing more than expected.
        bool Done() const { return ok_ && position_ == size_; }

    private:
        bool Take(std::size_t count);
        const std::uint8_t* data_;
        std::size_t size_;
        std::size_t position_ = 0;
        bool ok_ = true;
    };

    // What a look at the start of a byte stream finds.
    enum class Scan { Complete, NeedMore, Malformed };

    // Looks at the start of `data`: Complete fills kind, payload and the frame's whole size;
    // NeedMore when the frame is not all there yet; Malformed for a length of 0 or above kMaxBody.
    static Scan ScanFrame(const std::uint8_t* data, std::size_t size, Kind& kind,
                          const std::uint8_t*& payload, std::size_t& payloadSize, std::size_t& frameSize);

    // A reader of a datagram's payload, past its magic and version, when the datagram is exactly
    // one whole frame of `kind` with our magic and version; nothing for any other datagram.
    static std::optional<Reader> OpenDatagram(const std::uint8_t* data, std::size_t size, Kind kind);

    // The frame that carries `size` bytes of data (size at most kMaxPayload).
    static std::vector<std::uint8_t> MakeData(const void* data, std::size_t size);
};

} // namespace platform::session
