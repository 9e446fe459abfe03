// The clipper of a windowed display: which window a windowed primary surface shows in.
#include "platform/qt/Clipper.h"

#include "platform/qt/QtWindow.h"

namespace platform {

Result Clipper::SetHWnd(Window* window) {
    QtWindow* qtWindow = QtWindow::From(window);
    if (window != nullptr && qtWindow == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    window_ = qtWindow;
    return S_OK;
}

} // namespace platform
