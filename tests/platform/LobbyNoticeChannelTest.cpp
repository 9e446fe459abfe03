// The notice channel between the lobby and its games: delivery, the size limit, refused peers of
// other users, the socket folder and the choice of each end.
#include "platform/LobbyNoticeChannel.h"
#include "platform/LobbyNoticeListenerUnix.h"
#include "platform/LobbyNoticeSenderUnix.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace {

using platform::LobbyNoticeListenerUnix;
using platform::LobbyNoticeSenderUnix;
namespace channel = platform::LobbyNoticeChannel;

constexpr uid_t kNobody = 65534;

// Collects the notices a listener hands on.
class Inbox {
public:
    platform::LobbyNoticeListener::Receiver Receiver() {
        return [this](std::string bytes) {
            std::lock_guard lock(mutex_);
            notices_.push_back(std::move(bytes));
            changed_.notify_all();
        };
    }
    // The next notice, waiting up to 10 s.
    std::optional<std::string> Next() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !notices_.empty(); })) {
            return std::nullopt;
        }
        std::string bytes = std::move(notices_.front());
        notices_.pop_front();
        return bytes;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> notices_;
};

// A folder only the user can enter, as the channel wants it.
class PrivateDir : public TempDir {
public:
    PrivateDir() { ::chmod(Path().c_str(), 0700); }
};

// A connected Unix socket to `path`, or -1.
int ConnectRaw(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A listening socket at `path` made without the listener class, or -1.
int ListenRaw(const std::string& path, int backlog) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs `child` in a forked process as the user nobody; its exit code, or -1 when it could not
// switch users (the test then skips).
int RunAsNobody(const std::function<int()>& child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(99);
        }
        ::_exit(child());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 99) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(LobbyNoticeChannel, GameStartNoticeIsTheWideTextWithItsZero) {
    const std::string expected("g\0a\0m\0e\0s\0t\0a\0r\0t\0\0\0", 20);
    EXPECT_EQ(channel::GameStartNotice(), expected);
}

TEST(LobbyNoticeChannel, IdFromOptionReadsTheLeadingNumber) {
    const struct {
        std::u16string option;
        int id;
    } cases[] = {
        {u"12345", 12345},
        {u"  42", 42},
        {u"42abc", 42},
        {u"+8", 8},
        {u"-7", -7},
        {u"abc", 0},
        {u"", 0},
        {u"0", 0},
        {u" ", 0},
        {u"99999999999", 0},
        {u"2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(channel::IdFromOption(c.option), c.id) << std::string(c.option.begin(), c.option.end());
    }
}

TEST(LobbyNoticeChannel, ListenerReceivesTheNoticesOfASender) {
    PrivateDir folder;
    Inbox inbox;
    LobbyNoticeListenerUnix listener(folder.Path().string(), 4242, inbox.Receiver());
    ASSERT_TRUE(listener.Listening()) << listener.Failure();
    EXPECT_EQ(listener.Id(), 4242);
    struct stat info {};
    ASSERT_EQ(::stat(listener.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    LobbyNoticeSenderUnix sender(channel::SocketPath(folder.Path().string(), 4242));
    for (int i = 0; i < 2; ++i) { // a game sends one notice per round start
        ASSERT_TRUE(sender.Send(channel::GameStartNotice()));
        EXPECT_EQ(inbox.Next(), channel::GameStartNotice());
    }
}

TEST(LobbyNoticeChannel, LongNoticeIsCutAtTheLimit) {
    PrivateDir folder;
    Inbox inbox;
    LobbyNoticeListenerUnix listener(folder.Path().string(), 7, inbox.Receiver());
    ASSERT_TRUE(listener.Listening()) << listener.Failure();
    std::string longNotice = channel::GameStartNotice();
    for (int i = 0; longNotice.size() < 3 * channel::kMaxNoticeBytes; ++i) {
        longNotice.push_back(static_cast<char>('a' + i % 26));
    }
    LobbyNoticeSenderUnix sender(listener.Path());
    sender.Send(longNotice); // the listener may close before taking every byte
    EXPECT_EQ(inbox.Next(), longNotice.substr(0, channel::kMaxNoticeBytes));
    // The channel goes on with the next notice.
    ASSERT_TRUE(sender.Send("next"));
    EXPECT_EQ(inbox.Next(), "next");
}

TEST(LobbyNoticeChannel, PeerOfAnotherUserIsRefusedUnread) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "switching users needs root";
    }
    TempDir folder;
    Inbox inbox;
    LogCapture log;
    LobbyNoticeListenerUnix listener(folder.Path().string(), 11, inbox.Receiver());
    ASSERT_TRUE(listener.Listening()) << listener.Failure();
    // Open the folder and the socket to everyone, so that only the peer check stands in the way.
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod(listener.Path().c_str(), 0666);
    const std::string path = listener.Path();
    const std::string notice = channel::GameStartNotice();
    const int code = RunAsNobody([&] {
        const int fd = ConnectRaw(path);
        if (fd < 0) {
            return 2;
        }
        // The listener may refuse and close the link before these bytes go out; whether the send
        // fails for that or not, nothing of it may arrive.
        ::send(fd, notice.data(), notice.size(), MSG_NOSIGNAL);
        ::close(fd);
        return 0;
    });
    if (code < 0) {
        GTEST_SKIP() << "cannot switch to the user nobody";
    }
    ASSERT_EQ(code, 0) << "the other user's peer did not reach the socket";
    // Notices are taken in order: once the user's own arrives, the other one was dealt with.
    LobbyNoticeSenderUnix sender(path);
    ASSERT_TRUE(sender.Send("own"));
    EXPECT_EQ(inbox.Next(), "own");
    EXPECT_EQ(log.Texts(kLogFailure, "LobbyNotice: peer of another user refused[uid 65534").size(), 1u);
}

TEST(LobbyNoticeChannel, SenderGivesNothingToAListenerOfAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "switching users needs root";
    }
    TempDir folder;
    ::chmod(folder.Path().c_str(), 0777);
    const std::string path = channel::SocketPath(folder.Path().string(), 12);
    int ready[2];
    int report[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The other user's listener: says when it listens, then reports how many bytes it got.
        ::alarm(20);
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(99);
        }
        const int listener = ListenRaw(path, 4);
        ::chmod(path.c_str(), 0666);
        const char one = listener >= 0 ? 1 : 0;
        (void)!::write(ready[1], &one, 1);
        const int connection = ::accept(listener, nullptr, nullptr);
        char buffer[64];
        ssize_t total = 0;
        for (ssize_t n; (n = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) {
            total += n;
        }
        const char got = static_cast<char>(total);
        (void)!::write(report[1], &got, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(report[1]);
    char listening = 0;
    ASSERT_EQ(::read(ready[0], &listening, 1), 1);
    int status = 0;
    if (listening == 0) {
        ::waitpid(pid, &status, 0);
        GTEST_SKIP() << "cannot switch to the user nobody";
    }
    LogCapture log;
    LobbyNoticeSenderUnix sender(path);
    EXPECT_FALSE(sender.Send(channel::GameStartNotice()));
    char received = -1;
    EXPECT_EQ(::read(report[0], &received, 1), 1);
    EXPECT_EQ(received, 0);
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    ::close(report[0]);
    EXPECT_EQ(log.Texts(kLogFailure, "LobbyNotice: lobby of another user(").size(), 1u);
}

TEST(LobbyNoticeChannel, SenderToNoLobbyOrAFullOneGivesUpWithinItsLimit) {
    PrivateDir folder;
    LogCapture log;
    EXPECT_FALSE(LobbyNoticeSenderUnix(channel::SocketPath(folder.Path().string(), 99)).Send("x"));

    // A listener that never takes its connections: once its queue is full, a connect waits.
    const std::string path = channel::SocketPath(folder.Path().string(), 98);
    const int stuck = ListenRaw(path, 0);
    ASSERT_GE(stuck, 0);
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        held.push_back(fd);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(LobbyNoticeSenderUnix(path).Send(channel::GameStartNotice()));
    // Bounded by the send limit; the check only catches a wait without end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    for (int fd : held) {
        ::close(fd);
    }
    ::close(stuck);
}

TEST(LobbyNoticeChannel, ListenerStopsWhileAPeerHoldsItsConnection) {
    PrivateDir folder;
    Inbox inbox;
    auto listener = std::make_unique<LobbyNoticeListenerUnix>(folder.Path().string(), 5, inbox.Receiver());
    ASSERT_TRUE(listener->Listening());
    const std::string path = listener->Path();
    const int silent = ConnectRaw(path); // connects and never sends nor closes
    ASSERT_GE(silent, 0);
    listener.reset(); // returns at once: the wait for the silent peer is woken
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "the socket is removed";
    ::close(silent);
}

TEST(LobbyNoticeChannel, StaleSocketIsReplacedAndOtherFilesAreKept) {
    PrivateDir folder;
    Inbox inbox;
    const std::string path = channel::SocketPath(folder.Path().string(), 21);
    ::close(ListenRaw(path, 1)); // left behind by a lobby that ended without cleaning up
    {
        LobbyNoticeListenerUnix listener(folder.Path().string(), 21, inbox.Receiver());
        ASSERT_TRUE(listener.Listening()) << listener.Failure();
        ASSERT_TRUE(LobbyNoticeSenderUnix(path).Send("fresh"));
        EXPECT_EQ(inbox.Next(), "fresh");
    }
    TempDir::WriteFile(path, "a file");
    LobbyNoticeListenerUnix listener(folder.Path().string(), 21, inbox.Receiver());
    EXPECT_FALSE(listener.Listening());
    EXPECT_EQ(listener.Id(), 0);
    EXPECT_EQ(TempDir::ReadFile(path), "a file");
}

// Restores an environment variable when the test ends.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(LobbyNoticeChannel, SocketFolderIsAPrivateRuntimeFolderOrTheUsersOwnInTmp) {
    const std::string fallback = "/tmp/quellan-" + std::to_string(::geteuid());
    PrivateDir runtime;
    TempDir open;
    ::chmod(open.Path().c_str(), 0755);
    TempDir holder;
    const std::string link = holder / "link";
    ASSERT_EQ(::symlink(runtime.Path().c_str(), link.c_str()), 0);
    const struct {
        std::string runtime;
        std::string folder;
    } cases[] = {
        {runtime.Path().string(), runtime.Path().string()},
        {open.Path().string(), fallback}, // others may enter it
        {link, fallback},                 // a link is not followed
        {"relative/path", fallback},
        {runtime.Path().string() + "/missing", fallback},
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment("XDG_RUNTIME_DIR", c.runtime);
        std::string failure;
        EXPECT_EQ(channel::SocketFolder(failure), c.folder) << c.runtime << ": " << failure;
    }
    struct stat info {};
    ASSERT_EQ(::lstat(fallback.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(LobbyNoticeChannel, OpenedEndsMeetUnderTheProcessIdAndZeroSendsNothing) {
    PrivateDir runtime;
    ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.Path().string());
    Inbox inbox;
    auto listener = channel::OpenListener(inbox.Receiver());
    ASSERT_EQ(listener->Id(), static_cast<int>(::getpid()));
    const std::string id = std::to_string(listener->Id());
    ASSERT_TRUE(channel::OpenSender(std::u16string(id.begin(), id.end()))->Send(channel::GameStartNotice()));
    EXPECT_EQ(inbox.Next(), channel::GameStartNotice());
    for (const std::u16string option : {u"0", u"lobby", u""}) {
        EXPECT_FALSE(channel::OpenSender(option)->Send(channel::GameStartNotice()));
    }
}

TEST(LobbyNoticeChannel, ListenerThatCannotListenFallsBackToTheNullOneAndSaysWhy) {
    // A socket name longer than the system allows.
    PrivateDir runtime;
    const std::string deep = runtime / std::string(120, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    ScopedEnvironment environment("XDG_RUNTIME_DIR", deep);
    LogCapture log;
    Inbox inbox;
    EXPECT_EQ(channel::OpenListener(inbox.Receiver())->Id(), 0);
    EXPECT_EQ(log.Texts(kLogFailure, "LobbyNotice: no channel for the game's notices[socket name(").size(),
              1u);
}

} // namespace
