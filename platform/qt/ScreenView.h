// The widget that shows the pictures presented to the screen.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform {

// The client area of the main window as the display sees it. Present may be called from any
// thread (the draw thread in the programs): it copies the picture, swaps it in under a mutex that
// painting holds only for a swap, and schedules one repaint on the user-interface thread; it never
// waits for the user-interface thread. Painting shows the newest picture: stretched over the whole
// view (a window) or scaled with its proportions kept and centred on black (full screen). Until a
// picture is presented the view shows black. The view must outlive every Present.
class ScreenView final : public QWidget {
    Q_OBJECT

public:
    enum class Fit { Stretch, KeepAspect };

    explicit ScreenView(QWidget* parent = nullptr);
    ~ScreenView() override;

    // Shows `part` of `picture` (a 32-bit picture; the part is cut to the picture) with `fit`.
    // Any thread. Returns false, showing nothing new, when the part is empty.
    bool Present(const QImage& picture, const QRect& part, Fit fit);

    // Pictures presented so far (several presents before the view paints share one repaint).
    // Any thread.
    uint64_t PresentCount() const { return presents_.load(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The draw thread's copy of the next picture (only the presenting thread touches it).
    std::mutex presentMutex_;
    QImage staging_;
    // The newest picture, handed over under frameMutex_.
    std::mutex frameMutex_;
    QImage latest_;
    Fit latestFit_ = Fit::Stretch;
    bool fresh_ = false;
    // The picture being shown (user-interface thread only).
    QImage shown_;
    Fit shownFit_ = Fit::Stretch;

    std::atomic<bool> repaintPending_{false};
    std::atomic<uint64_t> presents_{0};
};

} // namespace platform
