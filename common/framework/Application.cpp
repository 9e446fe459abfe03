// The base of a program's application object: five device parts for one window, the start-up and
// shut-down sequences, the quit and started events.
#include "common/framework/Application.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/StringHelper.h"
#include "platform/LogWriter.h"
#include "platform/TimerResolution.h"

std::atomic<int32_t> DrawRate{60};
std::atomic<int32_t> ExecRate{60};

namespace {

// How long FreeApplication waits for each loop thread before it logs a time-out.
constexpr uint32_t kLoopWaitMs = 3000;

} // namespace

Application::Application(platform::InstanceHandle instance, platform::Window* window, platform::Clock& clock)
    : instance_(instance), window_(window), clock_(clock) {}

Application::~Application() {
    // Normally FreeApplication has stopped and joined the loops. If it did not run, stop them
    // here; the Thread members wait for them before anything else of this object goes.
    quitting_ = true;
}

void Application::Release() {
    FreeApplication();
}

void Application::RaiseTimerResolution() {
    if (!timerRaised_.exchange(true)) {
        platform::BeginTimerPeriod(1);
    }
}

void Application::RestoreTimerResolution() {
    if (timerRaised_.exchange(false)) {
        platform::EndTimerPeriod(1);
    }
}

bool Application::IsQuitting() {
    return Latched(quitting_, quitEvent.get());
}

bool Application::IsStarted() {
    return Latched(started_, startedEvent.get());
}

bool Application::Latched(std::atomic<bool>& flag, platform::Event* event) {
    if (flag.load()) {
        return true;
    }
    // The poll that takes the signal of the auto-reset event sets the flag before the signal
    // goes, so a caller that finds the event unsignalled meanwhile finds the flag set below and
    // does not run one more frame. While the event is unsignalled this is two atomic reads.
    if (event != nullptr && event->PollInto(flag)) {
        return true;
    }
    return flag.load();
}

void Application::GetDirectDrawConfig(DirectDrawConfig& config) {
    config = DirectDrawConfig{false, 640, 480, 0};
}

void Application::GetDirect3DConfig(Direct3DConfig& config) {
    config = Direct3DConfig{false, 640, 480, 0};
}

void Application::GetDirectInputConfig(DirectInputConfig& config) {
    config = DirectInputConfig{16};
}

void Application::GetDirectAudioConfig(DirectAudioConfig& config) {
    (void)config;
}

void Application::GetDirectPlayConfig(DirectPlayConfig& config) {
    config.applicationGuid = GetApplicationGuid();
    config.maxPlayers = 0;
}

template <class Part, class Config>
void Application::InitPart(const char16_t* step, void (Application::*getConfig)(Config&)) {
    LOG_LINE(kLogStep, step);
    Config config;
    (this->*getConfig)(config);
    static_cast<Part&>(*this).Init(config);
}

void Application::CreateApplication() {
    LOG_LINE(kLogStep, u"Application: 初期化開始");
    try {
        LOG_LINE(kLogStep, u"Application: CreateApplicationPre開始");
        CreateApplicationPre();
        LOG_LINE(kLogStep, u"Application: レジストリ読み込み");
        ReadRegistry();

        quitEvent = std::make_unique<platform::Event>(platform::Event::Kind::AutoReset);
        startedEvent = std::make_unique<platform::Event>(platform::Event::Kind::AutoReset);

        if (useDirectPlay) {
            InitPart<DirectPlay>(u"Application: DirectPlay 初期化", &Application::GetDirectPlayConfig);
        }
        if (useDirectAudio) {
            InitPart<DirectAudio>(u"Application: DirectAudio 初期化", &Application::GetDirectAudioConfig);
        }
        if (useDirectInput) {
            InitPart<DirectInput>(u"Application: DirectInput 初期化", &Application::GetDirectInputConfig);
            Acquire();
        }
        if (useDirectDraw) {
            InitPart<DirectDraw>(u"Application: DirectDraw 初期化", &Application::GetDirectDrawConfig);
        }
        if (useDirect3D) {
            InitPart<Direct3D>(u"Application: Direct3D 初期化", &Application::GetDirect3DConfig);
        }

        LOG_LINE(kLogStep, u"Application: CreateApplicationMain開始");
        CreateApplicationMain();

        RaiseTimerResolution();
        if (multiThread) {
            LOG_LINE(kLogStep, u"Application: 描画スレッドの開始");
            StartLoop(drawThread_, drawRunning_, &Application::DrawThread);
            LOG_LINE(kLogStep, u"Application: 実行スレッドの開始");
            StartLoop(execThread_, execRunning_, &Application::ExecThread);
        } else {
            LOG_LINE(kLogStep, u"Application: スレッドの開始");
            StartLoop(singleThread_, threadRunning_, &Application::Thread);
        }
        startedEvent->Set();

        LOG_LINE(kLogStep, u"Application: CreateApplicationPost開始");
        CreateApplicationPost();
    } catch (const DirectX::exec_cancel&) {
        throw;
    } catch (const myexception& e) {
        LOG_LINE(kLogFailure, u"Application: [" + std::u16string(e.what()) + u"]");
        throw;
    }
    LOG_LINE(kLogStep, u"Application: 初期化終了");
}

void Application::StartLoop(platform::Thread& thread, std::atomic<bool>& running,
                            void (Application::*body)()) {
    running = true; // before the start: a loop that ends at once clears it itself
    if (!thread.Start([this, body] { (this->*body)(); })) {
        running = false;
        LogAndThrow(u"Application: スレッドの開始に失敗",
                    DirectX::init_error(FailureText(102, u"std::thread")));
    }
}

void Application::FreeApplication() {
    if (freed_) {
        return;
    }
    freed_ = true;

    LOG_LINE(kLogStep, u"Application: 解放開始");
    LOG_LINE(kLogStep, u"Application: FreeApplicationPre開始");
    FreeApplicationPre();
    LOG_LINE(kLogStep, u"Application: FreeApplicationPre終了");
    LOG_LINE(kLogStep, u"Application: レジストリ書き込み");
    WriteRegistry();

    if (quitEvent != nullptr) {
        quitEvent->Set();
    }
    if (platform::Window* window = GetHWnd()) {
        window->PostClose();
    }
    platform::SleepMs(10);

    WaitForLoop(drawThread_, drawRunning_, u"描画スレッド");
    WaitForLoop(execThread_, execRunning_, u"実行スレッド");
    WaitForLoop(singleThread_, threadRunning_, u"スレッド");

    LOG_LINE(kLogStep, u"Application: FreeApplicationMain開始");
    FreeApplicationMain();
    LOG_LINE(kLogStep, u"Application: FreeApplicationMain終了");

    RestoreTimerResolution();

    SetKeyboardObserver(nullptr);
    SetMouseObserver(nullptr);

    // Each part's own release, not the override of Release above.
    if (useDirectDraw) {
        LOG_LINE(kLogStep, u"Application: DirectDraw 解放");
        DirectDraw::Release();
    }
    if (useDirect3D) {
        LOG_LINE(kLogStep, u"Application: Direct3D 解放");
        DestroyDirect3D();
    }
    if (useDirectInput) {
        LOG_LINE(kLogStep, u"Application: DirectInput 解放");
        DirectInput::Release();
    }
    if (useDirectAudio) {
        LOG_LINE(kLogStep, u"Application: DirectAudio 解放");
        DirectAudio::Release();
    }
    if (useDirectPlay) {
        LOG_LINE(kLogStep, u"Application: DirectPlay 解放");
        DirectPlay::Release();
    }

    quitEvent.reset();
    startedEvent.reset();

    LOG_LINE(kLogStep, u"Application: FreeApplicationPost開始");
    FreeApplicationPost();
    LOG_LINE(kLogStep, u"Application: FreeApplicationPost終了");
    LOG_LINE(kLogStep, u"Application: 解放終了");
}

void Application::WaitForLoop(platform::Thread& thread, std::atomic<bool>& running,
                              const std::u16string& name) {
    if (running.load()) {
        const uint32_t result = thread.Wait(kLoopWaitMs);
        LOG_LINE(kLogStep, u"Application: " + name + u" WaitForSingleObject[" +
                               IntToString(static_cast<int>(result)) + u"]");
        if (result != platform::kWaitObject0) {
            // The loop is still inside Draw or Exec and uses this object and its parts: nothing
            // is released under it, so wait until the call returns and the loop sees the quit.
            LOG_LINE(kLogFailure, u"Application: " + name + u"が終了しないため終了を待機");
            thread.Wait(platform::kInfinite);
        }
        LOG_LINE(kLogStep, u"Application: " + name + u"の終了に成功");
        running = false;
    }
    // A loop that ended by itself has cleared its flag; its thread is joined here.
    thread.Wait(platform::kInfinite);
}
