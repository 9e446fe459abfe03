// A scripted TCP server on 127.0.0.1 (ephemeral port) for network tests, answering connections in turn.
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

// Serves TCP connections from one thread, strictly one at a time, so a script that lingers keeps
// the next client waiting in the listen queue. The socket listens before the thread starts, so the
// port is known and clients can connect once the constructor returns. The thread numbers each
// connection and hands it to the script, which may record requests under the mutex for the test to
// read.
LoopbackServer::LoopbackServer(Script script) : script_(std::move(script)) {
    listener_ = Listen(8, port_);
    thread_ = std::thread([this] { Run(); });
}

int LoopbackServer::Listen(int backlog, int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0 and bind picks a free one, which getsockname then writes back here.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) {
            ::close(listener);
        }
        throw std::runtime_error("LoopbackServer: cannot listen");
    }
    port = ntohs(address.sin_port);
    return listener;
}

LoopbackServer::Script LoopbackServer::Replies(std::vector<std::string> responses) {
    return [responses](LoopbackServer& server, int fd, int index) {
        server.Record(ReadRequest(fd));
        // With two responses, connection 5 gets responses[1]. The list must not be empty, as
        // size() - 1 would wrap around.
        SendAll(fd, responses[std::min<size_t>(index, responses.size() - 1)]);
    };
}

LoopbackServer::~LoopbackServer() {
    // The flag must be set before the join, or the thread would not end; the listener is closed
    // only after it, when nothing polls it any more.
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::Record(const std::string& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::string LoopbackServer::ReadRequest(int fd) {
    std::string data;
    size_t wanted = std::string::npos;
    while ((wanted == std::string::npos || data.size() < wanted) && ReadSome(fd, data)) {
        const size_t end = data.find("\r\n\r\n");
        if (wanted == std::string::npos && end != std::string::npos) {
            // With the blank line found at 40 and a Content-Length of 5, wanted is 40 + 4 + 5 =
            // 49. The head passed on keeps the line break of its last field.
            wanted = end + 4 + ContentLength(data.substr(0, end + 2));
        }
    }
    return data;
}

std::string LoopbackServer::ReadAll(int fd) {
    std::string data;
    while (ReadSome(fd, data)) {
    }
    return data;
}

bool LoopbackServer::ReadSome(int fd, std::string& data) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 5000) <= 0) {
        return false;
    }
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        return false;
    }
    data.append(buffer, static_cast<size_t>(n));
    return true;
}

void LoopbackServer::SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

void LoopbackServer::WaitForClose(int fd) const {
    char buffer[256];
    while (!stop_) {
        pollfd entry{fd, POLLIN, 0};
        // Bytes that arrive are thrown away; the 20 ms timeout is there to look at stop_ again.
        if (::poll(&entry, 1, 20) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) {
            return;
        }
    }
}

size_t LoopbackServer::ContentLength(const std::string& head) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The leading line break keeps a field such as X-Content-Length from matching. The pattern is
    // 17 characters long, and stoul skips the blanks after it.
    const size_t at = lower.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
}

void LoopbackServer::Run() {
    while (!stop_) {
        pollfd entry{listener_, POLLIN, 0};
        // The short timeout lets the loop notice stop_ while no client connects.
        if (::poll(&entry, 1, 20) <= 0) {
            continue;
        }
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const int index = connections_++;
        script_(*this, fd, index);
        ::close(fd);
    }
}
