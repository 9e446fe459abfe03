// The game's main window: a fixed 640 x 480 screen, the game application it owns, activation and
// closing.
#pragma once

#include "game/program/CPellumView.h"
#include "game/program/ProgramShell.h"

#include <QMainWindow>

#include <memory>

class AuthorizationPrompt;
class LogWriter;
class PellumApplication;

namespace platform {
class QtWindow;
class ScreenView;
} // namespace platform

// One per run, made by the program object on the user-interface thread after the settings store
// was pointed at the profile. The frame owns the settings for their whole life (read in the
// constructor, written back and freed in the destructor), the log writer (made by Start, freed in
// the destructor) and the game application (made by Start, deleted when the window closes).
// User-interface thread only.
class CMainFrame final : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    // Opens the log "Quellan.log" (threshold 3 with the option "debug" = "on", else 1), then makes
    // the game application and runs its start-up: the start mode, the set-up chain, the devices
    // and the game threads. When the user abandons the set-up the window is asked to close and
    // Start returns normally; any other failure (a myexception) is thrown on.
    void Start();

    // Shows the window, full screen when the setting FullScreen is on.
    void ShowWindow();

    // Whether the game application's start-up completed.
    bool IsStarted() const { return started_; }
    PellumApplication* GetApplication() const { return application_.get(); }
    platform::ScreenView& GetScreen() const { return *screen_; }
    CPellumView& GetView() { return *view_; }
    ProgramShell& GetShell() { return shell_; }

    // The outer size that gives a client area of exactly 640 x 480.
    static constexpr int kClientWidth = CPellumView::kWidth;
    static constexpr int kClientHeight = CPellumView::kHeight;

protected:
    // The window position kept (unless full screen or minimised), then the game application
    // deleted: its shut-down stops the threads, saves the records and releases the devices.
    void closeEvent(QCloseEvent* event) override;

private:
    // Activation of the window: the keyboard taken (its method's key state forgotten after a
    // focus loss, since no key releases reach a window without focus) or, on deactivation, the
    // game told and the keyboard given up.
    void OnActivate(bool active);

    platform::ScreenView* screen_;
    std::unique_ptr<platform::QtWindow> window_;
    std::unique_ptr<CPellumView> view_;
    ProgramShell shell_;
    std::unique_ptr<LogWriter> log_;
    std::unique_ptr<PellumApplication> application_;
    // The application's credentials prompt (owned by the application), abandoned at closing.
    AuthorizationPrompt* prompt_ = nullptr;
    bool started_ = false;
    bool focusLost_ = false;
};
