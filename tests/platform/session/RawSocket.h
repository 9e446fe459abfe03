// Plain loopback sockets for tests that speak to a session from outside: raw bytes in and out.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace session_test {

// A TCP or UDP socket to 127.0.0.1:port, from the loopback address `from` (host byte order) when
// given. Every wait is bounded by the given milliseconds.
class RawSocket final {
public:
    RawSocket(bool tcp, std::uint16_t port, std::uint32_t from = 0) {
        fd_ = ::socket(AF_INET, tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
        if (fd_ >= 0 && from != 0) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = htonl(from);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawSocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool Connected() const { return connected_; }

    bool Send(const std::vector<std::uint8_t>& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Bytes that arrive within `ms`; `closed` tells whether the peer closed the connection.
    std::vector<std::uint8_t> Receive(int ms, bool& closed) {
        std::vector<std::uint8_t> bytes;
        closed = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // Looks at least once, also when the time is up (ms 0: what is there already).
            const auto left = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            end - std::chrono::steady_clock::now())
                                                            .count());
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(left)) <= 0) {
                return bytes;
            }
            std::uint8_t chunk[4096];
            const ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
            if (count <= 0) {
                closed = true;
                return bytes;
            }
            bytes.insert(bytes.end(), chunk, chunk + count);
        }
    }

    // Bytes until one whole session frame is in (its first four bytes give the length of the
    // rest), or what came within `ms`.
    std::vector<std::uint8_t> ReceiveFrame(int ms, bool& closed) {
        std::vector<std::uint8_t> bytes;
        closed = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (bytes.size() >= 4) {
                const std::size_t length = (std::size_t(bytes[0]) << 24) | (std::size_t(bytes[1]) << 16) |
                                           (std::size_t(bytes[2]) << 8) | bytes[3];
                if (bytes.size() >= 4 + length) {
                    return bytes;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd entry{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
                return bytes;
            }
            std::uint8_t byte = 0;
            if (::recv(fd_, &byte, 1, 0) <= 0) {
                closed = true;
                return bytes;
            }
            bytes.push_back(byte);
        }
    }

    // Waits up to `ms` for the peer to close the connection, reading whatever comes first.
    bool WaitClosed(int ms) {
        bool closed = false;
        Receive(ms, closed);
        return closed;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

} // namespace session_test
