// The base of a program's application object: five device parts for one window, the start-up and
// shut-down sequences, the quit and started events, and the draw and exec loops.
#pragma once

// How the parts are combined
// --------------------------
// Application derives from the five device parts, in this order: DirectDrawPart (display),
// Direct3DPart, DirectInputPart (keyboard and mouse), DirectPlay (peer session) and DirectAudioPart.
// Each part is a DirectX of its own (five independent DirectX sub-objects):
// - GetHWnd, GetInstance, GetClock and RestoreTimerResolution are answered here once for all five.
// - Release is overridden here for all five: releasing any part through its table runs
//   FreeApplication, which releases each used part through that part's own Release.
// - Init is not overridden: CreateApplication starts each part through that part's own Init
//   (static_cast<DirectDraw&>(*this).Init(record)), which reads its own kind of configuration record.
// - Create and Destroy exist in the display, Direct3D, input and audio parts alike. The *Part bases
//   make them final and route them to CreateDirectDraw/DestroyDirectDraw, CreateDirect3D/
//   DestroyDirect3D, CreateDirectInput/DestroyDirectInput and CreateDirectAudio/DestroyDirectAudio,
//   so a derived class overrides each part's own (and calls DirectDraw::Create() and the like inside
//   its override to run the part's own). Every other operation of a part has a name no other part
//   uses and is overridden under that name (Clear, Acquire, Initialize, Close, LoadSegments...).

#include "common/framework/Direct3DPart.h"
#include "common/framework/DirectAudioPart.h"
#include "common/framework/DirectDrawPart.h"
#include "common/framework/DirectInputPart.h"
#include "common/framework/DirectPlay.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Target frames per second of the draw and exec loops, process-wide, 60 at start. Any thread may
// change them while the loops run; each loop reads its rate afresh on every pass. A rate below 1
// counts as 1.
extern std::atomic<int32_t> DrawRate;
extern std::atomic<int32_t> ExecRate;

// Abstract: a program derives its application class, sets the use flags it needs in its
// constructor, implements Draw and Exec and overrides the hooks it wants. The program's frame
// constructs it, calls CreateApplication once, and deletes it when the window closes; the derived
// destructor must call FreeApplication before its own members go.
class Application : public DirectDrawPart,
                    public Direct3DPart,
                    public DirectInputPart,
                    public DirectPlay,
                    public DirectAudioPart {
public:
    // `window` (not owned, may be null) receives the close requests; `clock` paces the loops
    // (the system clock in programs, virtual time in tests) and must outlive this object.
    Application(platform::InstanceHandle instance, platform::Window* window,
                platform::Clock& clock = platform::SystemClock());
    // Does not run FreeApplication. Loop threads still running here are told to stop and waited for.
    ~Application() override;

    // The start-up sequence. User-interface thread, once. DirectX::exec_cancel passes through
    // unlogged; any other myexception is logged at level 1 as "Application: [" + text + "]" and
    // passed on; nothing done before the failure is undone.
    virtual void CreateApplication();

    // The shut-down sequence; runs once (later calls do nothing). User-interface thread. An
    // exception from a hook goes to the caller; a loop thread that outlives the 3000 ms wait is
    // logged and waited for before anything it uses is released.
    void FreeApplication();

    // The longest a draw frame waits for an exec frame that falls due with it (see Draw): on the
    // application's clock, and in real time (a test's clock may stand still).
    static constexpr uint32_t kFollowExecMs = 4;
    static constexpr uint32_t kFollowExecRealMs = 50;

    // True once the quit event has been seen by any caller or loop (the flag latches it, since
    // the event is auto-reset). Any thread.
    bool IsQuitting();
    // The same for the started event.
    bool IsStarted();

    // Measured frames per second of the draw, exec and single loops; 0 until the second frame.
    // Any thread.
    virtual int32_t GetDrawRate() { return drawRate_.load(); }
    virtual int32_t GetExecRate() { return execRate_.load(); }
    virtual int32_t GetThreadRate() { return threadRate_.load(); }

    // Answers for all five parts.
    void Release() override;
    platform::Window* GetHWnd() override { return window_; }
    platform::InstanceHandle GetInstance() override { return instance_; }
    platform::Clock& GetClock() override { return clock_; }
    void RestoreTimerResolution() override;

protected:
    // Hooks of the two sequences, each empty here, called on the user-interface thread.
    virtual void ReadRegistry() {}
    virtual void WriteRegistry() {}
    virtual void CreateApplicationPre() {}
    virtual void CreateApplicationMain() {}
    virtual void CreateApplicationPost() {}
    virtual void FreeApplicationPre() {}
    virtual void FreeApplicationMain() {}
    virtual void FreeApplicationPost() {}

    // Called by the loops with the whole frames elapsed since the previous call (0 or more). Draw
    // and Exec run on two threads at once; the derived class guards what they share. A draw frame
    // that falls due together with an exec frame (within a millisecond of each other: one due
    // and not yet begun, or begun in the last millisecond) is drawn once that Exec call has
    // returned, waiting at most kFollowExecMs, so that it shows what the exec frame did rather
    // than a frame older by one draw period.
    virtual void Draw(int32_t frames) = 0;
    virtual void Exec(int32_t frames) = 0;

    // Bodies of the single thread, the draw thread and the exec thread. Each ends when the quit
    // test succeeds or an exception escapes a call; an exception is logged at level 1 and the
    // window asked to close.
    virtual void Thread();
    virtual void DrawThread();
    virtual void ExecThread();

    // The configuration records, each called at most once per start-up and only for a used part.
    virtual void GetDirectDrawConfig(DirectDrawConfig& config);   // {false, 640, 480, 0}
    virtual void GetDirect3DConfig(Direct3DConfig& config);       // {false, 640, 480, 0}
    virtual void GetDirectInputConfig(DirectInputConfig& config); // {16}
    virtual void GetDirectAudioConfig(DirectAudioConfig& config); // nothing
    virtual void GetDirectPlayConfig(DirectPlayConfig& config);   // {GetApplicationGuid(), 0}

    // Auto-reset events made by CreateApplication and closed by FreeApplication; null outside.
    // The derived class may signal them (quit, then ask the window to close, to end the program;
    // started again when a round starts).
    std::unique_ptr<platform::Event> quitEvent;
    std::unique_ptr<platform::Event> startedEvent;

    // Set by the derived class's constructor: separate draw and exec threads (true) or the single
    // thread; which parts the two sequences start and release.
    bool multiThread = true;
    bool useDirectDraw = false;
    bool useDirect3D = false;
    bool useDirectInput = false;
    bool useDirectAudio = false;
    bool useDirectPlay = false;

private:
    enum class Loop { Draw, Exec, Single };

    void RaiseTimerResolution();
    // Logs `step`, asks the configuration of a part through `getConfig` (an override runs) and
    // initialises the part with it.
    template <class Part, class Config>
    void InitPart(const char16_t* step, void (Application::*getConfig)(Config&));
    void StartLoop(platform::Thread& thread, std::atomic<bool>& running, void (Application::*body)());
    void WaitForLoop(platform::Thread& thread, std::atomic<bool>& running, const std::u16string& name);
    void RunLoop(Loop loop);
    // The draw loop's wait for an exec frame that falls due together with its own frame at `now`
    // (see Draw): polls until that Exec call has returned, the program quits, kFollowExecMs have
    // passed on the application's clock or kFollowExecRealMs of real time.
    void FollowExecFrame(uint32_t now);
    bool RunGuarded(const std::u16string& name, bool restoresTimer, const std::function<void()>& body);
    // Whether `flag` is set, or `event` (may be null) is signalled now, which sets `flag`. No
    // lock and no system call while the event is unsignalled.
    bool Latched(std::atomic<bool>& flag, platform::Event* event);

    platform::InstanceHandle instance_;
    platform::Window* window_;
    platform::Clock& clock_;

    std::atomic<bool> quitting_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> timerRaised_{false};
    bool freed_ = false;

    // The exec loop's frames as the draw loop sees them: whether the loop runs, when its next
    // frame is due, whether a call is in progress and when it began, and how many calls have
    // returned.
    std::atomic<bool> execLooping_{false};
    std::atomic<uint32_t> execDue_{0};
    std::atomic<bool> execInCall_{false};
    std::atomic<uint32_t> execCallBegan_{0};
    std::atomic<uint64_t> execCalls_{0};

    std::atomic<int32_t> drawRate_{0};
    std::atomic<int32_t> execRate_{0};
    std::atomic<int32_t> threadRate_{0};

    // A loop's "handle": set while FreeApplication still has to wait for it; the loop clears it
    // when it ends without an exception. The Thread objects are joined before they are freed.
    std::atomic<bool> drawRunning_{false};
    std::atomic<bool> execRunning_{false};
    std::atomic<bool> threadRunning_{false};
    platform::Thread drawThread_;
    platform::Thread execThread_;
    platform::Thread singleThread_;
};
