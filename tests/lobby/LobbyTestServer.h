// A lobby server for the tests on 127.0.0.1: reads the client's version tag and messages, and
// sends the server's messages when a test tells it to.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Speaks the lobby protocol from the server's side: UTF-16 big-endian lines, its own lines ended
// by CR LF, the client's by LF. One client at a time: a new connection replaces the old one. When
// `answerJoin` is on, a "join" is answered with "connected", as a server does. Every wait is
// bounded; the destructor stops the server within a fraction of a second.
class LobbyTestServer {
public:
    using Message = std::vector<std::u16string>; // command, then the arguments

    explicit LobbyTestServer(bool answerJoin = true) : answerJoin_(answerJoin) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("LobbyTestServer: cannot listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LobbyTestServer() {
        stop_ = true;
        thread_.join();
        CloseClient();
        ::close(listener_);
    }
    LobbyTestServer(const LobbyTestServer&) = delete;
    LobbyTestServer& operator=(const LobbyTestServer&) = delete;

    int Port() const { return port_; }
    // The server entry of this server as the lookup would list it.
    std::u16string Entry(const std::u16string& game = u"Quellan") const {
        const std::string port = std::to_string(port_);
        return game + u"[127.0.0.1:" + std::u16string(port.begin(), port.end()) + u"]";
    }
    int Connections() const { return connections_; }

    // The message bytes of the server: each line as UTF-16 big-endian units ended by CR LF.
    static std::string Encode(const Message& message) {
        std::string bytes;
        const auto line = [&](const std::u16string& text) {
            for (char16_t c : text) {
                bytes.push_back(static_cast<char>(c >> 8));
                bytes.push_back(static_cast<char>(c & 0xFF));
            }
            bytes += std::string("\0\r\0\n", 4);
        };
        line(message.front());
        const std::string count = std::to_string(message.size() - 1);
        line(std::u16string(count.begin(), count.end()));
        for (size_t i = 1; i < message.size(); ++i) {
            line(message[i]);
        }
        return bytes;
    }

    void Send(const Message& message) { SendRaw(Encode(message)); }
    void SendRaw(const std::string& bytes) {
        std::lock_guard lock(mutex_);
        size_t sent = 0;
        while (client_ >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(client_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    // Closes the current client's connection.
    void CloseClient() {
        std::lock_guard lock(mutex_);
        if (client_ >= 0) {
            ::close(client_);
            client_ = -1;
        }
    }

    // Stops reading from the client (its sends then fill the buffers and stall).
    void StopReading() { reading_ = false; }

    // Waits up to 10 s for the next message of the client; nothing on time-out.
    std::optional<Message> Next(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, wait, [this] { return !messages_.empty(); })) {
            return std::nullopt;
        }
        Message message = std::move(messages_.front());
        messages_.pop_front();
        return message;
    }
    // Waits for the next message whose command is `command`, passing over others.
    std::optional<Message> NextOf(const std::u16string& command) {
        for (;;) {
            std::optional<Message> message = Next();
            if (!message || message->front() == command) {
                return message;
            }
        }
    }

    // Every byte the current client sent, the version tag included.
    std::string Received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Waits up to 10 s until the current client has sent at least `count` bytes.
    bool WaitForBytes(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return received_.size() >= count; });
    }

private:
    void Run() {
        while (!stop_) {
            std::vector<pollfd> entries{{listener_, POLLIN, 0}};
            int client = -1;
            {
                std::lock_guard lock(mutex_);
                client = client_;
            }
            if (client >= 0 && reading_) {
                entries.push_back({client, POLLIN, 0});
            }
            if (::poll(entries.data(), entries.size(), 20) <= 0) {
                continue;
            }
            if (entries[0].revents & POLLIN) {
                Accept();
            } else if (entries.size() > 1 && entries[1].revents != 0) {
                Read(client);
            }
        }
    }

    void Accept() {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        std::lock_guard lock(mutex_);
        if (client_ >= 0) {
            ::close(client_);
        }
        client_ = fd;
        received_.clear();
        pending_.clear();
        tagRead_ = false;
        ++connections_;
    }

    void Read(int fd) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        std::lock_guard lock(mutex_);
        if (fd != client_) {
            return;
        }
        if (n <= 0) {
            ::close(client_);
            client_ = -1;
            return;
        }
        received_.append(buffer, static_cast<size_t>(n));
        pending_.append(buffer, static_cast<size_t>(n));
        Parse();
        changed_.notify_all();
    }

    // Takes whole messages out of the pending bytes (the version tag first).
    void Parse() {
        if (!tagRead_) {
            if (pending_.size() < 4) {
                return;
            }
            pending_.erase(0, 4);
            tagRead_ = true;
        }
        for (;;) {
            std::vector<std::u16string> lines;
            size_t at = 0;
            const auto line = [&](std::u16string& text) {
                for (size_t i = at; i + 1 < pending_.size(); i += 2) {
                    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(pending_[i]) << 8 |
                                                                static_cast<unsigned char>(pending_[i + 1]));
                    if (unit == u'\n') {
                        at = i + 2;
                        return true;
                    }
                    text.push_back(unit);
                }
                return false;
            };
            std::u16string command, count;
            if (!line(command) || !line(count)) {
                return;
            }
            Message message{command};
            const int n = std::stoi(std::string(count.begin(), count.end()));
            for (int i = 0; i < n; ++i) {
                std::u16string argument;
                if (!line(argument)) {
                    return;
                }
                message.push_back(argument);
            }
            pending_.erase(0, at);
            if (answerJoin_ && command == u"join") {
                const std::string reply = Encode({u"connected"});
                ::send(client_, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            messages_.push_back(std::move(message));
        }
    }

    const bool answerJoin_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> reading_{true};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int client_ = -1;
    std::string received_;
    std::string pending_;
    bool tagRead_ = false;
    std::deque<Message> messages_;
    std::thread thread_;
};
