// Session addresses: the components they accept and refuse, and their text.
#include "platform/session/SessionAddress.h"
#include "platform/session/SessionTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;
using namespace platform::session;

TEST(SessionAddress, AcceptsOnlyWellFormedComponents) {
    const std::u16string host = u"example.org";
    // The limit counts characters without the closing zero, so this name is one over and the next
    // exactly at it.
    const std::u16string tooLong(kMaxHostNameLength + 1, u'a');
    const std::u16string longest(kMaxHostNameLength, u'a');
    // Four units: a, zero, b and the closing zero, 8 bytes in all. The end is well formed, so the
    // inner zero is what gets it refused.
    const char16_t inner[] = u"a\0b";
    const std::uint32_t port = 2302;
    // One more than a 16-bit port can hold, though it fits the four bytes passed.
    const std::uint32_t bigPort = 65536;
    const std::uint16_t shortPort = 1;
    struct Case {
        const char* what;
        const char16_t* name;
        const void* data;
        // Counted in bytes, with the closing zero of a string included: the 11 characters of the
        // host name make (11 + 1) * 2 = 24. Passing 22 leaves the zero out and is refused.
        std::uint32_t size;
        std::uint32_t type;
        HRESULT expected;
    };
    const Case cases[] = {
        {"host name", DPNA_KEY_HOSTNAME, host.c_str(), std::uint32_t((host.size() + 1) * 2),
         DPNA_DATATYPE_STRING, DPN_OK},
        {"longest host name", DPNA_KEY_HOSTNAME, longest.c_str(), std::uint32_t((longest.size() + 1) * 2),
         DPNA_DATATYPE_STRING, DPN_OK},
        {"host name too long", DPNA_KEY_HOSTNAME, tooLong.c_str(), std::uint32_t((tooLong.size() + 1) * 2),
         DPNA_DATATYPE_STRING, DPNERR_INVALIDPARAM},
        {"host name without its zero", DPNA_KEY_HOSTNAME, host.c_str(), std::uint32_t(host.size() * 2),
         DPNA_DATATYPE_STRING, DPNERR_INVALIDPARAM},
        {"host name with a zero inside", DPNA_KEY_HOSTNAME, inner, 8, DPNA_DATATYPE_STRING,
         DPNERR_INVALIDPARAM},
        {"odd byte count", DPNA_KEY_HOSTNAME, host.c_str(), 5, DPNA_DATATYPE_STRING, DPNERR_INVALIDPARAM},
        {"host name as a number", DPNA_KEY_HOSTNAME, &port, 4, DPNA_DATATYPE_DWORD, DPNERR_INVALIDPARAM},
        {"port", DPNA_KEY_PORT, &port, 4, DPNA_DATATYPE_DWORD, DPN_OK},
        {"port above 65535", DPNA_KEY_PORT, &bigPort, 4, DPNA_DATATYPE_DWORD, DPNERR_INVALIDPARAM},
        {"port of two bytes", DPNA_KEY_PORT, &shortPort, 2, DPNA_DATATYPE_DWORD, DPNERR_INVALIDPARAM},
        {"unknown component", u"device", &port, 4, DPNA_DATATYPE_DWORD, DPNERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        // A new address for each row, so a value accepted earlier cannot show up in the checks
        // below.
        SessionAddress address;
        EXPECT_EQ(address.AddComponent(c.name, c.data, c.size, c.type), c.expected) << c.what;
        // A refused component must leave the address untouched, with neither host nor port set.
        if (c.expected != DPN_OK) {
            EXPECT_TRUE(address.GetHostName().empty()) << c.what;
            EXPECT_FALSE(address.GetPort().has_value()) << c.what;
        }
    }
}

TEST(SessionAddress, DuplicateAndUrl) {
    SessionAddress address;
    // An address with nothing set still gives a URL: the provider reads none, and the host and
    // port parts are left out.
    EXPECT_EQ(address.GetURL(), u"quellan-session:/provider=none");
    address.SetSP(kTcpIpProvider);
    const std::u16string host = u"192.0.2.7";
    ASSERT_EQ(address.AddComponent(DPNA_KEY_HOSTNAME, host.c_str(), std::uint32_t((host.size() + 1) * 2),
                                   DPNA_DATATYPE_STRING),
              DPN_OK);
    const std::uint32_t port = 2302;
    ASSERT_EQ(address.AddComponent(DPNA_KEY_PORT, &port, 4, DPNA_DATATYPE_DWORD), DPN_OK);
    // Copied after provider, host and port are set, so the URL and GetSP show that all three are
    // carried over.
    const auto copy = address.Duplicate();
    EXPECT_EQ(copy->GetURL(), u"quellan-session:/provider=TCPIP;hostname=192.0.2.7;port=2302");
    platform::Guid provider;
    EXPECT_EQ(copy->GetSP(provider), DPN_OK);
    EXPECT_EQ(provider, kTcpIpProvider);
    // Without a provider GetSP reports an error, where GetURL writes none.
    EXPECT_EQ(SessionAddress().GetSP(provider), DPNERR_DOESNOTEXIST);
}

} // namespace
