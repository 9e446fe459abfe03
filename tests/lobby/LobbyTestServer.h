// A lobby server for the tests on 127.0.0.1: reads the client's version tag and messages, and
// sends the server's messages when a test tells it to.
#pragma once

#include "tests/support/LoopbackServer.h"

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Speaks the lobby protocol from the server's side: UTF-16 big-endian lines, its own lines ended
// by CR LF, the client's by LF. One client at a time: the next connection is served once the
// current one has ended. A "join" is answered with "connected", as a server does. Every wait is
// bounded; the destructor stops the server within a fraction of a second.
class LobbyTestServer {
public:
    using Message = std::vector<std::u16string>; // command, then the arguments

    LobbyTestServer() : server_([this](LoopbackServer& self, int fd, int) { Serve(self, fd); }) {}
    LobbyTestServer(const LobbyTestServer&) = delete;
    LobbyTestServer& operator=(const LobbyTestServer&) = delete;

    int Port() const { return server_.Port(); }
    // The server entry of this server as the lookup would list it.
    std::u16string Entry(const std::u16string& game = u"Quellan") const {
        const std::string port = std::to_string(Port());
        return game + u"[127.0.0.1:" + std::u16string(port.begin(), port.end()) + u"]";
    }
    int Connections() const { return server_.Connections(); }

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

    // Ends the current client's connection: the client reads its end.
    void CloseClient() {
        std::lock_guard lock(mutex_);
        if (client_ >= 0) {
            ::shutdown(client_, SHUT_RDWR);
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
    // Reads one connection until it ends or the server stops (the loopback server then closes it
    // and accepts the next).
    void Serve(LoopbackServer& self, int fd) {
        {
            std::lock_guard lock(mutex_);
            client_ = fd;
            received_.clear();
            pending_.clear();
            tagRead_ = false;
        }
        char buffer[4096];
        while (!self.Stopping()) {
            pollfd entry{fd, POLLIN, 0};
            if (!reading_ || ::poll(&entry, 1, 20) <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(reading_ ? 0 : 20));
                continue;
            }
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            std::lock_guard lock(mutex_);
            received_.append(buffer, static_cast<size_t>(n));
            pending_.append(buffer, static_cast<size_t>(n));
            Parse();
            changed_.notify_all();
        }
        std::lock_guard lock(mutex_);
        client_ = -1;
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
            if (command == u"join") {
                const std::string reply = Encode({u"connected"});
                ::send(client_, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            messages_.push_back(std::move(message));
        }
    }

    std::atomic<bool> reading_{true};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int client_ = -1;
    std::string received_;
    std::string pending_;
    bool tagRead_ = false;
    std::deque<Message> messages_;
    // Last, so that it stops (and its connection thread ends) before the members above go.
    LoopbackServer server_;
};
