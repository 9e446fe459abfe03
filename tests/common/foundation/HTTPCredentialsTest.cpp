// Where kept credentials go: the narrowest folder of the same scheme, host and port; the proxy
// credential to its own proxy only; the Basic encoding and realms of challenges.
#include "common/foundation/HTTPCredentials.h"
#include "common/foundation/URLHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Parse fills an existing object, so this wrapper lets a URL be written inline as an argument. The
// result of Parse is not looked at, so give it well-formed URLs.
URLHelper Url(const std::u16string& text) {
    URLHelper url;
    url.Parse(text);
    return url;
}

TEST(HTTPCredentials, AServerCredentialGoesToItsFolderAndBelowOnly) {
    HTTPCredentials credentials;
    // The credential belongs to the folder, the path up to its last slash: "/score/upload.cgi" is
    // kept for "/score/".
    credentials.KeepForServer(Url(u"http://Example.org/score/upload.cgi"), u"Basic score");
    // The slashes in the query must not count. If they did, the folder would be
    // "/score/admin/x?y=/z/" and the lookup of "/score/admin/" below would fall back to "Basic
    // score".
    credentials.KeepForServer(Url(u"http://example.org/score/admin/x?y=/z/"), u"Basic admin");
    credentials.KeepForServer(Url(u"http://example.org/"), u"Basic root");
    const struct {
        std::u16string url;
        // An empty string means no credential applies. "/scores/list.cgi" gets the root credential
        // because the folder is compared with its closing slash, so "/score/" is no prefix of it.
        std::u16string expected;
    } cases[] = {
        {u"http://example.org/score/list.cgi", u"Basic score"},
        {u"http://EXAMPLE.org/score/deeper/list.cgi?a=/admin/", u"Basic score"},
        {u"http://example.org/score/admin/", u"Basic admin"},
        {u"http://example.org/scores/list.cgi", u"Basic root"},
        {u"http://example.org/index.html", u"Basic root"},
        {u"http://example.org:8080/score/list.cgi", u""},
        {u"http://example.com/score/list.cgi", u""},
        {u"ftp://example.org/score/list.cgi", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(credentials.ForServer(Url(c.url)), c.expected) << std::string(c.url.begin(), c.url.end());
    }
}

TEST(HTTPCredentials, TheProxyCredentialGoesToThatProxyOnly) {
    HTTPCredentials credentials;
    EXPECT_EQ(credentials.ForProxy(u"proxy.local", 3128), u"");
    credentials.KeepForProxy(u"Proxy.Local", 3128, u"Basic first");
    EXPECT_EQ(credentials.ForProxy(u"proxy.local", 3128), u"Basic first");
    // Host and port must both match; only the letter case of the host is free.
    EXPECT_EQ(credentials.ForProxy(u"proxy.local", 8080), u"");
    EXPECT_EQ(credentials.ForProxy(u"other.local", 3128), u"");
    credentials.KeepForProxy(u"other.local", 8080, u"Basic second");
    EXPECT_EQ(credentials.ForProxy(u"proxy.local", 3128), u"") << "one proxy credential at a time";
    EXPECT_EQ(credentials.ForServer(Url(u"http://proxy.local:3128/")), u"") << "never to a server";
}

TEST(HTTPCredentials, BasicEncodingAndRealms) {
    EXPECT_EQ(HTTPCredentials::Basic(u"Aladdin", u"open sesame"), u"Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    // The colon between name and password stays even when the password is empty: six bytes of name
    // and one colon make twelve Base64 characters, padding included.
    EXPECT_EQ(HTTPCredentials::Basic(u"名前", u""), u"Basic 5ZCN5YmNOg==") << "UTF-8 bytes";
    const std::u16string longId(80, u'i'); // Base64 longer than one line stays on one line
    // 80 + 1 + 1 = 82 bytes become 112 Base64 characters, beyond the 76 at which MIME encoders
    // break lines. A line break here would split the request header.
    EXPECT_EQ(HTTPCredentials::Basic(longId, u"p").find_first_of(u"\r\n"), std::u16string::npos);

    const struct {
        std::u16string challenge;
        // nullopt says there is no Basic realm to answer, while an empty string is a realm that
        // was given but is blank.
        std::optional<std::u16string> realm;
    } cases[] = {
        {u"Basic realm=\"Ranking, Quellan\"", u"Ranking, Quellan"},
        {u"BASIC REALM=\"r\", charset=\"UTF-8\"", u"r"},
        {u"Basic realm=plain", u"plain"},
        {u"Basic realm=\"unclosed", u"unclosed"},
        {u"Basic realm=", u""},
        {u"Digest realm=\"r\", nonce=\"1\"", std::nullopt},
        {u"Basic", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HTTPCredentials::BasicRealm(c.challenge), c.realm)
            << std::string(c.challenge.begin(), c.challenge.end());
    }
}

} // namespace
