// The lobby server lookup against a real nginx on a loopback port serving Shift-JIS bodies.
#include "common/foundation/NetworkHelper.h"
#include "lobby/LobbyConnect.h"
#include "tests/lobby/LobbyTestSupport.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// nginx in one process, everything it writes inside the test's folder, serving www/ and one
// answer that comes with an error status.
std::unique_ptr<ServerProcess> StartNginx(const TempDir& dir) {
    const std::string root = dir.Path().string();
    const auto config = [root](int port) {
        std::string temp;
        for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
            temp += std::string("  ") + kind + "_temp_path " + root + "/" + kind + ";\n";
        }
        TempDir::WriteFile(
            root + "/nginx.conf",
            "daemon off;\nmaster_process off;\npid " + root + "/nginx.pid;\nerror_log " + root +
                "/error.log;\nevents { worker_connections 16; }\nhttp {\n  access_log off;\n" + temp +
                "  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " + root +
                "/www;\n    location = /gone.pl { return 404 \"old[192.0.2.1:1];\"; }\n  }\n}\n");
        return std::vector<std::string>{"-p", root, "-c", root + "/nginx.conf", "-e", root + "/error.log"};
    };
    return std::make_unique<ServerProcess>("nginx", config, root + "/nginx.out");
}

TEST(LobbyLookup, TheBodyIsReadAsShiftJisAndSplitAtEverySemicolon) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "www");
    struct Case {
        const char* file;
        std::string body;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        // テスト鯖 in Shift-JIS; the blank and line end stay part of the pieces.
        {"lobby_location.pl",
         "Quellan[127.0.0.1:4000];\x83\x65\x83\x58\x83\x67\x8e\x49[lobby.example:5000]\r\n",
         {"Quellan[127.0.0.1:4000]", "テスト鯖[lobby.example:5000]\r\n"}},
        {"two.pl", "a[h:1];b[h:2]", {"a[h:1]", "b[h:2]"}},
        {"trailing.pl", "a[h:1];b[h:2];", {"a[h:1]", "b[h:2]"}},
        {"leading.pl", ";a[h:1];b[h:2]", {"", "a[h:1]", "b[h:2]"}},
        {"inner.pl", "a[h:1];;b[h:2]", {"a[h:1]", "", "b[h:2]"}},
        {"blank.pl", " a[h:1] ; b[h:2]", {" a[h:1] ", " b[h:2]"}},
        {"empty.pl", "", {}},
    };
    for (const Case& c : cases) {
        TempDir::WriteFile((dir.Path() / "www" / c.file).string(), c.body);
    }
    const std::unique_ptr<ServerProcess> nginx = StartNginx(dir);
    NetworkHelper::Startup();
    const std::string base = "http://127.0.0.1:" + std::to_string(nginx->Port()) + "/";

    LobbyConnect connect;
    for (const Case& c : cases) {
        connect.SetLookupUrl(FromUtf8(base + c.file));
        std::vector<std::u16string> entries{u"kept"};
        connect.SearchServers(entries);
        std::vector<std::string> got;
        for (size_t i = 1; i < entries.size(); ++i) {
            got.push_back(ToUtf8(entries[i]));
        }
        EXPECT_EQ(entries.front(), u"kept") << "entries are appended";
        EXPECT_EQ(got, c.entries) << c.file;
    }

    // Whatever the status, the body is read.
    connect.SetLookupUrl(FromUtf8(base + "gone.pl"));
    std::vector<std::u16string> entries;
    connect.SearchServers(entries);
    EXPECT_EQ(entries, std::vector<std::u16string>{u"old[192.0.2.1:1]"});

    // A server that cannot be reached fails with the HTTP client's error.
    connect.SetLookupUrl(u"http://127.0.0.1:1/lobby_location.pl");
    EXPECT_THROW(connect.SearchServers(entries), NetworkHelper::network_error);
}

} // namespace
