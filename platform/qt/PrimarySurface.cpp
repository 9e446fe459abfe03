// The primary surface of the display layer: what the user sees, in the main window's view.
#include "platform/qt/PrimarySurface.h"

#include "platform/qt/Clipper.h"
#include "platform/qt/DisplayState.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/ScreenView.h"

namespace platform {

// Passes pictures on to a window's ScreenView and holds no pixels of its own apart from an
// optional back buffer. BltFast goes to the full-screen window, Blt to the window of the clipper
// set beforehand. The surface remembers the shared generation number it was made under; once
// DisplayState's number differs it counts as lost, and showing or setting a clipper fails until
// Restore catches up. While it lives it is counted in the shared `primaries`.
PrimarySurface::PrimarySurface(std::shared_ptr<DisplayState> state, QtWindow* fullScreenWindow,
                               QSize modeSize, bool withBackBuffer)
    : state_(std::move(state)), generation_(state_->generation.load()), fullScreenWindow_(fullScreenWindow),
      modeSize_(modeSize) {
    if (withBackBuffer) {
        backBuffer_ = std::make_unique<Surface>(state_, modeSize.width(), modeSize.height());
    }
    state_->primaries.fetch_add(1);
}

PrimarySurface::~PrimarySurface() {
    state_->primaries.fetch_sub(1);
}

Result PrimarySurface::GetAttachedSurface(Surface*& backBuffer) {
    backBuffer = backBuffer_.get();
    return backBuffer_ ? S_OK : DDERR_NOTFOUND;
}

Result PrimarySurface::SetClipper(Clipper* clipper) {
    if (IsLost() != S_OK) {
        return DDERR_SURFACELOST;
    }
    clipper_ = clipper;
    return S_OK;
}

Result PrimarySurface::BltFast(int32_t x, int32_t y, const Surface& source, const QRect& sourceRect) {
    if (IsLost() != S_OK || source.IsLost() != S_OK) {
        return DDERR_SURFACELOST;
    }
    // Only the size of the rectangle is fixed, not its place in the source: in a 640x480 mode, the
    // lower half of a 640x960 source at (0, 480) is accepted.
    if (x != 0 || y != 0 || sourceRect.size() != modeSize_ || !source.Pixels().rect().contains(sourceRect)) {
        return DDERR_INVALIDRECT;
    }
    if (fullScreenWindow_ == nullptr) {
        return DDERR_NOHWND;
    }
    fullScreenWindow_->View().Present(source.Pixels(), sourceRect, ScreenView::Fit::KeepAspect);
    return S_OK;
}

Result PrimarySurface::Blt(const Surface& source, const QRect& sourceRect) {
    if (IsLost() != S_OK || source.IsLost() != S_OK) {
        return DDERR_SURFACELOST;
    }
    if (clipper_ == nullptr) {
        return DDERR_NOCLIPPERATTACHED;
    }
    if (sourceRect.isEmpty() || !source.Pixels().rect().contains(sourceRect)) {
        return DDERR_INVALIDRECT;
    }
    // The window is asked for at each call, so the clipper must still exist whenever Blt runs.
    QtWindow* window = clipper_->GetWindow();
    if (window == nullptr) {
        return DDERR_NOHWND;
    }
    window->View().Present(source.Pixels(), sourceRect, ScreenView::Fit::Stretch);
    return S_OK;
}

Result PrimarySurface::IsLost() const {
    return generation_ == state_->generation.load() ? S_OK : DDERR_SURFACELOST;
}

Result PrimarySurface::Restore() {
    // The back buffer goes first because it can refuse, for instance while it is locked. The old
    // generation is then kept, so the primary surface still reports itself lost and Restore can be
    // called again.
    if (backBuffer_) {
        if (const Result result = backBuffer_->Restore(); result != S_OK) {
            return result;
        }
    }
    generation_ = state_->generation.load();
    return S_OK;
}

} // namespace platform
