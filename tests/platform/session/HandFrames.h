// Session frames written by hand, for tests that speak to a session from outside (RawSocket), and
// the Hello of a hand-made joiner with the host's answer.
#pragma once

#include "platform/Guid.h"
#include "platform/session/SessionFrame.h"
#include "tests/platform/session/RawSocket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace session_test {

// A frame of `kind` whose length field says `length` (which need not fit the payload).
inline std::vector<std::uint8_t> Frame(std::uint32_t length, std::uint8_t kind,
                                       std::vector<std::uint8_t> payload) {
    std::vector<std::uint8_t> bytes = {
        static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
        static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), kind};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// A joiner's Hello to a host: any instance of `application`, listening on port 9, named `name`,
// with `tail` after its fields.
inline std::vector<std::uint8_t> Hello(std::uint32_t magic, const platform::Guid& application,
                                       const std::u16string& name, std::vector<std::uint8_t> tail = {}) {
    using platform::session::SessionFrame;
    return SessionFrame::Writer(SessionFrame::Kind::Hello)
        .U32(magic)
        .U16(SessionFrame::kVersion)
        .GuidValue(application)
        .GuidValue(platform::Guid())
        .U16(9)
        .Text(name)
        .Bytes(tail.data(), tail.size())
        .Finish();
}

// Says a Hello for `application` as `name` on `raw` and reads the host's answer: the whole
// Welcome frame, or nothing when another frame, or none within 20 s, came.
inline std::vector<std::uint8_t> TakeWelcome(RawSocket& raw, const platform::Guid& application,
                                             const std::u16string& name) {
    using platform::session::SessionFrame;
    if (!raw.Send(Hello(SessionFrame::kMagic, application, name))) {
        return {};
    }
    bool closed = false;
    std::vector<std::uint8_t> welcome = raw.ReceiveFrame(20000, closed);
    if (welcome.size() <= SessionFrame::kHeaderSize ||
        welcome[4] != static_cast<std::uint8_t>(SessionFrame::Kind::Welcome)) {
        return {};
    }
    return welcome;
}

} // namespace session_test
