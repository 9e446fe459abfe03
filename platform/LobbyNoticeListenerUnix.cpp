// The lobby's end of the notice channel on a Unix domain socket.
#include "platform/LobbyNoticeListenerUnix.h"

#include "platform/LobbyNoticeChannel.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

// The constructor takes the socket path in order: it clears a stale socket, binds, narrows the
// mode, listens and makes the wake descriptor, and only then starts the thread, so a joinable
// thread_ is what counts as listening. Run waits for connections and passes them one at a time to
// Serve, which checks the peer, gathers the bytes and calls the receiver on that same thread. Both
// loops also poll wake_, which the destructor makes readable; it then joins the thread before it
// closes what the thread was using.
std::u16string Text(const std::string& text) {
    return FromUtf8(text);
}

} // namespace

LobbyNoticeListenerUnix::LobbyNoticeListenerUnix(const std::string& folder, int id, Receiver receiver)
    : id_(id), receiver_(std::move(receiver)), path_(LobbyNoticeChannel::SocketPath(folder, id)) {
    // Reads errno for the text, so a step that fails without a system call must set errno first.
    // Closed descriptors go back to -1.
    const auto fail = [this](const char* step) {
        failure_ = std::string(step) + "(" + path_ + "): " + std::strerror(errno);
        if (listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        }
        if (wake_ >= 0) {
            ::close(wake_);
            wake_ = -1;
        }
    };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero: with the 108 bytes that Linux gives sun_path,
    // 107 characters fit and 108 are refused.
    if (id <= 0 || path_.size() >= sizeof address.sun_path) {
        errno = EINVAL;
        fail("socket name");
        return;
    }
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    // A socket left behind by an ended lobby of the same id goes; anything else at the path stays.
    struct stat info {};
    // lstat looks at the path itself, so a symbolic link, even one to a socket, counts as
    // something else and stays.
    if (::lstat(path_.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            errno = EEXIST;
            fail("socket name");
            return;
        }
        ::unlink(path_.c_str());
    }
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        fail("socket");
        return;
    }
    // bind refuses a path that exists, hence the unlink before it. When it fails it has made no
    // socket file, so there is none to remove.
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        fail("bind");
        return;
    }
    // The mode is narrowed before listen, because nobody can connect until listen has run.
    if (::chmod(path_.c_str(), 0600) != 0 || ::listen(listener_, 8) != 0) {
        // fail comes before the unlink, which could overwrite the errno that it reports.
        fail("listen");
        ::unlink(path_.c_str());
        return;
    }
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        fail("eventfd");
        ::unlink(path_.c_str());
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

LobbyNoticeListenerUnix::~LobbyNoticeListenerUnix() {
    // Without a thread the constructor had failed and already cleaned up; the path may then hold
    // something that is not ours, so it is not unlinked.
    if (!thread_.joinable()) {
        return;
    }
    // An eventfd takes writes of eight bytes. Nothing reads the count back, so wake_ stays
    // readable: Serve sees it and returns, then Run sees it too.
    const std::uint64_t one = 1;
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    // Waits for a receiver call in progress, so the receiver must not destroy the listener from
    // its own thread.
    thread_.join();
    ::close(listener_);
    ::close(wake_);
    ::unlink(path_.c_str());
}

void LobbyNoticeListenerUnix::Run() {
    for (;;) {
        pollfd entries[2] = {{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            LOG_LINE(kLogFailure, u"LobbyNotice: poll failed[" + Text(std::strerror(errno)) + u"]");
            return;
        }
        // Checked before the listener, so stopping wins over connections still in the queue.
        if (entries[0].revents != 0) {
            return;
        }
        if (entries[1].revents == 0) {
            continue;
        }
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue; // the peer gave up before it was taken, or no descriptor was free this time
        }
        Serve(connection);
        ::close(connection);
    }
}

void LobbyNoticeListenerUnix::Serve(int connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
        LOG_LINE(kLogFailure, u"LobbyNotice: peer unknown, refused[" + Text(std::strerror(errno)) + u"]");
        return;
    }
    if (peer.uid != ::geteuid()) {
        LOG_LINE(kLogFailure, u"LobbyNotice: peer of another user refused[uid " +
                                  Text(std::to_string(peer.uid)) + u" pid " + Text(std::to_string(peer.pid)) +
                                  u"]");
        return;
    }
    // One deadline for the whole notice: a peer that sends a byte every 300 ms is still cut off
    // after 1000 ms.
    const auto deadline = std::chrono::steady_clock::now() + LobbyNoticeChannel::kReceiveLimit;
    std::string bytes;
    char buffer[LobbyNoticeChannel::kMaxNoticeBytes];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so 0.4 ms left counts as 0 and ends the wait. A negative value
        // must not reach poll, which would wait without limit.
        if (left.count() <= 0) {
            LOG_LINE(kLogFailure, u"LobbyNotice: notice not ended in time, taken as it is");
            break;
        }
        pollfd entries[2] = {{wake_, POLLIN, 0}, {connection, POLLIN, 0}};
        const int ready = ::poll(entries, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0 || entries[0].revents != 0) {
            return; // stopping: the notice is dropped with the channel
        }
        if (ready == 0) {
            continue;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        // With 1000 bytes held and 100 received, room is 24: 24 are appended, the size reaches
        // 1024 and the loop ends.
        const size_t room = LobbyNoticeChannel::kMaxNoticeBytes - bytes.size();
        bytes.append(buffer, std::min(room, static_cast<size_t>(n)));
        if (bytes.size() == LobbyNoticeChannel::kMaxNoticeBytes) {
            break; // the rest of a longer notice is not read
        }
    }
    // Calling an empty std::function would throw, so a listener made without a receiver just drops
    // the notice.
    if (!bytes.empty() && receiver_) {
        receiver_(std::move(bytes));
    }
}

} // namespace platform
