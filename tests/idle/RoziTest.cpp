// libRozi.so loaded by its full path: idle time on a real X display, the watch count, and no idle
// time where the X server cannot see the user's input.
#include "idle/Rozi.h"

#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The library as a program loads it: dlopen by path, the three functions fetched by name.
class RoziLibrary final {
public:
    RoziLibrary() : handle_(::dlopen(ROZI_PATH, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ != nullptr) {
            setHook = reinterpret_cast<RoziSetHookFunction>(::dlsym(handle_, RoziSetHookName));
            freeHook = reinterpret_cast<RoziFreeHookFunction>(::dlsym(handle_, RoziFreeHookName));
            getIdle = reinterpret_cast<RoziGetIdleFunction>(::dlsym(handle_, RoziGetIdleName));
        }
    }
    ~RoziLibrary() {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }
    RoziLibrary(const RoziLibrary&) = delete;
    RoziLibrary& operator=(const RoziLibrary&) = delete;

    bool Loaded() const { return setHook != nullptr && freeHook != nullptr && getIdle != nullptr; }

    RoziSetHookFunction setHook = nullptr;
    RoziFreeHookFunction freeHook = nullptr;
    RoziGetIdleFunction getIdle = nullptr;

private:
    void* handle_;
};

// Sets (or with no value removes) an environment variable for one test, putting it back after.
class ScopedVariable final {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Apply(value);
    }
    ~ScopedVariable() { Apply(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    std::string name_;
    std::optional<std::string> old_;
};

// A test on its own Xvfb display, with the library loaded and the session taken for X11.
class RoziOnX : public testing::Test {
protected:
    void SetUp() override {
        if (!display_.Running()) {
            GTEST_SKIP() << "no X display for the idle tests: " << display_.Failure();
        }
        ASSERT_TRUE(rozi_.Loaded()) << ::dlerror();
    }

    XvfbServer display_;
    ScopedVariable displayVariable_{"DISPLAY", display_.Display()};
    ScopedVariable waylandDisplay_{"WAYLAND_DISPLAY", std::nullopt};
    ScopedVariable sessionType_{"XDG_SESSION_TYPE", std::nullopt};
    RoziLibrary rozi_;
};

TEST(Rozi, ExportsItsThreeFunctionsByName) {
    RoziLibrary rozi;
    EXPECT_NE(rozi.setHook, nullptr);
    EXPECT_NE(rozi.freeHook, nullptr);
    EXPECT_NE(rozi.getIdle, nullptr);
}

TEST_F(RoziOnX, IdleGrowsWhileNothingHappensAndFallsBackAfterInput) {
    const std::vector<std::vector<std::string>> inputs = {
        {"key", "shift"}, {"keydown", "a"}, {"keyup", "a"}, {"mousemove", "200", "150"},
        {"click", "1"},   {"click", "3"},
    };
    Xdotool xdotool(display_);
    ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();
    rozi_.setHook();
    const unsigned int start = rozi_.getIdle();
    EXPECT_TRUE(WaitUntil([&] { return rozi_.getIdle() >= start + 300; }))
        << "idle stayed at " << rozi_.getIdle() << " ms";
    for (const std::vector<std::string>& input : inputs) {
        SCOPED_TRACE(input[0] + " " + input[1]);
        ASSERT_TRUE(WaitUntil([&] { return rozi_.getIdle() >= 300; }));
        const unsigned int before = rozi_.getIdle();
        const Xdotool::Result result = xdotool.Run(input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(WaitUntil([&] { return rozi_.getIdle() < before; }))
            << "idle went from " << before << " to " << rozi_.getIdle() << " ms";
    }
    rozi_.freeHook();
}

TEST_F(RoziOnX, WatchesWhileTheCountOfBalancedCallsIsAboveZero) {
    EXPECT_EQ(rozi_.getIdle(), 0u) << "nothing is watched before setHook";
    rozi_.setHook();
    rozi_.setHook();
    rozi_.freeHook();
    EXPECT_TRUE(WaitUntil([&] { return rozi_.getIdle() > 0; })) << "one setHook is still open";
    rozi_.freeHook();
    EXPECT_EQ(rozi_.getIdle(), 0u);

    // Surplus calls leave the count at zero: the next setHook watches again.
    rozi_.freeHook();
    rozi_.freeHook();
    rozi_.setHook();
    EXPECT_TRUE(WaitUntil([&] { return rozi_.getIdle() > 0; }));
    rozi_.freeHook();
    EXPECT_EQ(rozi_.getIdle(), 0u);
}

TEST_F(RoziOnX, ReportsNoIdleTimeWhereTheXServerCannotSeeTheUsersInput) {
    // A display number nobody serves (Xvfb of other tests takes the lowest free ones).
    const std::string silentDisplay = std::string(":").append(std::to_string(700 + ::getpid() % 200));
    struct Case {
        const char* what;
        const char* variable;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"Wayland display named", "WAYLAND_DISPLAY", "wayland-0"},
        {"Wayland session", "XDG_SESSION_TYPE", "wayland"},
        {"no X display", "DISPLAY", std::nullopt},
        {"an X display that does not answer", "DISPLAY", silentDisplay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same process sees idle time on this display when nothing hides it...
        rozi_.setHook();
        ASSERT_TRUE(WaitUntil([&] { return rozi_.getIdle() >= 100; }));
        rozi_.freeHook();
        // ...and none when the session says the X server does not get the input.
        const ScopedVariable variable(c.variable, c.value);
        rozi_.setHook();
        EXPECT_EQ(rozi_.getIdle(), 0u);
        rozi_.freeHook();
    }
}

} // namespace
