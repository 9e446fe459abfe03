// Helpers of the lobby tests: the window's notices recorded, a fake idle source, the user's
// language and the working folder set for one test, UTF-16 big-endian bytes.
#pragma once

#include "lobby/IdleSource.h"
#include "lobby/LobbyNotifier.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Records every notice as one readable line, e.g. "AddSystemString(8421504) [message] hi".
class RecordingNotifier final : public LobbyNotifier {
public:
    void AddString(int colour, std::u16string line) override {
        Add("AddString(" + std::to_string(colour) + ") " + ToUtf8(line));
    }
    void AddSystemString(int colour, std::u16string line) override {
        Add("AddSystemString(" + std::to_string(colour) + ") " + ToUtf8(line));
    }
    void UpdateMember() override { Add("UpdateMember"); }
    void UpdateRoom() override { Add("UpdateRoom"); }
    void Host() override { Add("Host"); }
    void Connect(std::u16string address) override { Add("Connect " + ToUtf8(address)); }
    void Alert(std::u16string line) override { Add("Alert " + ToUtf8(line)); }
    void ShowMessage(std::u16string text) override { Add("ShowMessage " + ToUtf8(text)); }

    std::vector<std::string> Notices() const {
        std::lock_guard lock(mutex_);
        return notices_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        notices_.clear();
    }
    // Waits up to 10 s until `notice` has been recorded; true when it has.
    bool WaitFor(const std::string& notice) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const std::string& n : notices_) {
                if (n == notice) {
                    return true;
                }
            }
            return false;
        });
    }
    // Waits up to 10 s until at least `count` notices are recorded.
    bool WaitForCount(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return notices_.size() >= count; });
    }
    // Removes the first record of `notice`.
    void Remove(const std::string& notice) {
        std::lock_guard lock(mutex_);
        for (auto it = notices_.begin(); it != notices_.end(); ++it) {
            if (*it == notice) {
                notices_.erase(it);
                return;
            }
        }
    }

private:
    void Add(std::string notice) {
        {
            std::lock_guard lock(mutex_);
            notices_.push_back(std::move(notice));
        }
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> notices_;
};

// An idle source whose idle time the test sets; counts the calls so that a test can wait for
// rounds of the keep-alive thread without sleeping.
class FakeIdleSource final : public IdleSource {
public:
    struct State {
        std::atomic<uint32_t> idle{0};
        std::atomic<int> setHooks{0};
        std::atomic<int> freeHooks{0};
        std::mutex mutex;
        std::condition_variable asked;
        int idleCalls = 0;

        // Waits up to 10 s until GetIdle has been called `more` times after this call.
        bool WaitForCalls(int more) {
            std::unique_lock lock(mutex);
            const int target = idleCalls + more;
            return asked.wait_for(lock, std::chrono::seconds(10), [&] { return idleCalls >= target; });
        }
    };

    explicit FakeIdleSource(State& state) : state_(state) {}
    bool IsLoaded() const override { return true; }
    void SetHook() override { ++state_.setHooks; }
    void FreeHook() override { ++state_.freeHooks; }
    std::optional<uint32_t> GetIdle() override {
        const uint32_t idle = state_.idle;
        {
            std::lock_guard lock(state_.mutex);
            ++state_.idleCalls;
        }
        state_.asked.notify_all();
        return idle;
    }

private:
    State& state_;
};

// Sets the user's interface language ("en" or "ja") through LANGUAGE for the life of the object.
// Set before any thread of the test runs, since the environment is read by them.
class UserLanguage final {
public:
    explicit UserLanguage(const char* language) {
        if (const char* old = std::getenv("LANGUAGE")) {
            old_ = old;
        }
        ::setenv("LANGUAGE", language, 1);
    }
    ~UserLanguage() {
        if (old_) {
            ::setenv("LANGUAGE", old_->c_str(), 1);
        } else {
            ::unsetenv("LANGUAGE");
        }
    }
    UserLanguage(const UserLanguage&) = delete;
    UserLanguage& operator=(const UserLanguage&) = delete;

private:
    std::optional<std::string> old_;
};

// A fresh temporary folder as the current directory for the life of the object.
class WorkingFolder final {
public:
    WorkingFolder() : old_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.Path()); }
    ~WorkingFolder() { std::filesystem::current_path(old_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    std::filesystem::path old_;
};

// The code units of `text` as UTF-16 big-endian bytes.
inline std::string Utf16Be(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}
