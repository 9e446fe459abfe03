// Application's start-up and shut-down sequences through a recording fake device set: order,
// log lines, failures, loop threads that fail or are waited for, the quit and started events.
#include "tests/common/framework/RecordingApplication.h"

#include "platform/TimerResolution.h"
#include "platform/Utf8.h"
#include "platform/VirtualClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Steps = std::vector<std::string>;

// The sequence lines of the log ("Application: ..."), without the thread-wait lines, which depend
// on whether a loop had already ended when the wait began.
Steps SequenceLines(const LogCapture& log) {
    // Thread start lines such as "描画スレッドの開始" match neither pattern and stay in. Two patterns are
    // needed because waiting for a loop can log both the wait's result and a success line.
    Steps lines;
    for (const std::string& text : log.Texts(2, "Application: ")) {
        if (text.find("WaitForSingleObject") == std::string::npos &&
            text.find("の終了に成功") == std::string::npos) {
            lines.push_back(text);
        }
    }
    return lines;
}

// Sets both target rates for a scope and puts back 60.
struct Rates {
    // Both rates are globals shared by the tests and read by the loops, so a Rates object has to
    // be declared before the application: it is then destroyed after the loops are gone.
    Rates(int32_t draw, int32_t exec) {
        DrawRate = draw;
        ExecRate = exec;
    }
    // This also runs when an ASSERT returns early from the test, so a failure does not leak its
    // rates into the next one. The values put back are fixed at 60, not the ones found at
    // construction.
    ~Rates() {
        DrawRate = 60;
        ExecRate = 60;
    }
};

// The result includes the first match. If the step is missing the result is empty, so a comparison
// with a non-empty list fails cleanly.
Steps StepsFrom(const Steps& steps, const std::string& first) {
    auto it = std::find(steps.begin(), steps.end(), first);
    return Steps(it, steps.end());
}

// The match itself is left out. If the step is missing the whole list comes back, so the
// comparison then shows the surplus steps.
Steps StepsBefore(const Steps& steps, const std::string& last) {
    auto it = std::find(steps.begin(), steps.end(), last);
    return Steps(steps.begin(), it);
}

// One start and one shut-down of a given set of parts. The start list is compared with everything
// recorded up to the end of CreateApplication, the release list with what follows from
// FreeApplicationPre on, and logLines with the filtered log of the whole run.
struct SequenceCase {
    const char* name;
    // The part flags are passed to UseParts in this order; multiThread picks separate draw and
    // exec loops or a single one that makes both calls.
    bool draw, d3d, input, audio, play, multiThread;
    Steps start;
    Steps release;
    Steps logLines;
};

// Parts start as play, audio, input, draw, 3D and are released as draw, 3D, input, audio, play, so
// the drawing pair is not reversed. The input observers are removed before the first Destroy, and
// this happens even in the case that uses no part at all.
TEST(Application, StartAndReleaseOrder) {
    const SequenceCase cases[] = {
        {"every part, two loops",
         true,
         true,
         true,
         true,
         true,
         true,
         {"CreateApplicationPre", "ReadRegistry", "GetDirectPlayConfig", "DirectPlay.Initialize",
          "GetDirectAudioConfig", "DirectAudio.Create", "GetDirectInputConfig", "DirectInput.Create 16",
          "DirectInput.Acquire", "GetDirectDrawConfig", "DirectDraw.Create 640x480 window",
          "GetDirect3DConfig", "Direct3D.Create", "Direct3D.OnCreated", "CreateApplicationMain",
          "CreateApplicationPost"},
         {"FreeApplicationPre", "WriteRegistry", "FreeApplicationMain",
          "DirectInput.SetKeyboardObserver none", "DirectInput.SetMouseObserver none", "DirectDraw.Destroy",
          "Direct3D.Destroy", "DirectInput.Destroy", "DirectAudio.Destroy", "DirectPlay.Close",
          "FreeApplicationPost"},
         {"Application: 初期化開始",
          "Application: CreateApplicationPre開始",
          "Application: レジストリ読み込み",
          "Application: DirectPlay 初期化",
          "Application: DirectAudio 初期化",
          "Application: DirectInput 初期化",
          "Application: DirectDraw 初期化",
          "Application: Direct3D 初期化",
          "Application: CreateApplicationMain開始",
          "Application: 描画スレッドの開始",
          "Application: 実行スレッドの開始",
          "Application: CreateApplicationPost開始",
          "Application: 初期化終了",
          "Application: 解放開始",
          "Application: FreeApplicationPre開始",
          "Application: FreeApplicationPre終了",
          "Application: レジストリ書き込み",
          "Application: FreeApplicationMain開始",
          "Application: FreeApplicationMain終了",
          "Application: DirectDraw 解放",
          "Application: Direct3D 解放",
          "Application: DirectInput 解放",
          "Application: DirectAudio 解放",
          "Application: DirectPlay 解放",
          "Application: FreeApplicationPost開始",
          "Application: FreeApplicationPost終了",
          "Application: 解放終了"}},
        {"the game's parts (no Direct3D), one loop",
         true,
         false,
         true,
         true,
         true,
         false,
         {"CreateApplicationPre", "ReadRegistry", "GetDirectPlayConfig", "DirectPlay.Initialize",
          "GetDirectAudioConfig", "DirectAudio.Create", "GetDirectInputConfig", "DirectInput.Create 16",
          "DirectInput.Acquire", "GetDirectDrawConfig", "DirectDraw.Create 640x480 window",
          "CreateApplicationMain", "CreateApplicationPost"},
         {"FreeApplicationPre", "WriteRegistry", "FreeApplicationMain",
          "DirectInput.SetKeyboardObserver none", "DirectInput.SetMouseObserver none", "DirectDraw.Destroy",
          "DirectInput.Destroy", "DirectAudio.Destroy", "DirectPlay.Close", "FreeApplicationPost"},
         {"Application: 初期化開始",
          "Application: CreateApplicationPre開始",
          "Application: レジストリ読み込み",
          "Application: DirectPlay 初期化",
          "Application: DirectAudio 初期化",
          "Application: DirectInput 初期化",
          "Application: DirectDraw 初期化",
          "Application: CreateApplicationMain開始",
          "Application: スレッドの開始",
          "Application: CreateApplicationPost開始",
          "Application: 初期化終了",
          "Application: 解放開始",
          "Application: FreeApplicationPre開始",
          "Application: FreeApplicationPre終了",
          "Application: レジストリ書き込み",
          "Application: FreeApplicationMain開始",
          "Application: FreeApplicationMain終了",
          "Application: DirectDraw 解放",
          "Application: DirectInput 解放",
          "Application: DirectAudio 解放",
          "Application: DirectPlay 解放",
          "Application: FreeApplicationPost開始",
          "Application: FreeApplicationPost終了",
          "Application: 解放終了"}},
        {"no part: hooks, events, timer and loops only",
         false,
         false,
         false,
         false,
         false,
         true,
         {"CreateApplicationPre", "ReadRegistry", "CreateApplicationMain", "CreateApplicationPost"},
         {"FreeApplicationPre", "WriteRegistry", "FreeApplicationMain",
          "DirectInput.SetKeyboardObserver none", "DirectInput.SetMouseObserver none", "FreeApplicationPost"},
         {"Application: 初期化開始", "Application: CreateApplicationPre開始",
          "Application: レジストリ読み込み", "Application: CreateApplicationMain開始",
          "Application: 描画スレッドの開始", "Application: 実行スレッドの開始",
          "Application: CreateApplicationPost開始", "Application: 初期化終了", "Application: 解放開始",
          "Application: FreeApplicationPre開始", "Application: FreeApplicationPre終了",
          "Application: レジストリ書き込み", "Application: FreeApplicationMain開始",
          "Application: FreeApplicationMain終了", "Application: FreeApplicationPost開始",
          "Application: FreeApplicationPost終了", "Application: 解放終了"}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the window are declared before the application, so they outlive it; its
        // loops may still use both until it is destroyed.
        LogCapture log;
        RecordingWindow window;
        RecordingApplication app(&window);
        app.UseParts(c.draw, c.d3d, c.input, c.audio, c.play);
        app.SetMultiThread(c.multiThread);
        // Neither query may depend on CreateApplication having run: before it, both have to answer
        // false.
        EXPECT_FALSE(app.IsStarted());
        EXPECT_FALSE(app.IsQuitting());

        app.CreateApplication();
        // The loops may already be running at this point, yet the list must match exactly. It
        // holds because Draw and Exec calls are counted in draws and execs and do not appear as
        // steps.
        EXPECT_EQ(app.Steps(), c.start);
        EXPECT_TRUE(app.HasEvents());
        EXPECT_TRUE(app.IsStarted());
        EXPECT_TRUE(app.IsStarted()) << "latched after the auto-reset event was consumed";
        // The count covers open 1 ms timer requests of the whole process, so this expects the
        // application to hold exactly one while its loops run, whether there are two loops or one.
        EXPECT_EQ(platform::OutstandingTimerPeriods(1), 1);
        // Both calls run (the single loop makes both), and the draw loop clears once.
        ASSERT_TRUE(WaitUntil([&] { return app.draws.load() > 0 && app.execs.load() > 0; }));
        // The wait above has already seen a Draw, so the draw loop's clear is behind it and the
        // count can be read without a race. The single loop does not clear.
        EXPECT_EQ(app.clears.load(), c.multiThread ? 1 : 0);

        app.FreeApplication();
        // Steps keeps growing over the application's life, so the start-up part is cut off before
        // the comparison.
        EXPECT_EQ(StepsFrom(app.Steps(), "FreeApplicationPre"), c.release);
        EXPECT_EQ(SequenceLines(log), c.logLines);
        EXPECT_TRUE(log.Texts(1).empty());
        EXPECT_FALSE(app.HasEvents()) << "closed by FreeApplication";
        // The events are closed by now, so this answer must not need a live quit event.
        EXPECT_TRUE(app.IsQuitting());
        EXPECT_GE(window.Closes(), 1);
        EXPECT_EQ(platform::OutstandingTimerPeriods(1), 0);
        // At 60 frames a second a period is about 16.7 ms, so the 40 ms pause spans two further
        // frames. A loop that was still alive would raise one of these counts.
        const int draws = app.draws.load(), execs = app.execs.load();
        platform::SleepMs(40);
        EXPECT_EQ(app.draws.load(), draws) << "no loop runs after FreeApplication";
        EXPECT_EQ(app.execs.load(), execs);
        EXPECT_EQ(log.Count(c.multiThread ? "Application DrawThread 終了" : "Application Thread 終了"), 1);
    }
}

// The application is itself each of its parts. Whichever part is asked, the answers must be those
// of the one application, and whichever part is released, the one shared shut-down must run.
TEST(Application, PartsAreAnsweredAndReleasedThroughTheApplication) {
    RecordingWindow window;
    platform::VirtualClock clock;
    clock.SetReadStep(1);
    RecordingApplication app(&window, clock);
    app.UseParts(true, true, true, true, true);
    // Each cast selects the view of a single part before it is turned into a DirectX pointer, so
    // the queries are made through every part in turn.
    for (DirectX* part : std::initializer_list<DirectX*>{
             static_cast<DirectDraw*>(&app), static_cast<Direct3D*>(&app), static_cast<DirectInput*>(&app),
             static_cast<DirectPlay*>(&app), static_cast<DirectAudio*>(&app)}) {
        EXPECT_EQ(part->GetHWnd(), &window);
        EXPECT_EQ(&part->GetClock(), &clock);
        EXPECT_EQ(part->GetInstance(), app.GetInstance());
    }
    app.CreateApplication();
    // Releasing any part through its table runs the whole shut-down, once.
    static_cast<DirectAudio&>(app).Release();
    // The shut-down has already run here. This release, through another part, and the
    // FreeApplication after it must add no steps.
    static_cast<DirectX&>(static_cast<DirectInput&>(app)).Release();
    app.FreeApplication();
    const Steps steps = app.Steps();
    // One step from the beginning of the shut-down and one from its device releases are counted; a
    // second run would turn either count into 2.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "FreeApplicationPre"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "DirectPlay.Close"), 1);
}

// A start-up broken off at one named step. The start list ends with that step, because a step is
// recorded before the hook that throws is called.
struct StartFailure {
    const char* name;
    std::string step;  // the step that throws
    // The kind also decides the log: the cancelling cases expect no level-1 line, the other two
    // expect exactly one with the exception's text in brackets.
    int kind;          // 0 exec_cancel, 1 init_error, 2 exec_error
    bool logged;       // a level-1 line "Application: [text]"
    bool loopsStarted; // the failure came after the loops started
    Steps start;
};

// CreateApplication must let the exception out to its caller and leave the clean-up to a later
// FreeApplication, which has to cope with a start abandoned at any of these points.
TEST(Application, AFailedStartUpIsPassedOnAndTheShutDownStillReleasesEveryUsedPart) {
    const StartFailure cases[] = {
        {"the set-up chain is abandoned inside the peer session's start",
         "DirectPlay.Initialize",
         0,
         false,
         false,
         {"CreateApplicationPre", "ReadRegistry", "GetDirectPlayConfig", "DirectPlay.Initialize"}},
        {"the audio device cannot be created",
         "DirectAudio.Create",
         1,
         true,
         false,
         {"CreateApplicationPre", "ReadRegistry", "GetDirectPlayConfig", "DirectPlay.Initialize",
          "GetDirectAudioConfig", "DirectAudio.Create"}},
        {"the main hook fails before the loops",
         "CreateApplicationMain",
         2,
         true,
         false,
         {"CreateApplicationPre", "ReadRegistry", "GetDirectPlayConfig", "DirectPlay.Initialize",
          "GetDirectAudioConfig", "DirectAudio.Create", "GetDirectInputConfig", "DirectInput.Create 16",
          "DirectInput.Acquire", "GetDirectDrawConfig", "DirectDraw.Create 640x480 window",
          "CreateApplicationMain"}},
        {"the post hook cancels after the loops started",
         "CreateApplicationPost",
         0,
         false,
         true,
         {"CreateApplicationPre", "ReadRegistry", "GetDirectPlayConfig", "DirectPlay.Initialize",
          "GetDirectAudioConfig", "DirectAudio.Create", "GetDirectInputConfig", "DirectInput.Create 16",
          "DirectInput.Acquire", "GetDirectDrawConfig", "DirectDraw.Create 640x480 window",
          "CreateApplicationMain", "CreateApplicationPost"}},
    };
    const std::u16string text = u"アプリケーションを終了します。";
    for (const StartFailure& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        RecordingWindow window;
        RecordingApplication app(&window);
        app.UseParts(true, false, true, true, true);
        // The hook is called for every step, on the thread running CreateApplication, so throwing
        // here looks like a failure inside that step.
        app.onStep = [&](const std::string& step) {
            if (step != c.step) {
                return;
            }
            switch (c.kind) {
            case 0:
                throw DirectX::exec_cancel(text);
            case 1:
                throw DirectX::init_error(text);
            default:
                throw DirectX::exec_error(text);
            }
        };
        // Catching the common base and then testing the type shows that the exception arrives
        // unsliced. For kind 2 both casts must give null, which tells exec_error from the other
        // two.
        try {
            app.CreateApplication();
            ADD_FAILURE() << "no exception";
        } catch (const myexception& e) {
            EXPECT_EQ(std::u16string(e.what()), text);
            EXPECT_EQ(dynamic_cast<const DirectX::exec_cancel*>(&e) != nullptr, c.kind == 0);
            EXPECT_EQ(dynamic_cast<const DirectX::init_error*>(&e) != nullptr, c.kind == 1);
        }
        app.onStep = nullptr;
        EXPECT_EQ(app.Steps(), c.start);
        // The exception carries UTF-16 text while the log is compared as UTF-8, hence the
        // conversion.
        const Steps expectedErrors = c.logged ? Steps{"Application: [" + ToUtf8(text) + "]"} : Steps{};
        EXPECT_EQ(log.Texts(1), expectedErrors);
        EXPECT_EQ(log.Count("Application: 初期化終了"), 0);
        // A throw from CreateApplicationPost comes after the loops began, so the application
        // counts as started although CreateApplication failed.
        EXPECT_EQ(app.IsStarted(), c.loopsStarted);
        // A failure in CreateApplicationMain leaves 0 requests and one in CreateApplicationPost
        // leaves 1, so the timer request is made between the two hooks.
        EXPECT_EQ(platform::OutstandingTimerPeriods(1), c.loopsStarted ? 1 : 0);

        app.FreeApplication();
        // The same list is expected in every case. When DirectPlay.Initialize fails, audio, input
        // and draw were not created, yet their Destroy steps still run: the release follows the
        // parts in use, not those that came up, so Destroy must accept a part that was not
        // created.
        EXPECT_EQ(StepsFrom(app.Steps(), "FreeApplicationPre"),
                  (Steps{"FreeApplicationPre", "WriteRegistry", "FreeApplicationMain",
                         "DirectInput.SetKeyboardObserver none", "DirectInput.SetMouseObserver none",
                         "DirectDraw.Destroy", "DirectInput.Destroy", "DirectAudio.Destroy",
                         "DirectPlay.Close", "FreeApplicationPost"}));
        // Where the loops did start, a wait line may or may not appear, depending on whether a
        // loop had ended already, so that case is left unchecked.
        if (!c.loopsStarted) {
            EXPECT_TRUE(log.Texts(2, "Application: 描画スレッド WaitForSingleObject").empty());
            EXPECT_TRUE(log.Texts(2, "Application: 実行スレッド WaitForSingleObject").empty());
            EXPECT_EQ(log.Count("Application DrawThread 開始"), 0) << "no loop was started";
        }
        EXPECT_EQ(platform::OutstandingTimerPeriods(1), 0);
    }
}

// A loop ended by an exception. The text of a myexception is logged as it is, while the other
// kinds are logged behind the name of the loop's thread.
struct LoopFailure {
    const char* name;
    bool inDraw;
    int kind; // 0 myexception, 1 std::runtime_error, 2 an int
    std::string logged;
};

// An exception leaving a thread function would end the process, so each loop has to catch every
// type itself. The failing loop then asks the window to close, and the other loop is left running.
TEST(Application, AnExceptionOfAnyTypeEndsItsLoopAndClosesTheWindow) {
    const LoopFailure cases[] = {
        {"exec_error from Exec", false, 0, "画面描画に失敗"},
        {"a standard exception from Exec", false, 1, "Application ExecThread: boom"},
        {"something else from Exec", false, 2, "Application ExecThread: 不明な例外"},
        {"exec_error from Draw", true, 0, "画面描画に失敗"},
        {"a standard exception from Draw", true, 1, "Application DrawThread: boom"},
        {"something else from Draw", true, 2, "Application DrawThread: 不明な例外"},
    };
    for (const LoopFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // A request of another owner: an unbalanced end would take it away.
        ASSERT_EQ(platform::BeginTimerPeriod(1), platform::kTimerOk);
        {
            LogCapture log;
            RecordingWindow window;
            RecordingApplication app(&window);
            std::atomic<bool> thrown{false};
            auto fail = [&](int32_t) {
                // exchange returns the previous value: the first call gets false and goes on to
                // throw, and a later call would get true and return quietly.
                if (thrown.exchange(true)) {
                    return;
                }
                switch (c.kind) {
                case 0:
                    throw DirectX::exec_error(u"画面描画に失敗");
                case 1:
                    throw std::runtime_error("boom");
                default:
                    throw 42;
                }
            };
            (c.inDraw ? app.onDraw : app.onExec) = fail;
            // The failing hook has to be in place before this call, since the loops that use it
            // start inside it.
            app.CreateApplication();
            // FreeApplication has not been called yet, so this close request can only come from
            // the failing loop.
            ASSERT_TRUE(window.WaitForClose());
            const std::string loop = c.inDraw ? "Application DrawThread" : "Application ExecThread";
            ASSERT_TRUE(log.WaitFor(loop + " 終了"));
            EXPECT_EQ(log.Texts(1), Steps{c.logged});
            // The draw loop gives back the timer resolution when it fails; the exec loop does not.
            EXPECT_EQ(platform::OutstandingTimerPeriods(1), c.inDraw ? 1 : 2);

            // The other loop goes on until the shut-down.
            std::atomic<int>& other = c.inDraw ? app.execs : app.draws;
            // Asking for three calls beyond the current count rules out a single call that was
            // already under way when the first loop failed.
            const int before = other.load();
            EXPECT_TRUE(WaitUntil([&] { return other.load() >= before + 3; }));
            app.FreeApplication();
            // A failed loop keeps its handle, so the shut-down waits for it.
            const std::string waitLine = c.inDraw ? "Application: 描画スレッド WaitForSingleObject[0]"
                                                  : "Application: 実行スレッド WaitForSingleObject[0]";
            // The number in brackets is the result of the wait: 0 means the thread had ended, 258
            // would be a time-out.
            EXPECT_EQ(log.Count(waitLine), 1);
            EXPECT_EQ(log.Texts(1), Steps{c.logged});
        }
        // The request left is the test's own. After a failed Draw the application's request was
        // already given back, so ending it again in FreeApplication would bring the count to 0.
        EXPECT_EQ(platform::OutstandingTimerPeriods(1), 1) << "every request ended once";
        EXPECT_EQ(platform::EndTimerPeriod(1), platform::kTimerOk);
    }
}

// Here the quit comes from SignalQuit alone, so the loops end by themselves before FreeApplication
// is called and its waits have nothing to do.
TEST(Application, TheQuitEventEndsEveryLoopAndIsSeenByEveryThread) {
    LogCapture log;
    RecordingWindow window;
    RecordingApplication app(&window);
    app.CreateApplication();
    app.SignalQuit();
    ASSERT_TRUE(log.WaitFor("Application DrawThread 終了"));
    ASSERT_TRUE(log.WaitFor("Application ExecThread 終了"));
    std::atomic<int> quitting{0};
    {
        // The threads live in their own scope so that they are finished before the count is read.
        // A quit signal used up by the first asker would give less than 3.
        platform::Thread a, b, c;
        for (platform::Thread* t : {&a, &b, &c}) {
            ASSERT_TRUE(t->Start([&] { quitting += app.IsQuitting() ? 1 : 0; }));
        }
    }
    EXPECT_EQ(quitting.load(), 3);
    app.FreeApplication();
    EXPECT_TRUE(log.Texts(2, "Application: 描画スレッド WaitForSingleObject").empty())
        << "ended loops are not waited for";
    EXPECT_TRUE(log.Texts(2, "Application: 実行スレッド WaitForSingleObject").empty());
    EXPECT_EQ(window.Closes(), 1) << "only FreeApplication asked the window to close";
}

// Two cases with held sleepers: a quit signalled by the test while one loop sleeps, and a quit
// made by FreeApplication while both do. Neither may lead to a Draw or Exec call.
TEST(Application, QuittingWhileTheLoopsSleep) {
    // On virtual time: the exec loop sleeps until 3 ms before its first frame when the quit
    // event is signalled; it ends at its next pass without another call.
    {
        LogCapture log;
        platform::VirtualClock clock;
        // Sleepers now wake only when the test advances the clock, and without a read step the
        // time stands still in between.
        clock.HoldSleepers(true);
        RecordingApplication app(nullptr, clock);
        app.runDrawLoop = false;
        app.CreateApplication();
        ASSERT_TRUE(clock.WaitForSleepers(1, 10000));
        app.SignalQuit();
        EXPECT_EQ(log.Count("Application ExecThread 終了"), 0) << "still asleep";
        // At 60 the first frame is due at 16 ms and the loop sleeps until 3 ms before it, so 13 ms
        // is exactly the end of its sleep.
        clock.Advance(13);
        ASSERT_TRUE(log.WaitFor("Application ExecThread 終了"));
        EXPECT_EQ(app.execs.load(), 0);
        EXPECT_EQ(clock.Peek(), 13u) << "ended within one period";
        app.FreeApplication();
        EXPECT_TRUE(log.Texts(2, "Application: 実行スレッド WaitForSingleObject").empty());
    }
    // At 2 frames a second: FreeApplication finds both loops in their first sleep of 497 ms; each
    // ends when its sleep is over, without a call (a loop that has ended by the time its turn
    // comes is not waited for). Virtual time moves on only once the quit is signalled: the window
    // is asked to close right after that, and its close request moves the time a period on.
    {
        // Two frames a second give a period of 500 ms, and with the 3 ms margin a first sleep of
        // 497 ms. Both loops together make the 994 ms checked below.
        Rates rates(2, 2);
        LogCapture log;
        platform::VirtualClock clock;
        clock.HoldSleepers(true);
        RecordingWindow window;
        // 500 ms is past the end of both sleeps and is also when the first frame falls due. That
        // no call follows shows that the loops look at the quit event before they call Draw or
        // Exec.
        window.onClose = [&clock] { clock.Advance(500); };
        RecordingApplication app(&window, clock);
        app.CreateApplication();
        ASSERT_TRUE(clock.WaitForSleepers(2, 10000));
        EXPECT_EQ(clock.SleptMs(), 2u * 497);
        app.FreeApplication();
        EXPECT_EQ(window.Closes(), 1);
        // The open bracket followed by 2 is a prefix that matches the time-out result 258, while a
        // wait that ended normally with 0 stays allowed.
        EXPECT_TRUE(log.Texts(2, "Application: 描画スレッド WaitForSingleObject[2").empty())
            << "never a time-out";
        EXPECT_TRUE(log.Texts(2, "Application: 実行スレッド WaitForSingleObject[2").empty());
        EXPECT_EQ(log.Count("Application DrawThread 終了"), 1);
        EXPECT_EQ(log.Count("Application ExecThread 終了"), 1);
        EXPECT_EQ(app.draws.load(), 0);
        EXPECT_EQ(app.execs.load(), 0);
        EXPECT_EQ(clock.SleepCalls(), 2) << "neither loop slept again";
    }
}

// When the timed wait for a loop runs out, the shut-down must go on waiting without a limit,
// because an Exec in progress may still use the devices that would be destroyed next.
TEST(Application, ALoopThatOutlivesTheWaitIsWaitedForBeforeAnythingIsReleased) {
    LogCapture log;
    RecordingWindow window;
    RecordingApplication app(&window);
    app.UseParts(true, false, true, true, true);
    app.runDrawLoop = false;
    // Both events are manual-reset: once release is set it stays set, so any later Exec call
    // passes straight through.
    platform::Event entered(platform::Event::Kind::ManualReset);
    platform::Event release(platform::Event::Kind::ManualReset);
    app.onExec = [&](int32_t) {
        entered.Set();
        release.Wait(platform::kInfinite); // a frame that takes longer than the 3000 ms wait
    };
    app.CreateApplication();
    // The shut-down may start only when an Exec is in progress; a quit seen before the first call
    // would end the loop with nothing to wait for.
    ASSERT_EQ(entered.Wait(10000), platform::kWaitObject0);

    // FreeApplication cannot return while Exec is held, so it runs on a thread of its own and
    // leaves this one free to look on and then let Exec go.
    platform::Thread closer;
    ASSERT_TRUE(closer.Start([&] { app.FreeApplication(); }));
    const bool timedOut = log.WaitFor("Application: 実行スレッド WaitForSingleObject[258]", 1, 20000);
    // The copy has to be taken before release is set, since the shut-down moves on as soon as Exec
    // returns.
    const Steps whileRunning = app.Steps();
    // This must come before the assertion on timedOut: returning early with Exec still held would
    // leave both the loop and the closing thread blocked for good.
    release.Set();
    ASSERT_TRUE(timedOut);
    ASSERT_EQ(closer.Wait(20000), platform::kWaitObject0);

    // Nothing the running Exec could use went away while it ran.
    EXPECT_EQ(StepsFrom(whileRunning, "FreeApplicationPre"), (Steps{"FreeApplicationPre", "WriteRegistry"}));
    // Level 0 brings in the error line together with the ordinary ones, so their order can be
    // checked; the level-1 query after it shows that just the unlimited wait is logged as an
    // error.
    EXPECT_EQ(log.Texts(0, "Application: 実行スレッド"),
              (Steps{"Application: 実行スレッドの開始", "Application: 実行スレッド WaitForSingleObject[258]",
                     "Application: 実行スレッドが終了しないため終了を待機",
                     "Application: 実行スレッドの終了に成功"}));
    EXPECT_EQ(log.Texts(1), Steps{"Application: 実行スレッドが終了しないため終了を待機"});
    // Once Exec has returned, the release goes through its usual order, without Direct3D because
    // that part is not in use.
    EXPECT_EQ(StepsBefore(StepsFrom(app.Steps(), "FreeApplicationMain"), "FreeApplicationPost"),
              (Steps{"FreeApplicationMain", "DirectInput.SetKeyboardObserver none",
                     "DirectInput.SetMouseObserver none", "DirectDraw.Destroy", "DirectInput.Destroy",
                     "DirectAudio.Destroy", "DirectPlay.Close"}));
}

} // namespace
