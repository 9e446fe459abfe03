// A recording fake device set: an Application whose parts, hooks and loops record what they do.
#pragma once

#include "common/framework/Application.h"
#include "tests/common/framework/RecordingWindow.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Every step of the start-up and shut-down sequences, including each part's creation and
// destruction, is recorded in order (user-interface thread); `onStep` may throw at a chosen step.
// Loop calls are counted apart, since they run on their own threads. The parts' own Init and
// Release run for real and reach the recording overrides through their tables; the overrides
// create no device (Direct3D excepted: its part is a stand-in that creates nothing anyway).
class RecordingApplication : public Application {
public:
    static constexpr platform::Guid kGuid{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};

    explicit RecordingApplication(platform::Window* window, platform::Clock& clock = platform::SystemClock())
        : Application(&kInstanceTag, window, clock) {}
    ~RecordingApplication() override { FreeApplication(); }

    void UseParts(bool draw, bool d3d, bool input, bool audio, bool play) {
        useDirectDraw = draw;
        useDirect3D = d3d;
        useDirectInput = input;
        useDirectAudio = audio;
        useDirectPlay = play;
    }
    void SetMultiThread(bool on) { multiThread = on; }
    void SignalQuit() { quitEvent->Set(); }
    void SignalStarted() { startedEvent->Set(); }
    bool HasEvents() const { return quitEvent != nullptr && startedEvent != nullptr; }

    std::vector<std::string> Steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }

    // Called after a step is recorded; may throw to make that step fail.
    std::function<void(const std::string&)> onStep;
    // Called on the loop threads with the frames of each call; may throw.
    std::function<void(int32_t)> onDraw;
    std::function<void(int32_t)> onExec;
    // Whether the draw and exec bodies run their loops (a test may leave one loop out).
    bool runDrawLoop = true;
    bool runExecLoop = true;

    std::atomic<int> draws{0};
    std::atomic<int> execs{0};
    std::atomic<int> clears{0};

protected:
    void Step(const std::string& step) {
        {
            std::lock_guard lock(mutex_);
            steps_.push_back(step);
        }
        if (onStep) {
            onStep(step);
        }
    }

    void ReadRegistry() override { Step("ReadRegistry"); }
    void WriteRegistry() override { Step("WriteRegistry"); }
    void CreateApplicationPre() override { Step("CreateApplicationPre"); }
    void CreateApplicationMain() override { Step("CreateApplicationMain"); }
    void CreateApplicationPost() override { Step("CreateApplicationPost"); }
    void FreeApplicationPre() override { Step("FreeApplicationPre"); }
    void FreeApplicationMain() override { Step("FreeApplicationMain"); }
    void FreeApplicationPost() override { Step("FreeApplicationPost"); }

    void GetDirectDrawConfig(DirectDrawConfig& config) override {
        Step("GetDirectDrawConfig");
        Application::GetDirectDrawConfig(config);
    }
    void GetDirect3DConfig(Direct3DConfig& config) override {
        Step("GetDirect3DConfig");
        Application::GetDirect3DConfig(config);
    }
    void GetDirectInputConfig(DirectInputConfig& config) override {
        Step("GetDirectInputConfig");
        Application::GetDirectInputConfig(config);
    }
    void GetDirectAudioConfig(DirectAudioConfig& config) override {
        Step("GetDirectAudioConfig");
        Application::GetDirectAudioConfig(config);
    }
    void GetDirectPlayConfig(DirectPlayConfig& config) override {
        Step("GetDirectPlayConfig");
        Application::GetDirectPlayConfig(config);
    }

    void CreateDirectDraw() override {
        Step("DirectDraw.Create " + std::to_string(DirectDraw::width) + "x" +
             std::to_string(DirectDraw::height) + (DirectDraw::fullScreen ? " full" : " window"));
    }
    void DestroyDirectDraw() override { Step("DirectDraw.Destroy"); }
    void Clear() override { ++clears; }

    void CreateDirect3D() override {
        Step("Direct3D.Create");
        Direct3D::Create();
    }
    void OnCreated() override { Step("Direct3D.OnCreated"); }
    void DestroyDirect3D() override {
        Step("Direct3D.Destroy");
        Direct3D::Destroy();
    }

    void CreateDirectInput() override { Step("DirectInput.Create " + std::to_string(bufferSize)); }
    void DestroyDirectInput() override { Step("DirectInput.Destroy"); }
    void Acquire() override { Step("DirectInput.Acquire"); }
    void SetKeyboardObserver(KeyboardObserver* observer) override {
        Step(std::string("DirectInput.SetKeyboardObserver ") + (observer ? "set" : "none"));
        DirectInput::SetKeyboardObserver(observer);
    }
    void SetMouseObserver(MouseObserver* observer) override {
        Step(std::string("DirectInput.SetMouseObserver ") + (observer ? "set" : "none"));
        DirectInput::SetMouseObserver(observer);
    }

    void CreateDirectAudio() override { Step("DirectAudio.Create"); }
    void DestroyDirectAudio() override { Step("DirectAudio.Destroy"); }

    void Initialize() override {
        Step(applicationGuid == kGuid ? "DirectPlay.Initialize" : "DirectPlay.Initialize without the GUID");
    }
    void Close() override { Step("DirectPlay.Close"); }
    platform::Guid GetApplicationGuid() override { return kGuid; }
    std::u16string GetSessionName() override { return u"session"; }
    std::u16string GetPlayerName() override { return u"player"; }

    void Draw(int32_t frames) override {
        ++draws;
        if (onDraw) {
            onDraw(frames);
        }
    }
    void Exec(int32_t frames) override {
        ++execs;
        if (onExec) {
            onExec(frames);
        }
    }
    void DrawThread() override {
        if (runDrawLoop) {
            Application::DrawThread();
        }
    }
    void ExecThread() override {
        if (runExecLoop) {
            Application::ExecThread();
        }
    }

private:
    static inline const int kInstanceTag = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> steps_;
};
