// The lock file that shows a settings file is in use: its base name with ".lock", an empty file.
#include "common/foundation/ConfigFileLock.h"

#include "common/foundation/SystemPath.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kTries = 21;
constexpr int kWaitMilliseconds = 1000;

} // namespace

void SleepConfigLockWait(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ConfigFileLock::ConfigFileLock(ConfigFileLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
    other.fd_ = -1;
}

ConfigFileLock& ConfigFileLock::operator=(ConfigFileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

ConfigFileLock::~ConfigFileLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

ConfigFileLock LockConfigFile(const std::u16string& base, const ConfigLockWait& wait) {
    std::string path = ToSystemPath(base + u".lock");
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return ConfigFileLock(std::move(path), fd);
        }
        if (errno != EEXIST) {
            break;
        }
        wait(kWaitMilliseconds);
    }
    return ConfigFileLock(std::move(path), -1);
}

void UnlockConfigFile(ConfigFileLock& lock) {
    if (lock.fd_ >= 0) {
        // Removed while still held, so nobody sees it free before it is gone.
        ::unlink(lock.path_.c_str());
        ::close(lock.fd_);
        lock.fd_ = -1;
        return;
    }
    if (lock.path_.empty()) {
        return;
    }
    const int fd = ::open(lock.path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // Free to take means its creator has gone; the same file still under the name means nobody has
    // made a new lock since.
    struct stat held {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::stat(lock.path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
        ::unlink(lock.path_.c_str());
    }
    ::close(fd);
}
