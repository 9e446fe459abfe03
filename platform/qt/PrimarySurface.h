// The primary surface of the display layer: what the user sees, in the main window's view.
#pragma once

#include "platform/ResultCode.h"
#include "platform/qt/Surface.h"

#include <QRect>

#include <cstdint>
#include <memory>

namespace platform {

class Clipper;
class QtWindow;
struct DisplayState;

// Made by DisplayObject::CreatePrimarySurface; the caller owns it. Full screen, it shows in the
// view of the window given to the display object's cooperative level, as a picture of the display
// mode's size scaled with its proportions kept; it may carry one back buffer, which it owns and
// which goes with it. Windowed, it shows in the view of its clipper's window, stretched over it.
// Showing a picture copies it (ScreenView::Present), so the caller may draw on at once; the same
// threading as Surface.
class PrimarySurface final {
public:
    PrimarySurface(std::shared_ptr<DisplayState> state, QtWindow* fullScreenWindow, QSize modeSize,
                   bool withBackBuffer);
    ~PrimarySurface();
    PrimarySurface(const PrimarySurface&) = delete;
    PrimarySurface& operator=(const PrimarySurface&) = delete;

    // The back buffer of a full-screen primary surface (owned by it); DDERR_NOTFOUND without one.
    Result GetAttachedSurface(Surface*& backBuffer);

    // The clipper whose window a windowed primary surface shows in (not owned; null removes it).
    Result SetClipper(Clipper* clipper);

    // Full screen: shows `sourceRect` of `source` as the whole screen picture. The screen takes
    // whole pictures only: (x, y) must be (0, 0) and the rectangle the display mode's size
    // (DDERR_INVALIDRECT otherwise). DDERR_NOHWND when there is no window to show in.
    Result BltFast(int32_t x, int32_t y, const Surface& source, const QRect& sourceRect);

    // Windowed: shows `sourceRect` of `source` stretched over the clipper window's view.
    // DDERR_NOCLIPPERATTACHED without a clipper, DDERR_NOHWND when it has no window,
    // DDERR_INVALIDRECT for a rectangle not inside the source.
    Result Blt(const Surface& source, const QRect& sourceRect);

    // As for Surface; restoring the primary surface restores its back buffer with it.
    Result IsLost() const;
    Result Restore();

private:
    std::shared_ptr<DisplayState> state_;
    uint32_t generation_;
    QtWindow* fullScreenWindow_;
    QSize modeSize_;
    std::unique_ptr<Surface> backBuffer_;
    Clipper* clipper_ = nullptr;
};

} // namespace platform
