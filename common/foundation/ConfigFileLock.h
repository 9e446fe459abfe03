// The lock file that shows a settings file is in use: its base name with ".lock", an empty file.
#pragma once

#include <functional>
#include <string>

// How a waiting store passes the time between two tries: given milliseconds, returns when they are
// over. Tests pass one that only counts.
using ConfigLockWait = std::function<void(int milliseconds)>;

// Sleeps the calling thread.
void SleepConfigLockWait(int milliseconds);

// The lock as one store holds it. Move-only; destroying it does not unlock (UnlockConfigFile does).
// While it is owned its open descriptor keeps an advisory lock (flock) on the file, which tells other
// processes that the lock is alive; a lock file nobody holds so was left by a program that ended
// without closing its store.
class ConfigFileLock final {
public:
    ConfigFileLock() = default;
    ConfigFileLock(std::string systemPath, int descriptor) : path_(std::move(systemPath)), fd_(descriptor) {}
    ConfigFileLock(ConfigFileLock&& other) noexcept;
    ConfigFileLock& operator=(ConfigFileLock&& other) noexcept;
    ConfigFileLock(const ConfigFileLock&) = delete;
    ConfigFileLock& operator=(const ConfigFileLock&) = delete;
    ~ConfigFileLock();

    // True when this store created the lock file (and so is the one to delete it).
    bool Owned() const { return fd_ >= 0; }
    // The lock file's path in system form.
    const std::string& Path() const { return path_; }

private:
    friend void UnlockConfigFile(ConfigFileLock& lock);
    std::string path_;
    int fd_ = -1;
};

// Takes the lock of `base` (base + ".lock"): up to 21 tries to create the file as a new file, with a
// wait of 1000 ms after every try that finds it present (after the last one too, so at most 21 s in
// all). Any other failure (a folder that cannot be written) stops at once. Never fails: when the lock
// could not be taken the result is not owned and the caller goes on without it.
ConfigFileLock LockConfigFile(const std::u16string& base, const ConfigLockWait& wait = SleepConfigLockWait);

// Ends a store's use of the lock. An owned lock file is deleted. A lock that was not owned leaves the
// file alone while another store holds it; a file that nobody holds any more (left by a program that
// ended without closing its store) is deleted. Errors are ignored. The lock is not owned afterwards.
void UnlockConfigFile(ConfigFileLock& lock);
