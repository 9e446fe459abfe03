// The message and replay format version: the version this build speaks and the version in effect.
#pragma once

#include <atomic>
#include <string>

// The effective version starts equal to the current one and, in a game, only goes down: a peer
// with an older version or a loaded replay lowers it for the rest of the run. It is an atomic,
// so any thread may read it while a session thread lowers it; a reader that needs one consistent
// value for a whole task (a dictionary being filled) reads it once.
class Version {
public:
    explicit Version(int current) : effective_(current), current_(current) {}
    Version(const Version&) = delete;
    Version& operator=(const Version&) = delete;
    virtual ~Version() = default;

    // The effective version.
    virtual int GetVersion() const { return effective_.load(std::memory_order_acquire); }
    // The version this build speaks.
    int GetCurrentVersion() const { return current_; }

    // Lowers the effective version to `version` when that is lower; never raises it. Returns
    // whether it changed.
    bool LowerEffectiveVersion(int version);
    // Stores `version` as given, up or down (a run or a test that starts from a chosen version).
    void SetEffectiveVersion(int version) { effective_.store(version, std::memory_order_release); }

    // The lines of the features that the effective version lacks, under one heading; empty when
    // the effective version is not below the current one or when no feature is missing.
    std::u16string GetNotice() const;

private:
    std::atomic<int> effective_;
    const int current_;
};
