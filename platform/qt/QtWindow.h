// The program's main window as the display and input devices see it on Qt.
#pragma once

#include "platform/Window.h"
#include "platform/qt/ScreenView.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>

namespace platform {

// Made by the program's frame (user-interface thread) from its top-level widget and the view that
// fills its client area; both must outlive this object, which must outlive the devices that use
// it. It follows the top-level widget's activation and minimised state for the devices, closes the
// window on request and switches it between full screen and normal.
class QtWindow final : public QObject, public Window {
    Q_OBJECT

public:
    QtWindow(QWidget& topLevel, ScreenView& view);
    ~QtWindow() override;

    // Queues a close() of the top-level widget to the user-interface thread (the window's normal
    // close path). Any thread; never blocks. Ignored while a request is already on its way.
    void PostClose() override;

    QWidget& TopLevel() { return *topLevel_; }
    ScreenView& View() { return *view_; }

    // Whether the window is the active (foreground) window, and whether it is minimised, as of
    // the last event the window received. Any thread.
    bool IsActive() const { return active_.load(); }
    bool IsMinimized() const { return minimized_.load(); }

    // Shows the window full screen, or normal again. Any thread: from another thread the change
    // is queued to the user-interface thread.
    void SetFullScreen(bool on);

    // Calls `listener(active)` on the user-interface thread whenever the window is activated or
    // deactivated. Returns an id for RemoveActivationListener. User-interface thread.
    int AddActivationListener(std::function<void(bool active)> listener);
    void RemoveActivationListener(int id);

    // The QtWindow behind a device layer window, or null when `window` is null or not one.
    static QtWindow* From(Window* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs `work` on the user-interface thread: at once when called there, else queued.
    void OnGuiThread(std::function<void()> work);

    QPointer<QWidget> topLevel_;
    QPointer<ScreenView> view_;
    std::atomic<bool> active_{false};
    std::atomic<bool> minimized_{false};
    std::atomic<bool> closeQueued_{false};
    std::map<int, std::function<void(bool)>> listeners_;
    int nextListener_ = 1;
};

} // namespace platform
