// A scripted TCP server on 127.0.0.1 (ephemeral port) for network tests, answering connections in turn.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// One thread accepts connections one after another and runs the script on each (the connection
// is closed when the script returns). Every wait is bounded, and the destructor stops the server
// within a fraction of a second.
class LoopbackServer {
public:
    // Called with the connection's socket and its number (0 for the first connection).
    using Script = std::function<void(LoopbackServer& server, int fd, int index)>;

    explicit LoopbackServer(Script script) : script_(std::move(script)) {
        listener_ = Listen(8, port_);
        thread_ = std::thread([this] { Run(); });
    }

    // A socket listening on 127.0.0.1 at an ephemeral port (stored in `port`) with a queue of
    // `backlog` connections. Throws std::runtime_error when it cannot listen.
    static int Listen(int backlog, int& port) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

    // A server that answers the n-th HTTP request with responses[n] (the last one again after the
    // end), recording every request.
    static Script Replies(std::vector<std::string> responses) {
        return [responses](LoopbackServer& server, int fd, int index) {
            server.Record(ReadRequest(fd));
            SendAll(fd, responses[std::min<size_t>(index, responses.size() - 1)]);
        };
    }

    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    bool Stopping() const { return stop_; }
    int Connections() const { return connections_; }

    void Record(const std::string& request) {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // Reads one HTTP request: the header section and as many body bytes as its Content-Length
    // says. Gives up after 5 s of silence or when the peer closes.
    static std::string ReadRequest(int fd) {
        std::string data;
        size_t wanted = std::string::npos;
        char buffer[4096];
        while (wanted == std::string::npos || data.size() < wanted) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 5000) <= 0) {
                break;
            }
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            data.append(buffer, static_cast<size_t>(n));
            const size_t end = data.find("\r\n\r\n");
            if (wanted == std::string::npos && end != std::string::npos) {
                wanted = end + 4 + ContentLength(data.substr(0, end + 2));
            }
        }
        return data;
    }

    static void SendAll(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    // Waits until the peer closes the connection or the server stops.
    void WaitForClose(int fd) const {
        char buffer[256];
        while (!stop_) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 20) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) {
                return;
            }
        }
    }

private:
    static size_t ContentLength(const std::string& head) {
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        const size_t at = lower.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }

    void Run() {
        while (!stop_) {
            pollfd entry{listener_, POLLIN, 0};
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

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
