// The clipper of a windowed display: which window a windowed primary surface shows in.
#pragma once

#include "platform/ResultCode.h"
#include "platform/Window.h"

namespace platform {

class QtWindow;

// Made by DisplayObject::CreateClipper; the caller owns it and keeps it while a primary surface
// uses it. A presented picture is limited to the window's view, which Qt clips to what is visible.
class Clipper final {
public:
    Clipper() = default;
    Clipper(const Clipper&) = delete;
    Clipper& operator=(const Clipper&) = delete;

    // Binds the clipper to `window` (null unbinds it). DDERR_INVALIDPARAMS for a window that is
    // not a Qt window of ours.
    Result SetHWnd(Window* window);
    // The bound window, or null.
    QtWindow* GetWindow() const { return window_; }

private:
    QtWindow* window_ = nullptr;
};

} // namespace platform
