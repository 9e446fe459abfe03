// The display object of our display layer: drivers, cooperative level, display mode, and the
// surfaces and clippers it makes.
#pragma once

#include "platform/Guid.h"
#include "platform/ResultCode.h"
#include "platform/Window.h"
#include "platform/qt/Clipper.h"
#include "platform/qt/PrimarySurface.h"
#include "platform/qt/Surface.h"

#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class QtWindow;
struct DisplayState;

// Everything is drawn in memory (QImage) and shown through Qt: there is one display driver, the
// default one, without 3D acceleration; the display mode is never changed: a full-screen window
// shows the picture of the chosen size scaled and centred, so the only depth offered is the
// surfaces' own 32 bits. Create, SetCooperativeLevel and the display-mode calls run on the
// user-interface thread; the object itself is then used by one thread at a time.
class DisplayObject final {
public:
    // Cooperative levels.
    static constexpr uint32_t kFullScreen = 0x1;
    static constexpr uint32_t kNormal = 0x8;
    static constexpr uint32_t kExclusive = 0x10;
    // Capability bits of Caps::caps.
    static constexpr uint32_t kCaps3D = 0x1;
    static constexpr uint32_t kCapsBlt = 0x40;
    static constexpr uint32_t kCapsColorKey = 0x400000;
    // The size of a capability record, as callers fill it in.
    static constexpr uint32_t kCapsSize = 380;

    struct Driver {
        std::optional<Guid> guid; // none: the default display driver
        std::u16string description;
        std::u16string name;
    };
    struct Caps {
        uint32_t size = kCapsSize;
        uint32_t caps = 0;
    };

    // Calls `callback` for each display driver until it returns false. S_OK.
    static Result EnumerateDrivers(const std::function<bool(const Driver&)>& callback);

    // A display object for `driver` (null: the default). DDERR_INVALIDDIRECTDRAWGUID for a driver
    // that does not exist, DDERR_NODIRECTDRAWHW when no Qt GUI application runs.
    static Result Create(const Guid* driver, std::unique_ptr<DisplayObject>& object);

    ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // The hardware and the emulated capabilities (either may be null); each record's size must be
    // kCapsSize (DDERR_INVALIDPARAMS).
    Result GetCaps(Caps* hardware, Caps* emulation) const;

    // kNormal (a window, which may be null: then nothing is shown) or kExclusive | kFullScreen (a
    // window is required: DDERR_NOHWND; it is shown full screen). Any other combination, or a
    // window that is not a Qt window of ours, gives DDERR_INVALIDPARAMS. Going back to kNormal
    // shows a full-screen window normal again.
    Result SetCooperativeLevel(Window* window, uint32_t flags);

    // The size of the full-screen picture. Needs the exclusive level (DDERR_NOEXCLUSIVEMODE);
    // DDERR_INVALIDPARAMS for a size below 1 or a negative refresh rate; DDERR_INVALIDMODE for a
    // depth other than 32 bits. The refresh rate is left to the desktop.
    Result SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate);
    // Forgets the size set. S_OK.
    Result RestoreDisplayMode();

    // The primary surface: with `backBuffers` 1 a full-screen flip chain with its back buffer
    // (needs the exclusive level: DDERR_NOEXCLUSIVEMODE; its size is the display mode's, or the
    // screen's when none was set), with 0 a plain primary surface. DDERR_NOCOOPERATIVELEVELSET
    // before SetCooperativeLevel, DDERR_PRIMARYSURFACEALREADYEXISTS while one exists,
    // DDERR_INVALIDPARAMS for another count.
    Result CreatePrimarySurface(int32_t backBuffers, std::unique_ptr<PrimarySurface>& surface);

    // An off-screen surface, black. DDERR_NOCOOPERATIVELEVELSET before SetCooperativeLevel,
    // DDERR_INVALIDPARAMS for a size below 1, DDERR_OUTOFMEMORY when its memory cannot be had.
    Result CreateSurface(int32_t width, int32_t height, std::unique_ptr<Surface>& surface);

    Result CreateClipper(std::unique_ptr<Clipper>& clipper);

    // Takes the memory of every surface this object made, as a display reset does: each is lost
    // until restored, and its contents are gone. Any thread.
    void LoseSurfaces();

private:
    DisplayObject();

    std::shared_ptr<DisplayState> state_;
    bool levelSet_ = false;
    bool exclusive_ = false;
    QtWindow* window_ = nullptr;
    QSize modeSize_;
};

} // namespace platform
