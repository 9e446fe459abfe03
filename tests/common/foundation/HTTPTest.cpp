// The HTTP client against scripted loopback servers: what it sends, what it makes of malformed or
// unusual answers, redirects, credentials and their scope, and its failures.
#include "common/foundation/HTTP.h"
#include "common/foundation/CommonMessage.h"
#include "platform/Random.h"
#include "tests/common/foundation/CommonMessageText.h"
#include "tests/common/foundation/HTTPTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {
// Runs a real HTTP object against loopback servers whose answers are scripted, then compares the
// raw request bytes the server recorded and the state left in http_. A test sets headers, body,
// parts, proxy or authorization on http_ and calls Request; calls meant to throw go through
// Failure, which turns the network_error into its text. Request uses up the request headers and
// body, so loops set them again for each case. Proxy settings, the provider pointer, limits and
// remembered credentials stay in http_ from one request to the next, and several tests depend on
// that.
std::u16string Wide(const std::string& text) {
    return FromUtf8(text);
}

// Minimal complete answer for tests that care about the request rather than the response. Scripts
// give it as the final answer, so an attempt that receives it ends the request.
const std::string kOk = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nbody";

class HTTPTest : public ::testing::Test {
protected:
    // Declared before http_, so it is constructed first and destroyed last, and the client lives
    // entirely inside its lifetime.
    NetworkState state_;
    HTTP http_;

    // Runs the request and gives the text of the network_error it must throw.
    std::string Failure(const std::u16string& method, const std::string& url) {
        // Both fallback texts are in parentheses and match no expected message, so a missing throw
        // or a wrong exception type shows up in the comparison itself. Tests may also expect "(no
        // failure)" on purpose, as the credential scope cases do.
        try {
            http_.Request(method, Wide(url));
        } catch (const NetworkHelper::network_error& error) {
            return What(error);
        } catch (...) {
            return "(an exception other than network_error)";
        }
        return "(no failure)";
    }
};

TEST_F(HTTPTest, AGetSendsThePathHostAndSortedHeadersAndKeepsTheResponse) {
    // The header value is three double-byte Shift-JIS characters and must be decoded, while the
    // body starts with the Shift-JIS bytes of あ and must come back byte for byte.
    LoopbackServer server(LoopbackServer::Replies({"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Word: "
                                                   "\x83\x4e\x83\x47\x83\x89\r\n\r\n\x82\xa0line\r\n"}));
    // Set in the opposite order to the expected one: the request must list Accept, Host,
    // User-Agent, with the generated Host sorted in among the caller's headers.
    http_.requestHeaders[u"User-Agent"] = u"Quellan";
    http_.requestHeaders[u"Accept"] = u"*/*";
    http_.Request(u"GET", Wide(server.Url("/words/list.txt?id=3&n=2")));

    const std::string port = std::to_string(server.Port());
    ASSERT_EQ(server.Requests().size(), 1u);
    // The whole request is compared, so an extra header or a changed order fails too. The request
    // is HTTP/1.0 although the server answers with 1.1, and the query string stays in the request
    // line.
    EXPECT_EQ(server.Requests()[0],
              "GET /words/list.txt?id=3&n=2 HTTP/1.0\r\nAccept: */*\r\nHost: 127.0.0.1:" + port +
                  "\r\nUser-Agent: Quellan\r\n\r\n");
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetStatusText(), u"OK");
    EXPECT_EQ(http_.GetResponseBody(), "\x82\xa0line\r\n");
    // Lookup ignores the case of the name; a header that was not received gives an empty string
    // instead of an error.
    EXPECT_EQ(http_.GetResponseHeader(u"content-TYPE"), u"text/plain");
    EXPECT_EQ(http_.GetResponseHeader(u"X-Word"), u"クエラ");
    EXPECT_EQ(http_.GetResponseHeader(u"X-Missing"), u"");
    // Request empties the header map, so a caller must fill it again before the next call.
    EXPECT_TRUE(http_.requestHeaders.empty());
}

TEST_F(HTTPTest, PostCarriesTheBodyAndItsLength) {
    struct Case {
        std::u16string method;
        std::string body;
        // The empty string means the header must be absent, which differs from "0": an empty POST
        // still announces a length, an empty GET does not.
        std::string expectedLength; // "" for no header
    };
    // The second body counts 5 for "name=", 6 for the escapes and 10 for "&score=120", so 21
    // bytes; the escapes are sent as they are. Its lower-case method checks that the body is sent
    // whatever the case of the method name.
    const Case cases[] = {
        {u"POST", "", "0"},
        {u"post", "name=%83%4e&score=120", "21"},
        {u"GET", "", ""},
        {u"PUT", "abc", "3"},
    };
    for (const Case& c : cases) {
        LoopbackServer server(LoopbackServer::Replies({kOk}));
        http_.requestHeaders[u"Content-Type"] = u"application/x-www-form-urlencoded";
        http_.requestBody = c.body;
        http_.Request(c.method, Wide(server.Url("/rank.pl")));
        ASSERT_EQ(server.Requests().size(), 1u);
        const std::string request = server.Requests()[0];
        // HeaderOf gives "" both for a missing header and for an empty one, so the next check asks
        // separately whether the line exists.
        EXPECT_EQ(HeaderOf(request, "Content-Length"), c.expectedLength) << request;
        EXPECT_EQ(HasHeader(request, "Content-Length"), !c.expectedLength.empty()) << request;
        // The 4 skips the blank line that ends the headers; what follows must be the body and
        // nothing more.
        EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), c.body);
        EXPECT_TRUE(http_.requestBody.empty());
    }
}

TEST_F(HTTPTest, PartsGoOutAsAMultipartBodyUnderADrawnBoundary) {
    // Fills the parts anew on each call because a successful request empties them, then returns
    // the request as the server received it.
    const auto send = [this](LoopbackServer& server, bool withRequestBody) {
        HTTP::Part file;
        file.headers[u"Content-Disposition"] = u"form-data; name=\"file\"; filename=\"score.csv\"";
        file.headers[u"Content-Type"] = u"application/octet-stream";
        // The s suffix keeps the embedded zero byte: this is a 7-byte string, where a plain
        // literal would end at the zero and lose the last two bytes.
        file.data = "a,b\r\n\x00\xff"s;
        HTTP::Part name;
        name.headers[u"Content-Disposition"] = u"form-data; name=\"name\"";
        name.data = "\x83\x4e";
        // Inserted out of order on purpose. The body must follow the order of the keys, so "1name"
        // comes before "2file"; the keys themselves do not appear in the output.
        http_.parts[u"2file"] = file;
        http_.parts[u"1name"] = name;
        if (withRequestBody) {
            // With parts present the plain body must be dropped; the expected text below is the
            // same for both values of withRequestBody.
            http_.requestBody = "ignored=1";
        }
        // Seeded again right before each request, so the boundary depends on the seed alone and
        // not on how many numbers were drawn earlier.
        platform::SeedRandom(7);
        http_.Request(u"POST", Wide(server.Url("/upload")));
        return server.Requests().back();
    };
    for (bool withRequestBody : {false, true}) {
        LoopbackServer server(LoopbackServer::Replies({kOk}));
        const std::string request = send(server, withRequestBody);
        const std::string type = HeaderOf(request, "Content-Type");
        const std::string prefix = "multipart/form-data; boundary=";
        // rfind with position 0 can match only at the start, which makes this a starts-with test.
        ASSERT_EQ(type.rfind(prefix, 0), 0u) << type;
        const std::string boundary = type.substr(prefix.size());
        // 27 dashes followed by 13 drawn characters, each a lower-case letter or a digit.
        ASSERT_EQ(boundary.size(), 40u);
        EXPECT_EQ(boundary.substr(0, 27), std::string(27, '-'));
        EXPECT_EQ(boundary.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 27), std::string::npos);

        // Each delimiter line is the boundary with two more dashes in front, and the last one also
        // has two behind. The line break before a delimiter belongs to the delimiter, so the file
        // data keeps its own "\r\n" before the zero byte.
        const std::string expected =
            "--" + boundary + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n\x83\x4e\r\n" + "--" +
            boundary + "\r\nContent-Disposition: form-data; name=\"file\"; " +
            "filename=\"score.csv\"\r\nContent-Type: application/octet-stream\r\n\r\n" + "a,b\r\n\x00\xff"s +
            "\r\n--" + boundary + "--\r\n";
        const std::string body = request.substr(request.find("\r\n\r\n") + 4);
        EXPECT_EQ(body, expected);
        // The length covers the delimiters and part headers as well as the data, and counts the
        // zero byte.
        EXPECT_EQ(HeaderOf(request, "Content-Length"), std::to_string(expected.size()));
        EXPECT_TRUE(http_.parts.empty());

        // The same seed draws the same boundary.
        LoopbackServer again(LoopbackServer::Replies({kOk}));
        // This server listens on another port and gets no plain body, so neither of them may
        // influence the boundary.
        EXPECT_EQ(HeaderOf(send(again, false), "Content-Type"), type);
    }
}

TEST_F(HTTPTest, TheHostHeaderNamesTheURLsHostWithANonDefaultPort) {
    // Through a scripted proxy, so that any host and port can be named.
    struct Case {
        std::string url;
        std::string requestLine;
        std::string host;
    };
    // Through a proxy the request line carries the full URL, while Host names the URL's host and
    // not the proxy. The default port is left out and 8080 is kept; an IPv6 address keeps its
    // brackets before the port; the space in the path goes out as %20.
    const Case cases[] = {
        {"http://ranking.example.jp/cgi/rank.pl?x=1",
         "GET http://ranking.example.jp/cgi/rank.pl?x=1 HTTP/1.0", "ranking.example.jp"},
        {"http://ranking.example.jp:8080/", "GET http://ranking.example.jp:8080/ HTTP/1.0",
         "ranking.example.jp:8080"},
        {"http://[2001:db8::1]:81/a b", "GET http://[2001:db8::1]:81/a%20b HTTP/1.0", "[2001:db8::1]:81"},
    };
    for (const Case& c : cases) {
        LoopbackServer proxy(LoopbackServer::Replies({kOk}));
        http_.proxyServer = u"127.0.0.1";
        // Each case has its own server and so its own port; the proxy setting would otherwise
        // still point to the previous one.
        http_.proxyPort = proxy.Port();
        http_.Request(u"GET", Wide(c.url));
        ASSERT_EQ(proxy.Requests().size(), 1u);
        const std::string request = proxy.Requests()[0];
        EXPECT_EQ(request.substr(0, request.find("\r\n")), c.requestLine);
        EXPECT_EQ(HeaderOf(request, "Host"), c.host);
    }
}

TEST_F(HTTPTest, ARedirectStartsAFreshAttemptAtTheNewAddress) {
    // Declared before first, whose script holds a reference to it, so it is destroyed after that
    // server.
    LoopbackServer target(LoopbackServer::Replies({"HTTP/1.0 200 OK\r\nX-New: 2\r\n\r\nmoved here"}));
    LoopbackServer first([&target](LoopbackServer& server, int fd, int index) {
        const std::string request = LoopbackServer::ReadRequest(fd);
        server.Record(request);
        // The first request is challenged, so the second one carries credentials when it meets the
        // redirect. Without this step the check for a missing Authorization at the target would
        // prove nothing.
        if (index == 0) {
            LoopbackServer::SendAll(
                fd, "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n");
        } else {
            // The lower-case "location" checks that the header is found whatever its case.
            LoopbackServer::SendAll(fd, "HTTP/1.0 302 Found\r\nX-Old: 1\r\nlocation: " + target.Url("/b") +
                                            "\r\n\r\n");
        }
    });
    ScriptedAuthorization provider(u"player", u"pass");
    http_.authorization = &provider;
    // The body must survive the 401 and the 302: it is sent in three attempts and must reach the
    // target whole.
    http_.requestBody = "a=1";
    http_.Request(u"POST", Wide(first.Url("/a")));

    ASSERT_EQ(first.Requests().size(), 2u);
    EXPECT_TRUE(HasHeader(first.Requests()[1], "Authorization"));
    ASSERT_EQ(target.Requests().size(), 1u);
    const std::string moved = target.Requests()[0];
    // The method stays POST after a 302, and its body and length go along.
    EXPECT_EQ(moved.substr(0, moved.find("\r\n")), "POST /b HTTP/1.0");
    EXPECT_FALSE(HasHeader(moved, "Authorization")) << "credentials stay with the server they were given for";
    EXPECT_EQ(HeaderOf(moved, "Content-Length"), "3");
    EXPECT_EQ(moved.substr(moved.find("\r\n\r\n") + 4), "a=1");
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetResponseBody(), "moved here");
    // Response headers belong to one attempt. Those of the 401 and the 302 must be gone once the
    // final answer is in.
    EXPECT_EQ(http_.GetResponseHeader(u"X-New"), u"2");
    EXPECT_EQ(http_.GetResponseHeader(u"X-Old"), u"") << "headers of an earlier attempt";
    EXPECT_EQ(http_.GetResponseHeader(u"WWW-Authenticate"), u"");
}

TEST_F(HTTPTest, AContinueResponseIsFollowedByTheRealOne) {
    // Both header blocks arrive as one answer on one connection. The interim status and its
    // headers must be dropped, and reading must go on with the next status line instead of taking
    // it for the body.
    LoopbackServer server(LoopbackServer::Replies(
        {"HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.1 200 Fine\r\nX-Final: 2\r\n\r\nthe body"}));
    http_.Request(u"GET", Wide(server.Url("/")));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetStatusText(), u"Fine");
    EXPECT_EQ(http_.GetResponseBody(), "the body");
    EXPECT_EQ(http_.GetResponseHeader(u"X-Final"), u"2");
    EXPECT_EQ(http_.GetResponseHeader(u"X-Interim"), u"");
}

TEST_F(HTTPTest, HeadersAreReadAcrossFoldedLinesAndUnusualBytes) {
    // The status line has no reason text, which is accepted and gives an empty status text.
    LoopbackServer server(LoopbackServer::Replies({"HTTP/1.0 200\r\n"
                                                   "X-Folded:\r\n  starts on the next line\r\n"
                                                   "X-Continued: first\r\n second\r\n\tthird\r\n"
                                                   "X-Trailing: kept  \r\n"
                                                   "X-Empty:\r\n"
                                                   "X-Bytes: a\x81\xff\x82\xa0z\r\n"
                                                   "X-Kana: \xb1\xb2\x81\r\n"
                                                   "X-Twice: 1\r\nX-Twice: 2\r\n"
                                                   "\r\n"}));
    http_.Request(u"GET", Wide(server.Url("/")));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetStatusText(), u"");
    // A value that starts on a continuation line gets no leading space.
    EXPECT_EQ(http_.GetResponseHeader(u"X-Folded"), u"starts on the next line");
    // Each fold becomes a single space, whether the next line begins with a space or a tab.
    EXPECT_EQ(http_.GetResponseHeader(u"X-Continued"), u"first second third");
    // Spaces at the end of a line belong to the value and are not trimmed.
    EXPECT_EQ(http_.GetResponseHeader(u"X-Trailing"), u"kept  ");
    EXPECT_EQ(http_.GetResponseHeader(u"X-Empty"), u"");
    // 0x81 is a Shift-JIS lead byte but 0xFF cannot follow it, so each becomes one replacement
    // character and decoding resumes at 0x82 0xA0, which is あ.
    EXPECT_EQ(http_.GetResponseHeader(u"X-Bytes"), u"a\uFFFD\uFFFDあz");
    // Half-width kana are single bytes; the final 0x81 is a lead byte with nothing after it and is
    // replaced alone.
    EXPECT_EQ(http_.GetResponseHeader(u"X-Kana"), u"ｱｲ\uFFFD");
    // When a name occurs twice, the later value replaces the earlier one.
    EXPECT_EQ(http_.GetResponseHeader(u"X-Twice"), u"2");
    EXPECT_EQ(http_.GetResponseBody(), "");
}

TEST_F(HTTPTest, AResponseCutOffInsideItsHeadersFailsWithMessage150) {
    // The answers end at different points: before any byte, in the status line, in a header name,
    // in a value, in a folded line, or with complete headers but no closing blank line. The last
    // one is a complete interim answer with no real one after it, which counts as cut off too.
    const std::string cases[] = {
        "",
        "HTTP/1.0",
        "HTTP/1.0 200 OK",
        "HTTP/1.0 200 OK\r\n",
        "HTTP/1.0 200 OK\r\nContent-Type: te",
        "HTTP/1.0 200 OK\r\nContent-Type",
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n",
        "HTTP/1.0 200 OK\r\nX: a\r\n \r",
        "HTTP/1.1 100 Continue\r\n\r\n",
    };
    // One http_ serves all the cases, so a failed request must not disturb the next one.
    for (const std::string& response : cases) {
        LoopbackServer server(LoopbackServer::Replies({response}));
        LogCapture log;
        EXPECT_EQ(Failure(u"GET", server.Url("/")), Message(150)) << response;
        EXPECT_TRUE(Logged(log, 1, "HTTP: ホストとの通信に失敗しました。"));
    }
}

TEST_F(HTTPTest, FiveRedirectsUseUpTheAttempts) {
    // A request gets five attempts in all, the first included. Four redirects take /0 to /4, and
    // the fifth attempt is answered; with five redirects the fifth attempt is still sent away and
    // none is left.
    for (int redirects : {4, 5}) {
        LoopbackServer server([redirects](LoopbackServer& self, int fd, int index) {
            self.Record(LoopbackServer::ReadRequest(fd));
            if (index < redirects) {
                LoopbackServer::SendAll(fd, "HTTP/1.0 302 Found\r\nLocation: " +
                                                self.Url("/" + std::to_string(index + 1)) + "\r\n\r\n");
            } else {
                LoopbackServer::SendAll(fd, kOk);
            }
        });
        LogCapture log;
        if (redirects == 4) {
            http_.Request(u"GET", Wide(server.Url("/0")));
            EXPECT_EQ(http_.statusCode, 200);
            // The space after the 4 makes the comparison cover the whole path.
            EXPECT_EQ(server.Requests().back().substr(0, 7), "GET /4 ");
        } else {
            EXPECT_EQ(Failure(u"GET", server.Url("/0")), Message(149));
            EXPECT_TRUE(Logged(log, 1, "HTTP: データを受信できませんでした。"));
            // Five requests reached the server: the client gives up without following the last
            // Location.
            EXPECT_EQ(server.Requests().size(), 5u);
        }
    }
}

TEST_F(HTTPTest, AnAuthorizationDemandIsAnsweredThroughTheProvider) {
    // 401 until the request carries player:pass.
    LoopbackServer server([](LoopbackServer& self, int fd, int) {
        const std::string request = LoopbackServer::ReadRequest(fd);
        self.Record(request);
        if (HeaderOf(request, "Authorization") == "Basic cGxheWVyOnBhc3M=") {
            LoopbackServer::SendAll(fd, "HTTP/1.0 200 OK\r\n\r\nwelcome");
        } else {
            LoopbackServer::SendAll(fd,
                                    "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Ranking, "
                                    "Quellan\"\r\n\r\n");
        }
    });
    ScriptedAuthorization provider(u"player", u"pass");
    http_.authorization = &provider;
    LogCapture log;
    http_.Request(u"GET", Wide(server.Url("/rank/top.html")));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetResponseBody(), "welcome");
    EXPECT_EQ(provider.realms, std::vector<std::string>{"Ranking, Quellan"});
    // The first request goes out without credentials and the second answers the challenge.
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_FALSE(HasHeader(server.Requests()[0], "Authorization"));
    EXPECT_TRUE(Logged(log, 2, "HTTP: 認証"));
    for (const auto& line : log.Lines()) {
        // The fragment is the Base64 form of "player" alone, so a log line that shows just the
        // first part of the credential fails too.
        EXPECT_EQ(line.text.find("cGxheWVy"), std::string::npos)
            << "the credential in the log: " << line.text;
    }
    // The header does appear in the detailed log, so the search above had a line to examine.
    EXPECT_TRUE(Logged(log, 3, "Authorization: "));

    // Later requests inside the folder carry the credential at once; others never.
    struct Case {
        std::string url;
        bool carries;
    };
    const std::string port = std::to_string(server.Port());
    // The credential was given for /rank/top.html, so its folder is /rank/. A slash in the query
    // does not count as part of the path, /rankings/ shares letters but not the folder, and
    // /other/rank/ has the folder's name in the wrong place.
    const Case cases[] = {
        {"http://127.0.0.1:" + port + "/rank/top.html", true},
        {"http://127.0.0.1:" + port + "/rank/other.html?x=/", true},
        {"http://127.0.0.1:" + port + "/rank/deeper/page", true},
        {"http://127.0.0.1:" + port + "/rankings/", false},
        {"http://127.0.0.1:" + port + "/", false},
        {"http://127.0.0.1:" + port + "/other/rank/top.html", false},
    };
    for (const Case& c : cases) {
        // Index of the first request this case will cause; later ones may be added by retries.
        const size_t before = server.Requests().size();
        // A provider that declines. A request can then succeed only with the remembered
        // credential, and one sent without it ends at the 401 with message 151.
        ScriptedAuthorization refuse(u"", u"", false);
        http_.authorization = &refuse;
        const std::string failure = Failure(u"GET", c.url);
        const std::string request = server.Requests().at(before);
        EXPECT_EQ(HasHeader(request, "Authorization"), c.carries) << c.url;
        EXPECT_EQ(failure, c.carries ? "(no failure)" : Message(151)) << c.url;
    }
}

TEST_F(HTTPTest, CredentialsNeverGoToAnotherHostOrPort) {
    const std::string challenge = "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=x\r\n\r\n";
    // The replies are used in order: the first request is challenged, and its retry is accepted.
    LoopbackServer first(LoopbackServer::Replies({challenge, kOk}));
    LoopbackServer other(LoopbackServer::Replies({kOk}));
    ScriptedAuthorization provider(u"id", u"pw");
    http_.authorization = &provider;
    http_.Request(u"GET", Wide(first.Url("/")));
    EXPECT_EQ(provider.realms, std::vector<std::string>{"x"}); // unquoted realm as it is

    http_.Request(u"GET", Wide(other.Url("/")));
    EXPECT_FALSE(HasHeader(other.Requests()[0], "Authorization"));
    // The same server by another name is another host.
    http_.Request(u"GET", Wide("http://localhost:" + std::to_string(first.Port()) + "/"));
    EXPECT_FALSE(HasHeader(first.Requests().back(), "Authorization"));
}

TEST_F(HTTPTest, AuthorizationFailures) {
    struct Case {
        std::string challengeHeader;
        bool withProvider;
        bool accept;
        std::string failure;
        // Number of times the provider must have been asked, counted by the realms it recorded.
        size_t prompts;
    };
    // A missing provider fails with its own text. A Digest challenge, or a 401 without a
    // challenge, fails before the provider is asked; a refusal ends the request after one prompt.
    // The last case also shows that the scheme and the realm parameter are matched without regard
    // to case.
    const Case cases[] = {
        {"WWW-Authenticate: Basic realm=\"r\"", false, true, "認証に失敗しました。", 0},
        {"WWW-Authenticate: Digest realm=\"r\", nonce=\"1\"", true, true, Message(151), 0},
        {"X-Nothing: 1", true, true, Message(151), 0},
        {"WWW-Authenticate: Basic realm=\"r\"", true, false, Message(151), 1},
        // wrong credentials: every attempt asks again until the attempts are used up
        {"WWW-Authenticate: basic REALM=\"r\"", true, true, Message(149), 5},
    };
    for (const Case& c : cases) {
        // The same 401 answers each attempt, so supplied credentials never help.
        LoopbackServer server(
            LoopbackServer::Replies({"HTTP/1.0 401 Unauthorized\r\n" + c.challengeHeader + "\r\n\r\n"}));
        ScriptedAuthorization provider(u"id", u"wrong", c.accept);
        http_.authorization = c.withProvider ? &provider : nullptr;
        LogCapture log;
        EXPECT_EQ(Failure(u"GET", server.Url("/")), c.failure) << c.challengeHeader;
        EXPECT_EQ(provider.realms.size(), c.prompts) << c.challengeHeader;
        // The case that uses up its attempts ends with another message, so this log line is not
        // expected for it.
        if (c.failure != Message(149)) {
            EXPECT_TRUE(Logged(log, 1, "HTTP: 認証に失敗しました。"));
        }
    }
}

TEST_F(HTTPTest, TheProxyCredentialGoesOnlyToItsProxy) {
    // A proxy that wants proxy:secret.
    const auto proxyScript = [](LoopbackServer& self, int fd, int) {
        const std::string request = LoopbackServer::ReadRequest(fd);
        self.Record(request);
        if (HeaderOf(request, "Proxy-Authorization") == "Basic cHJveHk6c2VjcmV0") {
            LoopbackServer::SendAll(fd, kOk);
        } else {
            LoopbackServer::SendAll(fd, "HTTP/1.0 407 Proxy Authentication Required\r\n"
                                        "Proxy-Authenticate: Basic realm=\"proxy\"\r\n\r\n");
        }
    };
    // Both proxies run the same script and accept the same credential, so they differ only in
    // port.
    LoopbackServer proxy(proxyScript);
    LoopbackServer otherProxy(proxyScript);
    LoopbackServer origin(LoopbackServer::Replies({kOk}));
    ScriptedAuthorization provider(u"proxy", u"secret");
    http_.authorization = &provider;
    http_.proxyServer = u"127.0.0.1";
    http_.proxyPort = proxy.Port();

    http_.Request(u"GET", u"http://words.example.jp/list.txt");
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(provider.realms, std::vector<std::string>{"proxy"});
    http_.Request(u"GET", u"http://words.example.jp/other.txt");
    EXPECT_EQ(provider.realms.size(), 1u) << "sent at once the second time";
    // Three requests for two calls: the refused one, its retry, and the second call, which needed
    // no prompt.
    ASSERT_EQ(proxy.Requests().size(), 3u);
    EXPECT_FALSE(HasHeader(proxy.Requests()[0], "Proxy-Authorization"));
    EXPECT_TRUE(HasHeader(proxy.Requests()[2], "Proxy-Authorization"));

    // The address is unchanged, but a new port makes it another proxy: the first request goes
    // without the credential and the provider is asked a second time.
    http_.proxyPort = otherProxy.Port();
    http_.Request(u"GET", u"http://words.example.jp/list.txt");
    EXPECT_FALSE(HasHeader(otherProxy.Requests()[0], "Proxy-Authorization"));
    EXPECT_EQ(provider.realms.size(), 2u);

    // An empty proxy name means a direct connection, and the stored proxy credential must not
    // reach the origin server.
    http_.proxyServer.clear();
    http_.Request(u"GET", Wide(origin.Url("/")));
    EXPECT_FALSE(HasHeader(origin.Requests()[0], "Proxy-Authorization"));
}

TEST_F(HTTPTest, AProxyDemandFromAServerThatIsNoProxyIsAnOrdinaryAnswer) {
    // With no proxy configured, a 407 is handed to the caller like any other status: no exception,
    // no retry and no prompt.
    LoopbackServer server(LoopbackServer::Replies(
        {"HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\nno"}));
    ScriptedAuthorization provider(u"id", u"pw");
    http_.authorization = &provider;
    http_.Request(u"GET", Wide(server.Url("/")));
    EXPECT_EQ(http_.statusCode, 407);
    EXPECT_TRUE(provider.realms.empty());
}

TEST_F(HTTPTest, HttpsIsRefusedBeforeAnythingIsSent) {
    LoopbackServer server(LoopbackServer::Replies({kOk}));
    // The s suffix on the second element gives both the type std::string, without which the list's
    // element type could not be deduced. The upper-case scheme must be recognized as well.
    for (const std::string& url :
         {"https://127.0.0.1:" + std::to_string(server.Port()) + "/", "HTTPS://127.0.0.1/"s}) {
        http_.requestHeaders[u"User-Agent"] = u"Quellan";
        EXPECT_EQ(Failure(u"POST", url), "https の URL には対応していません。");
        // The headers are used up even when the URL is refused before connecting.
        EXPECT_TRUE(http_.requestHeaders.empty());
    }
    // A redirect there is refused the same way.
    LoopbackServer redirect(LoopbackServer::Replies({"HTTP/1.0 302 Found\r\nLocation: https://127.0.0.1:" +
                                                     std::to_string(server.Port()) + "/\r\n\r\n"}));
    EXPECT_EQ(Failure(u"GET", redirect.Url("/")), "https の URL には対応していません。");
    // Gives the server's thread time to notice a connection; checking at once could find 0 simply
    // because the count had not been updated yet.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(HTTPTest, OnlyNetworkErrorsLeaveARequest) {
    LoopbackServer server(LoopbackServer::Replies({kOk}));
    // The conversion of the header fails inside Request, and its error must still arrive as a
    // network_error rather than under its own type.
    http_.requestHeaders[u"X-Face"] = u"\U0001F600"; // no Shift-JIS form
    http_.requestBody = "x";
    http_.parts[u"p"].data = "kept";
    EXPECT_EQ(Failure(u"POST", server.Url("/")), "Failed to convert string.");
    EXPECT_TRUE(http_.requestHeaders.empty());
    EXPECT_TRUE(http_.requestBody.empty());
    // Headers and body are cleared after a failure as after a success; parts differ, being emptied
    // only when the request succeeds.
    EXPECT_EQ(http_.parts.size(), 1u) << "parts stay after a failure";
}

TEST_F(HTTPTest, ConnectionFailuresAndSilentServersEndTheRequest) {
    {
        int port = 0;
        {
            // The inner scope destroys the server and closes its port before the request is made,
            // which leaves a port number where nothing listens.
            LoopbackServer closed([](LoopbackServer&, int, int) {});
            port = closed.Port();
        }
        http_.requestHeaders[u"User-Agent"] = u"Quellan";
        EXPECT_EQ(Failure(u"GET", "http://127.0.0.1:" + std::to_string(port) + "/"), Message(107));
        EXPECT_TRUE(http_.requestHeaders.empty());
    }
    {
        LoopbackServer silent([](LoopbackServer& self, int fd, int) {
            LoopbackServer::ReadRequest(fd);
            // Keeps the connection open without answering, so the client's own timeout has to end
            // the wait; closing here would give the message for a cut-off response instead.
            self.WaitForClose(fd);
        });
        http_.timeout = 200ms;
        const auto start = std::chrono::steady_clock::now();
        // The text after the message names the call that timed out and its error number.
        EXPECT_EQ(Failure(u"GET", silent.Url("/")), Message(106) + "  recv[110]");
        // A wide bound for slow machines: it shows that the 200 ms setting took effect, not how
        // exactly it was kept.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    }
}

TEST_F(HTTPTest, AResponseLargerThanTheLimitFails) {
    LoopbackServer server(LoopbackServer::Replies({"HTTP/1.0 200 OK\r\n\r\n" + std::string(3000, 'w')}));
    // The 3000-byte body passes 2048 but fits in 4096 even with its 19 bytes of headers, so the
    // test does not depend on whether headers count toward the limit.
    http_.maxResponseSize = 2048;
    EXPECT_EQ(Failure(u"GET", server.Url("/")), Message(149));
    http_.maxResponseSize = 4096;
    http_.Request(u"GET", Wide(server.Url("/")));
    EXPECT_EQ(http_.GetResponseBody().size(), 3000u);
}

} // namespace
