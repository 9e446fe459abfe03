// The draw, exec and single-thread loops of Application, paced on the application's clock.
#include "common/framework/Application.h"
#include "common/framework/FramePacer.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <chrono>
#include <exception>
#include <thread>

namespace {

// The single loop's fixed tick: 16 ms passes, frames of one sixtieth of a second.
constexpr uint32_t kSinglePeriod = 16;
constexpr double kSingleFrameLength = 1000.0 / 60;
constexpr int32_t kSingleStartAverage = 533;

} // namespace

void Application::DrawThread() {
    LOG_LINE(kLogStep, u"Application DrawThread 開始");
    if (RunGuarded(u"Application DrawThread", true, [this] {
            Clear();
            RunLoop(Loop::Draw);
        })) {
        drawRunning_ = false;
    }
    LOG_LINE(kLogStep, u"Application DrawThread 終了");
}

void Application::ExecThread() {
    LOG_LINE(kLogStep, u"Application ExecThread 開始");
    if (RunGuarded(u"Application ExecThread", false, [this] { RunLoop(Loop::Exec); })) {
        execRunning_ = false;
    }
    LOG_LINE(kLogStep, u"Application ExecThread 終了");
}

void Application::Thread() {
    LOG_LINE(kLogStep, u"Application Thread 開始");
    if (RunGuarded(u"Application Thread", false, [this] { RunLoop(Loop::Single); })) {
        threadRunning_ = false;
    }
    LOG_LINE(kLogStep, u"Application Thread 終了");
}

// Runs a loop body; true when it returned, false when an exception ended it. Whatever its type,
// the exception is logged at level 1 and the window asked to close, so the program shuts down
// through its normal close path; a draw loop also gives back the timer resolution.
bool Application::RunGuarded(const std::u16string& name, bool restoresTimer,
                             const std::function<void()>& body) {
    std::u16string failure;
    try {
        body();
        return true;
    } catch (const myexception& e) {
        failure = e.what();
    } catch (const std::exception& e) {
        failure = name + u": " + FromUtf8(e.what());
    } catch (...) {
        failure = name + u": 不明な例外";
    }
    if (restoresTimer) {
        RestoreTimerResolution();
    }
    LOG_LINE(kLogFailure, failure);
    if (platform::Window* window = GetHWnd()) {
        window->PostClose();
    }
    return false;
}

void Application::RunLoop(Loop loop) {
    std::atomic<int32_t>& target = loop == Loop::Draw ? DrawRate : ExecRate;
    std::atomic<int32_t>& measured = loop == Loop::Draw   ? drawRate_
                                     : loop == Loop::Exec ? execRate_
                                                          : threadRate_;
    const int32_t startAverage =
        loop == Loop::Single ? kSingleStartAverage : FramePacer::StartAverage(target.load());
    FramePacer pacer(clock_.Now(), startAverage);
    // While the exec loop runs, the draw loop follows its frames (FollowExecFrame).
    struct ExecLooping {
        std::atomic<bool>* flag;
        ~ExecLooping() {
            if (flag != nullptr) {
                *flag = false;
            }
        }
    } looping{loop == Loop::Exec ? &execLooping_ : nullptr};
    if (loop == Loop::Exec) {
        execDue_ = pacer.Last() + FramePacer::Period(target.load());
        execLooping_ = true;
    }
    for (;;) {
        if (IsQuitting()) {
            return;
        }
        const uint32_t now = clock_.Now();
        // One reading of the rate per pass: its period and frame length always agree.
        const int32_t rate = target.load();
        const uint32_t period = loop == Loop::Single ? kSinglePeriod : FramePacer::Period(rate);
        const double frameLength = loop == Loop::Single ? kSingleFrameLength : FramePacer::FrameLength(rate);

        if (const uint32_t sleep = pacer.SleepTime(now, period); sleep != 0) {
            clock_.Sleep(sleep); // the pass goes on with the time read before the sleep
        }
        int32_t frames = 0;
        int32_t rateNow = measured.load();
        if (!pacer.Step(now, period, frameLength, frames, rateNow)) {
            continue;
        }
        measured = rateNow;
        if (loop == Loop::Draw) {
            FollowExecFrame(now);
        }
        if (loop != Loop::Exec) {
            Draw(frames);
        }
        if (loop == Loop::Exec) {
            execCallBegan_ = now;
            execInCall_ = true;
            Exec(frames);
            execDue_ = now + period;
            execInCall_ = false;
            ++execCalls_;
        } else if (loop == Loop::Single) {
            Exec(frames);
        }
        pacer.Passed(frames);
    }
}

void Application::FollowExecFrame(uint32_t now) {
    if (!execLooping_.load()) {
        return;
    }
    const uint64_t calls = execCalls_.load();
    // Together: within a millisecond of each other, on either side (the two loops read the clock
    // apart). A call begun earlier (an exec frame waiting for other players, say) is not waited
    // for; a frame due and not yet begun is, however late it is.
    // The exec loop notes when a call begins before it says it is in one, and when the next
    // frame is due before it says the call is over: read in the other order here.
    const auto since = [now](uint32_t time) { return static_cast<int32_t>(now - time); };
    bool together = false;
    if (execInCall_.load()) {
        const int32_t sinceBegun = since(execCallBegan_.load());
        together = sinceBegun >= -1 && sinceBegun <= 1;
    } else {
        together = since(execDue_.load()) >= -1;
    }
    if (!together) {
        return;
    }
    const auto realLimit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFollowExecRealMs);
    // Short sleeps rather than a spin: an exec frame takes well under a millisecond, and the
    // draw thread should not hold a core while it waits.
    while (execCalls_.load() == calls && !IsQuitting() && clock_.Now() - now < kFollowExecMs &&
           std::chrono::steady_clock::now() < realLimit) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}
