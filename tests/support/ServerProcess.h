// A real server program (nginx, tinyproxy) started by a test on a loopback port and stopped with it.
#pragma once

#include "tests/support/ChildProcess.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ServerProcess {
public:
    // Starts the program with the arguments that `arguments(port)` gives for a free loopback
    // port, its output going to `outputPath`, and waits (at most 10 s) until the port accepts
    // connections. A start that fails (the port taken in between) is tried again with another
    // port. Throws std::runtime_error when the program is missing or does not start.
    ServerProcess(const std::string& program,
                  const std::function<std::vector<std::string>(int port)>& arguments,
                  const std::string& outputPath);
    // Stops the program: SIGTERM, then SIGKILL after 5 s.
    ~ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }

    // The program's full path from PATH or the usual system folders; empty when not found.
    static std::string FindProgram(const std::string& name);

    // A port that was free a moment ago for TCP and UDP on every address, below the system's
    // range of ports for outgoing connections where there is room.
    static int FreePort();

private:
    bool WaitUntilReady();

    std::unique_ptr<ChildProcess> child_;
    int port_ = 0;
};
