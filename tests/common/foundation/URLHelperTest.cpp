// URLs split into scheme, host, port and path.
#include "common/foundation/URLHelper.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(URLHelper, SplitsSchemeHostPortAndPath) {
    struct Case {
        std::u16string url;
        std::string scheme, host;
        int port;
        std::string path;
    };
    const Case cases[] = {
        {u"http://www.example.jp:8080/cgi/word.pl?id=3&n=2", "http", "www.example.jp", 8080,
         "/cgi/word.pl?id=3&n=2"},
        {u"http://www.example.jp/word.txt", "http", "www.example.jp", 80, "/word.txt"},
        {u"https://secure.example.jp/", "https", "secure.example.jp", 443, "/"},
        {u"ftp://files.example.jp/pub/a.txt", "ftp", "files.example.jp", 21, "/pub/a.txt"},
        {u"HTTP://Host.Example.JP", "http", "Host.Example.JP", 80, "/"},
        {u"http://host?q=1", "http", "host", 80, "/?q=1"},
        {u"http://host:/x", "http", "host", 80, "/x"},
        {u"http://user:secret@host:81/x", "http", "host", 81, "/x"},
        {u"http://[::1]:8080/x", "http", "::1", 8080, "/x"},
        {u"http://host/a b\r\nX: y", "http", "host", 80, "/a%20b%0D%0AX:%20y"},
        {u"file:///C:/words/a.txt", "file", "", 0, "/C:/words/a.txt"},
        {u"gopher://host:70/x", "", "host", 70, "/x"},
        // rejected: every part empty
        {u"www.example.jp/word.txt", "", "", 0, ""},
        {u"http://host:80a/x", "", "", 0, ""},
        {u"http://host:65536/x", "", "", 0, ""},
        {u"http://ho st/x", "", "", 0, ""},
        {u"http://[::1/x", "", "", 0, ""},
        {u"", "", "", 0, ""},
    };
    for (const Case& c : cases) {
        URLHelper url;
        url.Parse(c.url);
        EXPECT_EQ(ToUtf8(url.GetScheme()), c.scheme) << ToUtf8(c.url);
        EXPECT_EQ(ToUtf8(url.GetHost()), c.host) << ToUtf8(c.url);
        EXPECT_EQ(url.port, c.port) << ToUtf8(c.url);
        EXPECT_EQ(ToUtf8(url.GetPath()), c.path) << ToUtf8(c.url);
    }
}

TEST(URLHelper, AFailedParseLeavesNothingOfTheLastOne) {
    URLHelper url;
    url.Parse(u"http://first.example.jp:8080/a");
    url.Parse(u"not a url");
    EXPECT_EQ(url.GetScheme(), u"");
    EXPECT_EQ(url.GetHost(), u"");
    EXPECT_EQ(url.port, 0);
    EXPECT_EQ(url.GetPath(), u"");
}

} // namespace
