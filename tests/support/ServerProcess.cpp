// A real server program (nginx, tinyproxy) started by a test on a loopback port and stopped with it.
#include "tests/support/ServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

// Finds the program, then makes up to three attempts, each with a new port, a new argument list
// and a new child, until the child accepts a connection. WaitUntilReady reads both port_ and
// child_, so both are set before it is called. FreePort releases the port it has tested, so
// another process can take it before the child binds it; the further attempts cover that. After
// the last failure the program's own output becomes part of the exception's text.
ServerProcess::ServerProcess(const std::string& program,
                             const std::function<std::vector<std::string>(int port)>& arguments,
                             const std::string& outputPath) {
    const std::string path = FindProgram(program);
    if (path.empty()) {
        throw std::runtime_error(program + " is not installed (tools/install-packages.sh installs it)");
    }
    ChildProcess::Options options;
    options.outputPath = outputPath;
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = FreePort();
        std::vector<std::string> args = arguments(port_);
        // The program's path goes in front of the arguments, where argv[0] belongs.
        args.insert(args.begin(), path);
        child_ = std::make_unique<ChildProcess>(args, options);
        if (child_->Started() && WaitUntilReady()) {
            return;
        }
        // Lets go of the failed child before the next attempt, or before its output is read below.
        child_.reset();
    }
    std::ifstream output(outputPath);
    const std::string said((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    throw std::runtime_error(program + " did not start: " + said);
}

std::string ServerProcess::FindProgram(const std::string& name) {
    std::string folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // Added at the end, so PATH wins. The sbin folders are often absent from an ordinary user's
    // PATH, though servers are installed there.
    folders += ":/usr/sbin:/usr/bin:/sbin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        // For the last entry find gives npos, which min turns into the list's length; start then
        // moves past the end and the loop stops. In "/a::/b" the entries are "/a", an empty one
        // (start and end both 3) and "/b". Empty entries are skipped, since they would make a path
        // in the root folder.
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

namespace {

// Whether a socket of `type` can be bound to `port` on every address just now.
bool CanBind(int type, int port) {
    // No address reuse option is set, so a port that another socket listens on refuses the bind. A
    // socket that cannot be made counts as not bindable.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

// The lowest port of the range the system takes ports for outgoing connections from.
int EphemeralLow() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    // Zero when the range cannot be read, which sends FreePort to its fallback.
    return range >> low ? low : 0;
}

} // namespace

int ServerProcess::FreePort() {
    // Below the ephemeral range where there is room: a connection that another test makes in the
    // meantime cannot take the port before the program given it binds it.
    constexpr int kFirst = 10000;
    const int low = EphemeralLow();
    // Asks for more than 1000 ports of room. With a low end of 32768 the picks run from 10000 to
    // 32767; with 11000 the fallback is used.
    if (low > kFirst + 1000) {
        // Seeded from process id and clock, so that test programs running side by side try
        // different ports; one generator per thread needs no lock.
        thread_local std::minstd_rand pick(
            static_cast<unsigned>(::getpid()) ^
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int port = kFirst + static_cast<int>(pick() % static_cast<unsigned>(low - kFirst));
            if (CanBind(SOCK_STREAM, port) && CanBind(SOCK_DGRAM, port)) {
                return port;
            }
        }
    }
    // Fallback: binding to port 0 makes the system choose a free port, which getsockname then
    // reads back.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool ServerProcess::WaitUntilReady() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // A wait of zero only polls. Without it, a child that failed to bind would cost the full
        // 10 s before the next attempt.
        if (child_->WaitForExit(std::chrono::milliseconds(0))) {
            return false; // ended early
        }
        // A new socket each round, because one whose connect has failed cannot portably be used
        // again.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (up) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
