// The draw, exec and single loops run for real on virtual time: when each call comes, with how
// many frames, and the rate each loop measures.
#include "tests/common/framework/RecordingApplication.h"

#include "platform/Event.h"
#include "platform/VirtualClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

namespace {

enum class Kind { Draw, Exec, Single };

struct Call {
    uint32_t time; // the clock reading of the pass that made the call
    int32_t frames;
    int32_t measured; // the loop's published rate at the call
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << "{" << call.time << ", " << call.frames << ", " << call.measured << "}";
}

struct Row {
    const char* name;
    Kind kind;
    int32_t drawRate;
    int32_t execRate;
    // Run inside the n-th recorded call (0-based), on the loop's thread.
    std::function<void(size_t, platform::VirtualClock&)> script;
    std::vector<Call> calls;
};

TEST(ApplicationLoops, PacingTableOnVirtualTime) {
    const Row rows[] = {
        {"at 60 the first call comes 16 ms in with 0 frames; the rate is measured from the second",
         Kind::Exec,
         60,
         60,
         nullptr,
         {{16, 0, 0}, {32, 1, 60}, {48, 1, 60}, {64, 1, 60}}},
        {"a late pass makes one call with every frame it missed, not one call per frame",
         Kind::Exec,
         60,
         60,
         [](size_t n, platform::VirtualClock& clock) {
             if (n == 1) {
                 clock.Advance(510); // this Exec takes 510 ms
             }
         },
         {{16, 0, 0}, {32, 1, 60}, {543, 31, 31}, {559, 1, 32}}},
        {"raising the exec rate to 120 gives an 8 ms period from the next pass",
         Kind::Exec,
         60,
         60,
         [](size_t n, platform::VirtualClock&) {
             if (n == 1) {
                 ExecRate = 120;
             }
         },
         {{16, 0, 0}, {32, 1, 60}, {40, 1, 61}, {48, 1, 62}}},
        {"the draw loop follows its own rate",
         Kind::Draw,
         30,
         60,
         nullptr,
         {{33, 0, 0}, {66, 1, 30}, {99, 1, 30}}},
        {"the single loop ticks every 16 ms whatever the rates",
         Kind::Single,
         30,
         120,
         nullptr,
         {{16, 0, 0}, {32, 1, 60}, {48, 1, 60}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawRate = row.drawRate;
        ExecRate = row.execRate;
        LogCapture log;
        platform::VirtualClock clock;
        clock.SetReadStep(1); // each pass costs 1 ms of virtual time
        std::vector<Call> calls;
        std::vector<int32_t> drawFrames;
        {
            RecordingApplication app(nullptr, clock);
            app.SetMultiThread(row.kind != Kind::Single);
            app.runDrawLoop = row.kind == Kind::Draw;
            app.runExecLoop = row.kind == Kind::Exec;
            // One loop runs alone on the clock, so the run is the same every time. Its call sees
            // the time of its pass plus the 1 ms that the reading cost.
            auto record = [&](int32_t frames, int32_t measured) {
                calls.push_back({clock.Peek() - 1, frames, measured});
                if (row.script) {
                    row.script(calls.size() - 1, clock);
                }
                if (calls.size() == row.calls.size()) {
                    app.SignalQuit();
                }
            };
            if (row.kind == Kind::Draw) {
                app.onDraw = [&](int32_t frames) { record(frames, app.GetDrawRate()); };
            } else {
                app.onDraw = [&](int32_t frames) { drawFrames.push_back(frames); };
                app.onExec = [&](int32_t frames) {
                    record(frames, row.kind == Kind::Single ? app.GetThreadRate() : app.GetExecRate());
                };
            }
            app.CreateApplication();
            const char* end = row.kind == Kind::Draw   ? "Application DrawThread 終了"
                              : row.kind == Kind::Exec ? "Application ExecThread 終了"
                                                       : "Application Thread 終了";
            ASSERT_TRUE(log.WaitFor(end));
            EXPECT_EQ(app.clears.load(), row.kind == Kind::Draw ? 1 : 0);
        }
        EXPECT_EQ(calls, row.calls);
        if (row.kind == Kind::Single) {
            std::vector<int32_t> execFrames;
            for (const Call& call : calls) {
                execFrames.push_back(call.frames);
            }
            EXPECT_EQ(drawFrames, execFrames) << "Draw and Exec get the same frames in each pass";
        }
        EXPECT_TRUE(log.Texts(1).empty());
    }
    DrawRate = 60;
    ExecRate = 60;
}

TEST(ApplicationLoops, TheFramesPassedAddUpToTheElapsedTime) {
    // Over 10 s of virtual time at 60, with passes delayed now and then, the frames passed on
    // are the elapsed time in frames, less than one frame behind.
    LogCapture log;
    platform::VirtualClock clock;
    clock.SetReadStep(1);
    int64_t total = 0;
    uint32_t lastCall = 0;
    {
        RecordingApplication app(nullptr, clock);
        app.runDrawLoop = false;
        int n = 0;
        app.onExec = [&](int32_t frames) {
            total += frames;
            lastCall = clock.Peek() - 1;
            if (++n % 7 == 0) {
                clock.Advance(static_cast<uint32_t>(n % 45)); // a slow frame
            }
            if (lastCall >= 10000) {
                app.SignalQuit();
            }
        };
        app.CreateApplication();
        ASSERT_TRUE(log.WaitFor("Application ExecThread 終了"));
    }
    // The loop's first reading was at time 0.
    EXPECT_EQ(total, static_cast<int64_t>(std::floor(lastCall / (1000.0 / 60) + 1e-9)));
}

TEST(ApplicationLoops, ADrawFrameDueWithAnExecFrameShowsWhatThatFrameDid) {
    struct Case {
        const char* name;
        int32_t drawRate; // the exec loop runs at 60: its first frame is due at 16
        // The virtual times the test moves to once both loops sleep: the exec frame's, then the
        // draw frame's (the same for frames due together).
        uint32_t execDue;
        uint32_t drawDue;
        bool drawSeesTheExecFrame;
    };
    const Case cases[] = {
        // Both due at 16: the draw waits for the Exec call in progress.
        {"due together", 60, 16, 16, true},
        // The draw is due at 20, while an Exec call begun at 16 still runs (a frame waiting for
        // other players): it is not waited for.
        {"an exec call begun earlier", 50, 16, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawRate = c.drawRate;
        ExecRate = 60;
        LogCapture log;
        platform::VirtualClock clock;
        clock.HoldSleepers(true);
        platform::Event entered(platform::Event::Kind::ManualReset);
        platform::Event release(platform::Event::Kind::ManualReset);
        std::atomic<int> execsEnded{0};
        std::atomic<int> seenByFirstDraw{-1};
        {
            RecordingApplication app(nullptr, clock);
            app.onExec = [&](int32_t) {
                entered.Set();
                // A slow frame: held until the test lets it go, or for 20 ms when frames are due
                // together (the draw must not be drawn meanwhile).
                release.Wait(c.drawSeesTheExecFrame ? 20 : 10000);
                ++execsEnded;
            };
            app.onDraw = [&](int32_t) {
                int unset = -1;
                seenByFirstDraw.compare_exchange_strong(unset, execsEnded.load());
            };
            app.CreateApplication();
            // Both loops sleep until 3 ms before their first frame.
            ASSERT_TRUE(clock.WaitForSleepers(2, 10000));
            clock.Advance(c.execDue - 3);
            clock.Advance(3);
            if (c.drawDue != c.execDue) {
                ASSERT_EQ(entered.Wait(10000), platform::kWaitObject0);
                clock.Advance(c.drawDue - c.execDue);
            }
            ASSERT_TRUE(WaitUntil([&] { return seenByFirstDraw.load() >= 0; }));
            release.Set();
            EXPECT_EQ(seenByFirstDraw.load(), c.drawSeesTheExecFrame ? 1 : 0);
            app.SignalQuit();
            clock.HoldSleepers(false);
            ASSERT_TRUE(log.WaitFor("Application DrawThread 終了"));
            ASSERT_TRUE(log.WaitFor("Application ExecThread 終了"));
        }
        EXPECT_TRUE(log.Texts(1).empty());
    }
    DrawRate = 60;
    ExecRate = 60;
}

} // namespace
