// The widget that shows the pictures presented to the screen.
#include "platform/qt/ScreenView.h"

#include <QMetaObject>
#include <QPainter>

#include <cstring>
#include <utility>

namespace platform {

// Hands pictures from a presenting thread to the painting thread through three images. Present
// fills `staging_` and swaps it with `latest_`; paintEvent swaps `latest_` with `shown_` and draws
// from that without holding a lock. The images go round, so their memory can be used again while
// the size stays the same. A picture not yet painted is simply replaced by a newer one.
ScreenView::ScreenView(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted by paintEvent, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

ScreenView::~ScreenView() = default;

bool ScreenView::Present(const QImage& picture, const QRect& part, Fit fit) {
    const QRect area = part.intersected(picture.rect());
    if (area.isEmpty()) {
        return false;
    }
    {
        std::lock_guard producer(presentMutex_);
        if (staging_.size() != area.size() || staging_.format() != QImage::Format_RGB32) {
            staging_ = QImage(area.size(), QImage::Format_RGB32);
        }
        // Both formats use four bytes a pixel with colour in the same place, so rows can be copied
        // as they are; RGB32 ignores the alpha byte. Copying row by row allows for the two images
        // having different row lengths.
        if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32) {
            const size_t bytes = static_cast<size_t>(area.width()) * 4;
            for (int y = 0; y < area.height(); ++y) {
                std::memcpy(staging_.scanLine(y), picture.constScanLine(area.top() + y) + area.left() * 4,
                            bytes);
            }
        } else {
            staging_ = picture.copy(area).convertToFormat(QImage::Format_RGB32);
        }
        std::lock_guard frame(frameMutex_);
        std::swap(staging_, latest_);
        latestFit_ = fit;
        fresh_ = true;
    }
    presents_.fetch_add(1);
    // The picture is in `latest_` before the flag is tested. A Present that finds the flag set can
    // therefore rely on the repaint already queued, which will pick up its picture.
    if (!repaintPending_.exchange(true)) {
        // Runs on the user-interface thread; dropped if the view is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                repaintPending_.store(false);
                update();
            },
            Qt::QueuedConnection);
    }
    return true;
}

void ScreenView::paintEvent(QPaintEvent*) {
    {
        std::lock_guard frame(frameMutex_);
        // Without a fresh picture, as when the window is uncovered, `shown_` is drawn again.
        // Swapping then would bring back an older one.
        if (fresh_) {
            std::swap(latest_, shown_);
            shownFit_ = latestFit_;
            fresh_ = false;
        }
    }
    QPainter painter(this);
    if (shown_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    QRect target = rect();
    if (shownFit_ == Fit::KeepAspect) {
        // A 640x480 picture in a 1920x1080 view is scaled to 1440x1080 and placed at x = 240,
        // leaving a bar 240 wide on each side. The bars must be painted here because Qt does not
        // clear the background.
        const QSize scaled = shown_.size().scaled(size(), Qt::KeepAspectRatio);
        target = QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        const QRegion bars = QRegion(rect()).subtracted(QRegion(target));
        for (const QRect& bar : bars) {
            painter.fillRect(bar, Qt::black);
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != shown_.size());
    painter.drawImage(target, shown_);
}

} // namespace platform
