// The HTTP client against real servers started on loopback ports: nginx (pages, forms, redirects,
// Basic authentication) and the tinyproxy forward proxy (with and without its Basic authentication).
#include "common/foundation/CommonMessage.h"
#include "common/foundation/HTTP.h"
#include "tests/common/foundation/CommonMessageText.h"
#include "tests/common/foundation/HTTPTestSupport.h"
#include "tests/support/NetworkTestSupport.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Raw Shift-JIS, 20 bytes with both line ends. The tests compare it byte for byte, so any
// conversion of the body on the way would show.
const std::string kWords =
    "\x8c\x8e\x81\x43\x82\xc2\x82\xab\r\n\x89\xd4\x81\x43\x82\xcd\x82\xc8\r\n"; // 月,つき 花,はな

// nginx in one process (no worker to switch users, so the same set-up works with and without
// root), everything it writes inside the test's folder.
std::unique_ptr<ServerProcess> StartNginx(const TempDir& dir) {
    const std::string root = dir.Path().string();
    std::filesystem::create_directories(root + "/www/private");
    TempDir::WriteFile(root + "/www/words.txt", kWords);
    TempDir::WriteFile(root + "/www/private/page.txt", "members only\n");
    TempDir::WriteFile(root + "/www/private/other.txt", "also members only\n");
    // The {PLAIN} prefix tells nginx that the password is stored unhashed, so no hashing tool is
    // needed.
    TempDir::WriteFile(root + "/htpasswd", "player:{PLAIN}s3cret\n");
    // Writes the configuration for the given port and returns the command line. The port is a
    // parameter because the file can only be written once it is known. root is captured by value,
    // so the function does not depend on this one's local variables.
    const auto config = [root](int port) {
        const std::string p = std::to_string(port);
        std::string hops;
        // Builds two redirect chains. /four/1 to /four/4 each point to the next number, which
        // makes four redirects up to /four/5; /five/1 to /five/5 make five up to /five/6.
        for (int i = 1; i <= 5; ++i) {
            const std::string n = std::to_string(i), next = std::to_string(i + 1);
            if (i < 5) {
                hops += "location = /four/" + n + " { return 302 /four/" + next + "; }\n";
            }
            hops += "location = /five/" + n + " { return 302 /five/" + next + "; }\n";
        }
        hops += "location = /four/5 { return 200 \"arrived\"; }\n";
        hops += "location = /five/6 { return 200 \"too far\"; }\n";
        // /form cannot echo the body itself: nginx answers a return before it reads the request
        // body, so $request_body would be empty. proxy_pass makes it read the body, and the values
        // then travel as headers to /echo on the same server. The temporary paths are all set
        // because the built-in ones may not be writable for the user who runs the tests.
        TempDir::WriteFile(
            root + "/nginx.conf",
            "daemon off;\nmaster_process off;\npid " + root + "/nginx.pid;\nerror_log " + root +
                "/error.log;\nevents { worker_connections 64; }\nhttp {\n"
                "  access_log off;\n"
                "  client_body_temp_path " +
                root + "/body;\n  proxy_temp_path " + root +
                "/proxy;\n"
                "  fastcgi_temp_path " +
                root + "/fastcgi;\n  uwsgi_temp_path " + root +
                "/uwsgi;\n"
                "  scgi_temp_path " +
                root +
                "/scgi;\n"
                "  server {\n    listen 127.0.0.1:" +
                p + ";\n    root " + root +
                "/www;\n"
                // the form echo: the proxied request carries what the client sent
                "    location = /form { proxy_pass http://127.0.0.1:" +
                p +
                "/echo;\n"
                "      proxy_set_header X-Method $request_method;\n"
                "      proxy_set_header X-Length $http_content_length;\n"
                "      proxy_set_header X-Type $http_content_type;\n"
                "      proxy_set_header X-Body $request_body; }\n"
                "    location = /echo { return 200 "
                "\"$http_x_method|$http_x_length|$http_x_type|$http_x_body\"; }\n"
                "    location /private/ { auth_basic \"Quellan Ranking\"; auth_basic_user_file " +
                root + "/htpasswd; }\n" + hops + "  }\n}\n");
        // The -e option covers messages nginx writes before it has read error_log from the
        // configuration.
        return std::vector<std::string>{"-p", root, "-c", root + "/nginx.conf", "-e", root + "/error.log"};
    };
    return std::make_unique<ServerProcess>("nginx", config, root + "/nginx.out");
}

// tinyproxy in the foreground, allowing loopback clients only; with `basicAuth` it wants
// "proxyuser" / "proxypass".
std::unique_ptr<ServerProcess> StartTinyproxy(const TempDir& dir, bool basicAuth) {
    // Each variant has its own folder, so their configurations and logs stay apart.
    // ThroughAForwardProxy reads the log by the name "proxy/tinyproxy.log", so change both
    // together.
    const std::string root = dir.Path().string() + (basicAuth ? "/auth-proxy" : "/proxy");
    std::filesystem::create_directories(root);
    const auto config = [root, basicAuth](int port) {
        // The log file is part of a check: ThroughAForwardProxy looks in it for the request line
        // the proxy received.
        TempDir::WriteFile(root + "/tinyproxy.conf",
                           "Port " + std::to_string(port) +
                               "\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\n"
                               "Allow 127.0.0.1\nLogLevel Connect\nLogFile \"" +
                               root + "/tinyproxy.log\"\nPidFile \"" + root + "/tinyproxy.pid\"\n" +
                               (basicAuth ? "BasicAuth proxyuser proxypass\n" : ""));
        return std::vector<std::string>{"-d", "-c", root + "/tinyproxy.conf"};
    };
    return std::make_unique<ServerProcess>("tinyproxy", config, root + "/tinyproxy.out");
}

// GoogleTest builds a new fixture for every test, so each one starts with its own nginx, folder
// and HTTP object, and credentials kept in one test cannot spare another its prompt.
class HTTPServerTest : public ::testing::Test {
protected:
    void SetUp() override { nginx_ = StartNginx(dir_); }

    // Valid only after SetUp, since the port comes from the running server.
    std::u16string Url(const std::string& path) const {
        return FromUtf8("http://127.0.0.1:" + std::to_string(nginx_->Port()) + path);
    }

    // Members are destroyed in reverse order, so the server goes before the folder it writes to.
    // Keep dir_ declared ahead of nginx_.
    TempDir dir_;
    NetworkState state_;
    std::unique_ptr<ServerProcess> nginx_;
    HTTP http_;
};

TEST_F(HTTPServerTest, GetAndPostWithFormBodies) {
    http_.requestHeaders[u"User-Agent"] = u"Quellan";
    http_.Request(u"GET", Url("/words.txt"));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetStatusText(), u"OK");
    EXPECT_EQ(http_.GetResponseBody(), kWords);
    // The name is given in lower case on purpose: nginx sends "Content-Length", and the lookup
    // must not depend on case. The value is "20".
    EXPECT_EQ(http_.GetResponseHeader(u"content-length"), FromUtf8(std::to_string(kWords.size())));

    http_.Request(u"GET", Url("/missing.txt"));
    EXPECT_EQ(http_.statusCode, 404) << "an error status is an answer, not a failure";

    struct Case {
        std::string body;
        // Method, length, type and body as /echo joins them. The first body has 46 characters; the
        // empty one must still be sent with a length of 0, otherwise the second field would be
        // blank.
        std::string echoed;
    };
    const Case cases[] = {
        {"id=%83v%83%8C%83C%83%84&score=1200&comment=abc",
         "POST|46|application/x-www-form-urlencoded|id=%83v%83%8C%83C%83%84&score=1200&comment=abc"},
        {"", "POST|0|application/x-www-form-urlencoded|"},
    };
    for (const Case& c : cases) {
        http_.requestHeaders[u"Content-Type"] = u"application/x-www-form-urlencoded";
        http_.requestBody = c.body;
        http_.Request(u"POST", Url("/form"));
        EXPECT_EQ(http_.statusCode, 200);
        EXPECT_EQ(http_.GetResponseBody(), c.echoed);
    }
}

TEST_F(HTTPServerTest, FourRedirectsAreFollowedAndTheFifthFails) {
    http_.Request(u"GET", Url("/four/1"));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetResponseBody(), "arrived");

    LogCapture log;
    try {
        // The answer to /five/5 is the fifth redirect. The request has to throw there and must not
        // reach the "too far" page.
        http_.Request(u"GET", Url("/five/1"));
        // FAIL records the failure and returns from the test, so the handler below sees only what
        // Request throws.
        FAIL() << "followed a fifth redirect";
    } catch (const NetworkHelper::network_error& error) {
        EXPECT_EQ(What(error), Message(149));
    }
    EXPECT_TRUE(Logged(log, 1, "HTTP: データを受信できませんでした。"));
}

TEST_F(HTTPServerTest, BasicAuthenticationAsksOnceAndSendsTheCredentialAtOnceAfterwards) {
    ScriptedAuthorization provider(u"player", u"s3cret");
    http_.authorization = &provider;
    // The first answer is a refusal that names the realm; the client asks the provider and repeats
    // the request, and the caller sees only the final 200.
    http_.Request(u"GET", Url("/private/page.txt"));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetResponseBody(), "members only\n");
    EXPECT_EQ(provider.realms, std::vector<std::string>{"Quellan Ranking"});

    http_.Request(u"GET", Url("/private/page.txt"));
    EXPECT_EQ(http_.statusCode, 200);
    // Another file in the same folder, so the credential kept for /private/ applies here too.
    http_.Request(u"GET", Url("/private/other.txt"));
    EXPECT_EQ(http_.GetResponseBody(), "also members only\n");
    EXPECT_EQ(provider.realms.size(), 1u) << "no second prompt";
}

TEST_F(HTTPServerTest, WrongOrCancelledCredentialsFail) {
    struct Case {
        // Whether the provider hands over its credentials or acts as a user who cancels.
        bool accept;
        std::string failure;
        size_t prompts;
    };
    // Wrong credentials are asked for five times before the request fails with the general message
    // 149; a cancelled prompt ends it at once with message 151. Both rounds share http_, so the
    // second also shows that the refused credentials do not stop a new prompt.
    for (const Case& c : {Case{true, Message(149), 5}, Case{false, Message(151), 1}}) {
        ScriptedAuthorization provider(u"player", u"wrong", c.accept);
        // The client gets only the address of a local object, so it has to be set anew in each
        // round before Request.
        http_.authorization = &provider;
        try {
            http_.Request(u"GET", Url("/private/page.txt"));
            FAIL() << "got in";
        } catch (const NetworkHelper::network_error& error) {
            EXPECT_EQ(What(error), c.failure);
        }
        EXPECT_EQ(provider.realms.size(), c.prompts);
    }
}

TEST_F(HTTPServerTest, ThroughAForwardProxy) {
    // As a local variable the proxy ends before the fixture's members do, while its folder still
    // exists.
    const std::unique_ptr<ServerProcess> proxy = StartTinyproxy(dir_, false);
    http_.proxyServer = u"127.0.0.1";
    http_.proxyPort = proxy->Port();
    http_.Request(u"GET", Url("/words.txt"));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetResponseBody(), kWords);

    http_.requestBody = "a=1&b=2";
    http_.Request(u"POST", Url("/form"));
    // The length is 7 for "a=1&b=2". The type is blank because this test sets no Content-Type and
    // the client adds none of its own.
    EXPECT_EQ(http_.GetResponseBody(), "POST|7||a=1&b=2");

    // The proxy was asked for the whole URL.
    const std::string log = TempDir::ReadFile(dir_ / "proxy/tinyproxy.log");
    // A proxy needs the absolute URL in the request line to know where to connect; a request made
    // directly to a server carries only the path.
    EXPECT_NE(log.find("GET http://127.0.0.1:" + std::to_string(nginx_->Port()) + "/words.txt HTTP/1.0"),
              std::string::npos)
        << log;
}

TEST_F(HTTPServerTest, ThroughAForwardProxyThatWantsCredentials) {
    const std::unique_ptr<ServerProcess> proxy = StartTinyproxy(dir_, true);
    ScriptedAuthorization provider(u"proxyuser", u"proxypass");
    http_.authorization = &provider;
    http_.proxyServer = u"127.0.0.1";
    http_.proxyPort = proxy->Port();
    http_.Request(u"GET", Url("/words.txt"));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetResponseBody(), kWords);
    // The configuration sets no realm, so this is the name tinyproxy gives by itself.
    EXPECT_EQ(provider.realms, std::vector<std::string>{"Tinyproxy"});

    http_.Request(u"GET", Url("/words.txt"));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(provider.realms.size(), 1u) << "the proxy credential goes at once the second time";

    // Through the proxy to the protected folder: both credentials, one prompt more.
    ScriptedAuthorization server(u"player", u"s3cret");
    // A new provider takes over, so its list shows just the prompts from here on. Had the proxy
    // credential been asked for again, "Tinyproxy" would stand in the list as well.
    http_.authorization = &server;
    http_.Request(u"GET", Url("/private/page.txt"));
    EXPECT_EQ(http_.statusCode, 200);
    EXPECT_EQ(http_.GetResponseBody(), "members only\n");
    EXPECT_EQ(server.realms, std::vector<std::string>{"Quellan Ranking"});

    // Refused proxy credentials cancelled by the user.
    HTTP fresh;
    // This needs an HTTP object of its own: http_ already keeps the working proxy credential and
    // would get through without a prompt.
    ScriptedAuthorization cancel(u"", u"", false);
    fresh.authorization = &cancel;
    fresh.proxyServer = u"127.0.0.1";
    fresh.proxyPort = proxy->Port();
    try {
        fresh.Request(u"GET", Url("/words.txt"));
        FAIL();
    } catch (const NetworkHelper::network_error& error) {
        // Cancelling at the proxy gives the same message as cancelling at the server in
        // WrongOrCancelledCredentialsFail.
        EXPECT_EQ(What(error), Message(151));
    }
}

} // namespace
