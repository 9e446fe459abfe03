// The check of the host address that the server names for joining a match.
#include "lobby/GameAddress.h"

#include <gtest/gtest.h>

namespace {

// The table pairs an address with the verdict IsAcceptable must give. Host names, dotted IPv4 and
// IPv6 pass. A port must lie between 1 and 65535 without a leading zero, and brackets around an
// IPv6 address set its port apart from its own colons. Leading dashes, slashes, blanks and shell
// characters are refused. The last two rows fix the length of one name part: 64 letters fail, 63
// pass.
TEST(GameAddress, OnlyPlainNetworkAddressesPass) {
    const struct {
        std::u16string address;
        bool acceptable;
    } cases[] = {
        {u"192.168.0.10", true},
        {u"192.168.0.10:2302", true},
        {u"lobby.example.org", true},
        {u"host-1.example:65535", true},
        {u"localhost", true},
        {u"::1", true},
        {u"fe80::1:2", true},
        {u"[::1]:2302", true},
        {u"[2001:db8::7]", true},
        {u"", false},
        {u"-rf", false},
        {u"/single", false},
        {u"--help", false},
        {u"host name", false},
        {u"host\tname", false},
        {u"host;rm", false},
        {u"$(id)", false},
        {u"a/b", false},
        {u"host:", false},
        {u"host:0", false},
        {u"host:65536", false},
        {u"host:02302", false},
        {u"host:23a", false},
        {u"-host.example", false},
        {u"host-.example", false},
        {u"a..b", false},
        {u"host.", false},
        {u"[::1", false},
        {u"[host]:80", false},
        {u"[::1]80", false},
        {u"::1:2302:x", false},
        {u"ホスト", false},
        {std::u16string(64, u'a'), false},
        {std::u16string(63, u'a') + u".jp", true},
    };
    for (const auto& c : cases) {
        // The failure text keeps only the low byte of each UTF-16 unit, so ホ (U+30DB) prints as
        // the byte DB; the check itself compares nothing but the two verdicts.
        EXPECT_EQ(GameAddress::IsAcceptable(c.address), c.acceptable)
            << std::string(c.address.begin(), c.address.end());
    }
}

} // namespace
