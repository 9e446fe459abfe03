// The web address read from a lookup script's answer: what is taken and what is refused.
#include "game/shell/LookupAnswer.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A refusal is an empty string. Blanks and line ends around the address are trimmed, while any
// inside it refuse the whole answer, as a second address on a new line does.
TEST(LookupAnswer, OnlyOnePlainAddressOfTheAllowedSchemesIsTaken) {
    struct Case {
        std::string body;
        std::u16string web;  // with http and https allowed
        std::u16string http; // with http alone
    };
    // The answer is decoded from Shift-JIS: the bytes 83 4C form one character although 4C alone
    // is the letter L, and a lead byte with nothing after it is refused.
    const Case cases[] = {
        {"http://rank.example/cgi/up.pl", u"http://rank.example/cgi/up.pl", u"http://rank.example/cgi/up.pl"},
        {"  http://rank.example:8080/?a=1&b=2\r\n", u"http://rank.example:8080/?a=1&b=2",
         u"http://rank.example:8080/?a=1&b=2"},
        {"\thttps://rank.example/\n", u"https://rank.example/", u""},
        {"HTTP://rank.example/", u"", u""},
        {"file:///etc/passwd", u"", u""},
        {"javascript:alert(1)", u"", u""},
        {"/usr/bin/xterm", u"", u""},
        {"rank.example/top", u"", u""},
        {"http://", u"", u""},
        {"http:///path", u"", u""},
        {"http://rank.example/a b", u"", u""},
        {"http://rank.example/\r\nhttp://other.example/", u"", u""},
        {"http://rank.example/\x01", u"", u""},
        {"<html><body>404 Not Found</body></html>", u"", u""},
        {"", u"", u""},
        {" \r\n ", u"", u""},
        {"http://rank.example/\x82", u"", u""}, // a cut Shift-JIS character
        {"http://rank.example/\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f", u"http://rank.example/ランキング",
         u"http://rank.example/ランキング"},
    };
    // Every body runs against both scheme lists. The https row shows the list at work: taken with
    // the first, empty with the second.
    for (const Case& c : cases) {
        EXPECT_EQ(WebAddressInAnswer(c.body, {u"http", u"https"}), c.web) << c.body;
        EXPECT_EQ(WebAddressInAnswer(c.body, {u"http"}), c.http) << c.body;
    }
}

} // namespace
