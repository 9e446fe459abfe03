// nginx started by a test on a loopback port, serving the files a test puts in its folder.
#pragma once

#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// One nginx process (no master, so the same set-up works with and without root) listening on
// 127.0.0.1, everything it writes inside its own temporary folder; stopped with the object.
// Files put with Serve are answered at "/" + their name. `locations` are extra lines for the
// server block ("location = /agent { return 200 \"$http_user_agent\"; }"). A request line naming a
// whole URL (as a client sends it through a proxy) is answered from the same files, so the server
// also stands in for a forward proxy. Throws std::runtime_error when nginx cannot be started.
class NginxServer {
public:
    explicit NginxServer(const std::string& locations = "") {
        const std::string root = dir_.Path().string();
        std::filesystem::create_directories(root + "/www");
        const auto config = [root, locations](int port) {
            std::string text = "daemon off;\nmaster_process off;\npid " + root + "/nginx.pid;\n";
            text += "error_log " + root + "/error.log;\nevents { worker_connections 16; }\nhttp {\n";
            text += "  access_log off;\n";
            for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
                text += std::string("  ") + kind + "_temp_path " + root + "/" + kind + ";\n";
            }
            text += "  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " + root +
                    "/www;\n";
            text += locations + "  }\n}\n";
            TempDir::WriteFile(root + "/nginx.conf", text);
            return std::vector<std::string>{
                "-p", root, "-c", root + "/nginx.conf", "-e", root + "/error.log"};
        };
        process_ = std::make_unique<ServerProcess>("nginx", config, root + "/nginx.out");
    }

    int Port() const { return process_->Port(); }

    // Puts `bytes` at "/" + `name` (folders are made).
    void Serve(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir_.Path() / "www" / name;
        std::filesystem::create_directories(path.parent_path());
        TempDir::WriteFile(path.string(), bytes);
    }

    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(Port()) + path;
    }

private:
    TempDir dir_;
    std::unique_ptr<ServerProcess> process_;
};
