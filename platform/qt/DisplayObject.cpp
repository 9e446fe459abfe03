// The display object of our display layer: drivers, cooperative level, display mode, and the
// surfaces and clippers it makes.
#include "platform/qt/DisplayObject.h"

#include "platform/qt/DisplayState.h"
#include "platform/qt/QtWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

// Creates the display object and, through it, the surfaces and clippers that draw in memory.
// Create comes first, then SetCooperativeLevel, without which both surface methods refuse; a back
// buffer needs the exclusive level as well. The size given to SetDisplayMode is only stored until
// CreatePrimarySurface reads it. All surfaces receive the same state_, which is how LoseSurfaces
// reaches them without keeping a list.
Result DisplayObject::EnumerateDrivers(const std::function<bool(const Driver&)>& callback) {
    callback(Driver{std::nullopt, u"Primary Display Driver", u"display"});
    return S_OK;
}

Result DisplayObject::Create(const Guid* driver, std::unique_ptr<DisplayObject>& object) {
    // Emptied before any check, so a failed call leaves the caller with null and not an older
    // object.
    object.reset();
    if (driver != nullptr) {
        return DDERR_INVALIDDIRECTDRAWGUID;
    }
    // The cast gives null both when no application exists and when the one running is a plain
    // QCoreApplication without a GUI.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return DDERR_NODIRECTDRAWHW;
    }
    object.reset(new DisplayObject());
    return S_OK;
}

DisplayObject::DisplayObject() : state_(std::make_shared<DisplayState>()) {}

DisplayObject::~DisplayObject() = default;

Result DisplayObject::GetCaps(Caps* hardware, Caps* emulation) const {
    // Both sizes are checked before either record is written, so a refused call changes neither.
    if ((hardware != nullptr && hardware->size != kCapsSize) ||
        (emulation != nullptr && emulation->size != kCapsSize)) {
        return DDERR_INVALIDPARAMS;
    }
    // Copies and colour keys are done in memory: no 3D, and nothing in hardware.
    if (hardware != nullptr) {
        hardware->caps = 0;
    }
    if (emulation != nullptr) {
        emulation->caps = kCapsBlt | kCapsColorKey;
    }
    return S_OK;
}

Result DisplayObject::SetCooperativeLevel(Window* window, uint32_t flags) {
    QtWindow* qtWindow = QtWindow::From(window);
    if (window != nullptr && qtWindow == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // The flags are compared whole: kExclusive alone (0x10) is refused, and only 0x11 selects full
    // screen.
    if (flags == (kExclusive | kFullScreen)) {
        if (qtWindow == nullptr) {
            return DDERR_NOHWND;
        }
        qtWindow->SetFullScreen(true);
        exclusive_ = true;
    } else if (flags == kNormal) {
        // This addresses the window of the previous call, which may differ from the new one, so it
        // must run before window_ is replaced.
        if (exclusive_ && window_ != nullptr) {
            window_->SetFullScreen(false);
        }
        exclusive_ = false;
    } else {
        return DDERR_INVALIDPARAMS;
    }
    window_ = qtWindow;
    levelSet_ = true;
    return S_OK;
}

Result DisplayObject::SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel,
                                     int32_t refreshRate) {
    if (!exclusive_) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    if (width < 1 || height < 1 || refreshRate < 0) {
        return DDERR_INVALIDPARAMS;
    }
    if (bitsPerPixel != 32) {
        return DDERR_INVALIDMODE;
    }
    modeSize_ = QSize(width, height);
    return S_OK;
}

Result DisplayObject::RestoreDisplayMode() {
    // A default QSize is invalid, which sends CreatePrimarySurface back to the screen's size.
    modeSize_ = QSize();
    return S_OK;
}

Result DisplayObject::CreatePrimarySurface(int32_t backBuffers, std::unique_ptr<PrimarySurface>& surface) {
    surface.reset();
    if (!levelSet_) {
        return DDERR_NOCOOPERATIVELEVELSET;
    }
    if (backBuffers != 0 && backBuffers != 1) {
        return DDERR_INVALIDPARAMS;
    }
    if (backBuffers == 1 && !exclusive_) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    if (state_->primaries.load() > 0) {
        return DDERR_PRIMARYSURFACEALREADYEXISTS;
    }
    QSize size = modeSize_;
    // Without a chosen size the primary screen's is used, or 640 by 480 when Qt reports no screen.
    if (!size.isValid() || size.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        size = screen != nullptr ? screen->size() : QSize(640, 480);
    }
    // At the normal level the surface gets a null window, even if SetCooperativeLevel was given
    // one.
    surface =
        std::make_unique<PrimarySurface>(state_, exclusive_ ? window_ : nullptr, size, backBuffers == 1);
    return S_OK;
}

Result DisplayObject::CreateSurface(int32_t width, int32_t height, std::unique_ptr<Surface>& surface) {
    surface.reset();
    if (!levelSet_) {
        return DDERR_NOCOOPERATIVELEVELSET;
    }
    if (width < 1 || height < 1) {
        return DDERR_INVALIDPARAMS;
    }
    // Built in a local first, so the caller's pointer stays null when the pixel memory could not
    // be had.
    auto made = std::make_unique<Surface>(state_, width, height);
    if (made->Pixels().isNull()) {
        return DDERR_OUTOFMEMORY;
    }
    surface = std::move(made);
    return S_OK;
}

Result DisplayObject::CreateClipper(std::unique_ptr<Clipper>& clipper) {
    clipper = std::make_unique<Clipper>();
    return S_OK;
}

void DisplayObject::LoseSurfaces() {
    // One atomic step marks them all: a surface made in generation 3 no longer matches once the
    // counter reads 4.
    state_->generation.fetch_add(1);
}

} // namespace platform
