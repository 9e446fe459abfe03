// The operating system's socket calls that the network classes share: classic IPv4 lookup,
// connecting within a time limit, time limits on a connected socket, error codes.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

namespace socket_calls {

// Looks `host` (UTF-8) up in the host database, IPv4 only, appending its addresses in order.
// Returns 0, or the database's error number (h_errno: 1 host not found, 2 try again, 3 no
// recovery, 4 no address) when the lookup fails. Thread-safe.
int LookUpIPv4(const std::string& host, std::vector<in_addr>& addresses);

// Connects the blocking socket `fd` to `address`, waiting at most `timeout` (zero: no limit of
// ours, only the system's). Returns 0, or the errno value of the failure (ETIMEDOUT when the time
// ran out). The socket stays blocking.
int ConnectWithin(int fd, const sockaddr* address, socklen_t length, std::chrono::milliseconds timeout);

// Limits every later send on `fd` to `sendTimeout` and every later receive to `receiveTimeout`
// (zero: no limit). Returns 0 or errno.
int LimitSendAndReceive(int fd, std::chrono::milliseconds sendTimeout,
                        std::chrono::milliseconds receiveTimeout);

// The code to report for a failed send or receive whose errno is `error`: on a blocking socket
// "try again" only means that the time limit ran out, so it becomes ETIMEDOUT.
int TransferErrorCode(int error);

} // namespace socket_calls
