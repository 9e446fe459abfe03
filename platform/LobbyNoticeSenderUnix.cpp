// The game's end of the notice channel on a Unix domain socket.
#include "platform/LobbyNoticeSenderUnix.h"

#include "platform/LobbyNoticeChannel.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

// Sets the socket's send limit to what is left until `deadline`; false when nothing is left.
bool LimitTo(int fd, std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    // Zero must be refused here, because a zero SO_SNDTIMEO means no limit at all. With 400,000
    // microseconds left the limit becomes 0 s and 400,000 us.
    if (left.count() <= 0) {
        errno = ETIMEDOUT;
        return false;
    }
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(left.count() / 1000000);
    limit.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
    return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

} // namespace

bool LobbyNoticeSenderUnix::Send(std::string_view bytes) {
    // Connecting and all sends share this one deadline; each attempt gets only what the earlier
    // ones left.
    const auto deadline = std::chrono::steady_clock::now() + LobbyNoticeChannel::kSendLimit;
    const auto fail = [this](const char* step, int fd) {
        // Saved first, since the conversions and the logging below may change errno.
        const int error = errno;
        LOG_LINE(kLogFailure, u"LobbyNotice: " + FromUtf8(step) + u"(" + FromUtf8(path_) + u") failed[" +
                                  FromUtf8(std::strerror(error)) + u"]");
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return fail("connect", -1);
    }
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail("socket", -1);
    }
    // A Unix socket's connect waits for room in the listener's queue at most the send limit.
    for (;;) {
        // Set again on each round, so that interrupted attempts do not each get a full second.
        if (!LimitTo(fd, deadline)) {
            return fail("connect", fd);
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            break;
        }
        if (errno != EINTR) {
            return fail("connect", fd);
        }
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    // Asked before the first byte goes out, so a listener of another user learns nothing of the
    // notice.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
        return fail("SO_PEERCRED", fd);
    }
    if (peer.uid != ::geteuid()) {
        errno = EPERM;
        return fail("lobby of another user", fd);
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (!LimitTo(fd, deadline)) {
            return fail("send", fd);
        }
        // MSG_NOSIGNAL turns a lobby that has closed its end into an error return; otherwise
        // SIGPIPE would by default end the game.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail("send", fd);
        }
        // A send may take only part: if 12 of 20 bytes go, the next round offers the remaining 8.
        sent += static_cast<size_t>(n);
    }
    ::close(fd);
    // The close before this marks the end of the notice for the listener, which reads until then.
    // Empty `bytes` still connect and give true, but the listener hands nothing on.
    return true;
}

} // namespace platform
