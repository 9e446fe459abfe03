// The notice channel between the lobby and the games it starts: where its sockets live, the
// round-start notice, and the one place that chooses each end's implementation.
#include "platform/LobbyNoticeChannel.h"

#include "platform/LobbyNoticeListenerNull.h"
#include "platform/LobbyNoticeListenerUnix.h"
#include "platform/LobbyNoticeSenderNull.h"
#include "platform/LobbyNoticeSenderUnix.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform::LobbyNoticeChannel {

namespace {

// A folder that the effective user owns and that no one else may enter (lstat: a link is refused).
bool IsPrivateFolder(const std::string& path, std::string& failure) {
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link fails the folder test below even when it
    // points to a folder.
    if (::lstat(path.c_str(), &info) != 0) {
        failure = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        failure = path + ": not a folder";
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        failure = path + ": owned by another user";
        return false;
    }
    // Any group or other bit refuses the folder: 0700 passes, 0755 leaves 0055 and fails.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        failure = path + ": open to other users";
        return false;
    }
    return true;
}

} // namespace

// Writes each UTF-16 unit low byte first, whatever the machine's byte order: 'g' becomes 67 00.
// Nine letters and the terminating zero give 20 bytes.
std::string GameStartNotice() {
    static constexpr char16_t kText[] = u"gamestart";
    std::string bytes;
    for (char16_t unit : kText) { // the terminating zero included
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Both OpenListener and OpenSender find the folder through here, so lobby and game must see the
// same user and XDG_RUNTIME_DIR to meet. An unset or relative variable is passed over without a
// message; an unsuitable folder's reason is kept in case the fallback is refused too.
std::string SocketFolder(std::string& failure) {
    failure.clear();
    std::string runtimeFailure;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        if (IsPrivateFolder(runtime, runtimeFailure)) {
            return runtime;
        }
    }
    const std::string fallback = "/tmp/quellan-" + std::to_string(::geteuid());
    // An existing folder is no error here, since the check below decides whether it may be used.
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        failure = fallback + ": " + std::strerror(errno);
        return std::string();
    }
    if (!IsPrivateFolder(fallback, failure)) {
        if (!runtimeFailure.empty()) {
            failure = runtimeFailure + "; " + failure;
        }
        return std::string();
    }
    return fallback;
}

std::string SocketPath(const std::string& folder, int id) {
    return folder + "/quellan-lobby-" + std::to_string(id);
}

// Skips leading white space, takes one optional sign, then reads digits up to the first other
// character: " -12x" gives -12. No digits give 0, which OpenSender takes as no lobby.
int IdFromOption(const std::u16string& option) {
    size_t at = 0;
    while (at < option.size() && (option[at] == u' ' || (option[at] >= u'\t' && option[at] <= u'\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < option.size() && (option[at] == u'+' || option[at] == u'-')) {
        negative = option[at] == u'-';
        ++at;
    }
    long long value = 0;
    for (; at < option.size() && option[at] >= u'0' && option[at] <= u'9'; ++at) {
        value = value * 10 + (option[at] - u'0');
        // One above INT_MAX is let through because it is the magnitude of INT_MIN; without a minus
        // sign the range check at the end turns it into 0. Testing after each digit also keeps
        // value from overflowing on long input.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return 0; // beyond any id a lobby hands out
        }
    }
    value = negative ? -value : value;
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

// Never returns null: when the folder or the socket fails, the reason is logged and a null
// listener takes its place, so callers need no special case.
std::unique_ptr<LobbyNoticeListener> OpenListener(LobbyNoticeListener::Receiver receiver) {
    std::string failure;
    const std::string folder = SocketFolder(failure);
    if (!folder.empty()) {
        auto listener = std::make_unique<LobbyNoticeListenerUnix>(folder, static_cast<int>(::getpid()),
                                                                  std::move(receiver));
        if (listener->Listening()) {
            return listener;
        }
        // Copied out now, because the listener is destroyed at the end of this block.
        failure = listener->Failure();
    }
    LOG_LINE(kLogFailure, u"LobbyNotice: no channel for the game's notices[" + FromUtf8(failure) + u"]");
    return std::make_unique<LobbyNoticeListenerNull>();
}

// An option without a usable id gives the null sender with no log line; a missing folder gives it
// too, but is logged as a failure.
std::unique_ptr<LobbyNoticeSender> OpenSender(const std::u16string& option) {
    const int id = IdFromOption(option);
    if (id == 0) {
        return std::make_unique<LobbyNoticeSenderNull>();
    }
    std::string failure;
    const std::string folder = SocketFolder(failure);
    if (folder.empty()) {
        LOG_LINE(kLogFailure, u"LobbyNotice: no channel to the lobby[" + FromUtf8(failure) + u"]");
        return std::make_unique<LobbyNoticeSenderNull>();
    }
    return std::make_unique<LobbyNoticeSenderUnix>(SocketPath(folder, id));
}

} // namespace platform::LobbyNoticeChannel
