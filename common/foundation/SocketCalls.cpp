// The operating system's socket calls that the network classes share.
#include "common/foundation/SocketCalls.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/time.h>

namespace socket_calls {

// Wraps name lookup, connecting and transfer limits so that failures come back as return values:
// h_errno numbers from the lookup, errno numbers from the rest. ConnectWithin makes the socket
// non-blocking for the attempt, lets WaitUntilConnected poll for the outcome, then puts the old
// flags back. LimitSendAndReceive sets the kernel's own time limits, and TransferErrorCode turns
// the errno they cause into the ETIMEDOUT that a late connect also gives. No state is kept between
// calls.
int LookUpIPv4(const std::string& host, std::vector<in_addr>& addresses) {
    std::vector<char> work(1024);
    for (;;) {
        hostent entry{};
        hostent* result = nullptr;
        int error = 0;
        const int rc =
            ::gethostbyname2_r(host.c_str(), AF_INET, &entry, work.data(), work.size(), &result, &error);
        // ERANGE means the work buffer is too small for the entry. It doubles from 1 KiB up to 1
        // MiB; after that ERANGE counts as a failed lookup.
        if (rc == ERANGE && work.size() < (1u << 20)) {
            work.resize(work.size() * 2);
            continue;
        }
        if (rc != 0 || result == nullptr) {
            return error != 0 ? error : HOST_NOT_FOUND;
        }
        if (entry.h_addrtype == AF_INET && entry.h_length == sizeof(in_addr)) {
            for (char** address = entry.h_addr_list; *address != nullptr; ++address) {
                in_addr value;
                std::memcpy(&value, *address, sizeof value);
                addresses.push_back(value);
            }
        }
        return addresses.empty() ? NO_ADDRESS : 0;
    }
}

namespace {

int WaitUntilConnected(int fd, std::chrono::milliseconds timeout) {
    // The deadline is fixed once, so a poll restarted after a signal waits only for the time left.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // poll takes -1 as no limit, which is what a zero timeout gets.
        int wait = -1;
        if (timeout.count() > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return ETIMEDOUT;
            }
            wait = left.count() > INT_MAX ? INT_MAX : static_cast<int>(left.count());
        }
        pollfd entry{fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (ready == 0) {
            return ETIMEDOUT;
        }
        // Writability only says that the attempt has ended. SO_ERROR tells how: 0 when connected,
        // else the errno of the failure.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            return errno;
        }
        return error;
    }
}

} // namespace

int ConnectWithin(int fd, const sockaddr* address, socklen_t length, std::chrono::milliseconds timeout) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return errno;
    }
    int result = 0;
    if (::connect(fd, address, length) != 0) {
        // A connect interrupted by a signal goes on in the background, so it is waited for like
        // one in progress, not called again.
        result = (errno == EINPROGRESS || errno == EINTR) ? WaitUntilConnected(fd, timeout) : errno;
    }
    // The flags are restored after a failure too, and an earlier error is kept over one from this
    // call.
    if (::fcntl(fd, F_SETFL, flags) != 0 && result == 0) {
        result = errno;
    }
    return result;
}

namespace {

timeval ToTimeval(std::chrono::milliseconds timeout) {
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    // 1500 ms becomes 1 s and 500000 microseconds.
    limit.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return limit;
}

} // namespace

int LimitSendAndReceive(int fd, std::chrono::milliseconds sendTimeout,
                        std::chrono::milliseconds receiveTimeout) {
    const timeval receive = ToTimeval(receiveTimeout);
    const timeval send = ToTimeval(sendTimeout);
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) != 0) {
        return errno;
    }
    return 0;
}

int TransferErrorCode(int error) {
    return (error == EAGAIN || error == EWOULDBLOCK) ? ETIMEDOUT : error;
}

} // namespace socket_calls
