// An off-screen surface of the display layer: 32-bit pixels with fills, copies, a colour key, a
// drawing context and direct access.
#include "platform/qt/Surface.h"

#include "platform/qt/DisplayState.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Keeps 32-bit pixels whose top byte is set to opaque by fills, while colour comparisons use the
// lower 24 bits alone. Fills, copies and Lock first pass CanTouch, which refuses a lost surface
// and one with an open lock or drawing context. A lock or context must therefore be given back
// before the next operation. Loss is found by comparing generation numbers with the shared
// DisplayState, and Restore brings back a black surface, not its old picture.
constexpr uint32_t kColorBits = 0x00FFFFFF;
constexpr uint32_t kOpaque = 0xFF000000;

} // namespace

Surface::Surface(std::shared_ptr<DisplayState> state, int32_t width, int32_t height)
    : state_(std::move(state)), generation_(state_->generation.load()),
      pixels_(width, height, QImage::Format_RGB32) {
    // A width or height of zero or less gives a null image. The surface then exists with an empty
    // rectangle: fills do nothing and GetDC fails.
    if (!pixels_.isNull()) {
        pixels_.fill(kOpaque);
    }
}

Surface::~Surface() = default;

Result Surface::CanTouch() const {
    if (IsLost() != S_OK) {
        return DDERR_SURFACELOST;
    }
    if (locked_ || dc_) {
        return DDERR_SURFACEBUSY;
    }
    return S_OK;
}

Result Surface::Fill(uint32_t value) {
    return FillRect(pixels_.rect(), value);
}

Result Surface::FillRect(const QRect& rect, uint32_t value) {
    if (const Result result = CanTouch(); result != S_OK) {
        return result;
    }
    // Parts outside the surface are cut off without an error. If nothing is left, the rectangle's
    // bottom lies above its top and the loop does not run.
    const QRect part = rect.intersected(pixels_.rect());
    const QRgb pixel = kOpaque | (value & kColorBits);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(pixels_.scanLine(y));
        std::fill(row + part.left(), row + part.left() + part.width(), pixel);
    }
    return S_OK;
}

Result Surface::BltFast(int32_t x, int32_t y, const Surface& source, const QRect& sourceRect,
                        bool sourceColorKey) {
    if (const Result result = CanTouch(); result != S_OK) {
        return result;
    }
    // A surface copied onto itself has already been checked as the destination.
    if (&source != this) {
        if (const Result result = source.CanTouch(); result != S_OK) {
            return result;
        }
    }
    // The source rectangle must lie wholly inside its surface, while the destination is cut to
    // fit. An empty rectangle passes here and ends below as a successful copy of nothing.
    if (!source.pixels_.rect().contains(sourceRect) && !sourceRect.isEmpty()) {
        return DDERR_INVALIDRECT;
    }
    if (sourceColorKey && !source.hasColorKey_) {
        return DDERR_NOCOLORKEY;
    }
    // The part of the destination that lies on this surface, and where it comes from.
    const QRect target = QRect(x, y, sourceRect.width(), sourceRect.height()).intersected(pixels_.rect());
    if (target.isEmpty()) {
        return S_OK;
    }
    // What is cut off at the left or top of the destination is skipped in the source too. Copying
    // a 50x50 part at (10, 10) to x = -20 leaves a target starting at 0 and 30 wide, so reading
    // starts at 10 + 20 = 30.
    const int fromX = sourceRect.left() + (target.left() - x);
    const int fromY = sourceRect.top() + (target.top() - y);
    // A copy within one surface reads from a snapshot, so overlapping parts come out right.
    const QImage snapshot =
        &source == this ? pixels_.copy(QRect(fromX, fromY, target.width(), target.height())) : QImage();
    const QImage& from = &source == this ? snapshot : source.pixels_;
    // The snapshot holds just the part to be copied, so its rows and columns count from 0.
    const int originX = &source == this ? 0 : fromX;
    const int originY = &source == this ? 0 : fromY;
    const uint32_t low = source.keyLow_ & kColorBits;
    const uint32_t high = source.keyHigh_ & kColorBits;
    for (int row = 0; row < target.height(); ++row) {
        const QRgb* in = reinterpret_cast<const QRgb*>(from.constScanLine(originY + row)) + originX;
        QRgb* out = reinterpret_cast<QRgb*>(pixels_.scanLine(target.top() + row)) + target.left();
        if (!sourceColorKey) {
            std::memcpy(out, in, static_cast<size_t>(target.width()) * sizeof(QRgb));
            continue;
        }
        for (int column = 0; column < target.width(); ++column) {
            const uint32_t colour = in[column] & kColorBits;
            // The key range compares the colour as one 24-bit number, not channel by channel: with
            // 0x0000F0 to 0x000110, the colour 0x000100 is inside and stays undrawn. Both ends
            // belong to the range. If low is above high, no colour is left out.
            if (colour < low || colour > high) {
                out[column] = in[column];
            }
        }
    }
    return S_OK;
}

Result Surface::SetColorKey(uint32_t low, uint32_t high) {
    if (IsLost() != S_OK) {
        return DDERR_SURFACELOST;
    }
    hasColorKey_ = true;
    keyLow_ = low;
    keyHigh_ = high;
    return S_OK;
}

Result Surface::GetDC(SurfaceDC*& dc) {
    dc = nullptr;
    if (IsLost() != S_OK) {
        return DDERR_SURFACELOST;
    }
    // Tested apart from the lock so that a second GetDC gets its own error code. The context
    // belongs to the surface and is valid until ReleaseDC.
    if (dc_) {
        return DDERR_DCALREADYCREATED;
    }
    if (locked_) {
        return DDERR_SURFACEBUSY;
    }
    if (pixels_.isNull()) {
        return DDERR_CANTCREATEDC;
    }
    // The painter must draw into memory this surface alone holds.
    pixels_.bits();
    dc_ = std::make_unique<SurfaceDC>(pixels_);
    dc = dc_.get();
    return S_OK;
}

Result Surface::ReleaseDC(SurfaceDC* dc) {
    // Only the context now open is accepted. Loss is not tested, so a context opened before the
    // surface was lost can still be given back, which Restore requires.
    if (!dc_ || dc != dc_.get()) {
        return DDERR_NODC;
    }
    dc_.reset();
    return S_OK;
}

Result Surface::Lock(SurfaceLock& lock) {
    lock = SurfaceLock{};
    if (const Result result = CanTouch(); result != S_OK) {
        return result;
    }
    locked_ = true;
    // Pixel (x, y) is at `bits + y * pitch + x * 4`. For a width of 640 the pitch is 2560, so
    // pixel (2, 1) is 2568 bytes in. Callers should step by the pitch.
    lock.bits = pixels_.bits();
    lock.pitch = static_cast<int32_t>(pixels_.bytesPerLine());
    lock.width = pixels_.width();
    lock.height = pixels_.height();
    lock.bitsPerPixel = 32;
    return S_OK;
}

Result Surface::Unlock() {
    // Works on a lost surface too, so that the lock can be ended before Restore.
    if (!locked_) {
        return DDERR_NOTLOCKED;
    }
    locked_ = false;
    return S_OK;
}

Result Surface::IsLost() const {
    return generation_ == state_->generation.load() ? S_OK : DDERR_SURFACELOST;
}

Result Surface::Restore() {
    // A surface that is not lost keeps its picture, so calling Restore needlessly does not blacken
    // it.
    if (IsLost() == S_OK) {
        return S_OK;
    }
    // Clearing now would change pixels under a caller who still holds the lock or context; the
    // surface stays lost until that is released.
    if (locked_ || dc_) {
        return DDERR_SURFACEBUSY;
    }
    pixels_.fill(kOpaque);
    generation_ = state_->generation.load();
    return S_OK;
}

} // namespace platform
