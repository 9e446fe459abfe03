// Lets a test see a file's permission bits refuse writing also when the tests run as root.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

// While it lives, the calling thread may not write a file whose permission bits forbid it, as any
// user but root: when the thread holds the capability that lets root write every file
// (CAP_DAC_OVERRIDE), it is taken out of the thread's effective set and put back when this goes.
// Capabilities belong to each thread, so no other thread of the test program is touched. Use on
// the thread that does the writing, for as short a span as possible:
//   PermissionBitsHold hold;
//   if (!hold.Holding()) GTEST_SKIP() << hold.Failure();
class PermissionBitsHold final {
public:
    PermissionBitsHold() {
        if (!Get(caps_)) {
            failure_ = std::string("cannot read the thread's capabilities: ") + std::strerror(errno);
            return;
        }
        if ((caps_[0].effective & Bit()) == 0) {
            holding_ = true; // permission bits hold already
            return;
        }
        __user_cap_data_struct reduced[2] = {caps_[0], caps_[1]};
        reduced[0].effective &= ~Bit();
        if (!Set(reduced)) {
            failure_ = std::string("cannot give up CAP_DAC_OVERRIDE: ") + std::strerror(errno);
            return;
        }
        restore_ = true;
        holding_ = true;
    }
    ~PermissionBitsHold() {
        if (restore_) {
            Set(caps_);
        }
    }
    PermissionBitsHold(const PermissionBitsHold&) = delete;
    PermissionBitsHold& operator=(const PermissionBitsHold&) = delete;

    // True when the permission bits hold for the calling thread now.
    bool Holding() const { return holding_; }
    // Why they do not; empty when they do.
    const std::string& Failure() const { return failure_; }

private:
    static constexpr unsigned Bit() { return 1u << CAP_DAC_OVERRIDE; }
    static bool Get(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool Set(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct caps_[2] = {};
    bool holding_ = false;
    bool restore_ = false;
    std::string failure_;
};
