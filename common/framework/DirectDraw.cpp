// The display part of an application: the back surface the program draws into, presenting it,
// off-screen surfaces for pictures, fills, image drawing and colour matching.
#include "common/framework/DirectDraw.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/Image.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/ui/ImageDrawer.h"
#include "platform/LogWriter.h"
#include "platform/qt/QtWindow.h"

#include <algorithm>
#include <optional>

namespace {

// The display driver ChooseDriver picked, for every display part of the process; none is the
// default driver. User-interface thread.
std::optional<platform::Guid>& ChosenDriver() {
    static std::optional<platform::Guid> chosen;
    return chosen;
}

// How often ColorMatch asks again for a surface that is still being drawn before it gives up.
constexpr int kLockTries = 1000;

// Gives a surface's drawing context back however the drawing ends.
class DrawingContext final {
public:
    // dc_ is already null from its initialiser when GetDC fills it. Callers must test Result()
    // before using the arrow, which returns the pointer unchecked.
    explicit DrawingContext(platform::Surface& surface) : surface_(surface) { result_ = surface.GetDC(dc_); }
    ~DrawingContext() {
        if (dc_ != nullptr) {
            surface_.ReleaseDC(dc_);
        }
    }
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    platform::Result Result() const { return result_; }
    platform::SurfaceDC* operator->() { return dc_; }
    // Gives the context back early so that the caller can see the result, which the destructor has
    // to drop. dc_ is cleared first, so the destructor does not release it a second time.
    platform::Result Release() {
        platform::SurfaceDC* dc = dc_;
        dc_ = nullptr;
        return surface_.ReleaseDC(dc);
    }

private:
    platform::Surface& surface_;
    platform::SurfaceDC* dc_ = nullptr;
    platform::Result result_;
};

} // namespace

DirectDraw::DirectDraw() = default;

DirectDraw::~DirectDraw() = default;

void DirectDraw::Init(const DirectXConfig& config) {
    LOG_LINE(kLogStep, u"DirectDraw: DirectDraw 初期化開始");
    const auto& record = ConfigRecord<DirectDrawConfig>(config, u"DirectDraw");
    fullScreen = record.fullScreen;
    width = record.width;
    height = record.height;
    refreshRate = record.refreshRate;
    Create();
    LOG_LINE(kLogStep, u"DirectDraw: DirectDraw 初期化終了");
}

void DirectDraw::Release() {
    LOG_LINE(kLogStep, u"DirectDraw: DirectDraw 解放開始");
    Destroy();
    LOG_LINE(kLogStep, u"DirectDraw: DirectDraw 解放終了");
}

// Picks the first driver whose hardware reports 3D. The callback returns true to go on and false
// to stop: if the first driver cannot be opened, the second lacks 3D and the third has it, the
// third is chosen. Each object opened for the test is released when its callback ends.
void DirectDraw::ChooseDriver() {
    std::optional<platform::Guid> chosen;
    const platform::Result result =
        platform::DisplayObject::EnumerateDrivers([&](const platform::DisplayObject::Driver& driver) {
            std::unique_ptr<platform::DisplayObject> object;
            const platform::Guid* guid = driver.guid ? &*driver.guid : nullptr;
            if (platform::Failed(platform::DisplayObject::Create(guid, object))) {
                return true; // skipped
            }
            platform::DisplayObject::Caps hardware;
            if (platform::Succeeded(object->GetCaps(&hardware, nullptr)) &&
                (hardware.caps & platform::DisplayObject::kCaps3D) != 0) {
                // A driver without an identifier leaves chosen empty, which later opens the
                // default driver, just as when no driver has 3D.
                chosen = driver.guid;
                return false;
            }
            return true;
        });
    // Assigned on every call, so an earlier choice does not survive a failed or fruitless search.
    ChosenDriver() = platform::Succeeded(result) ? chosen : std::nullopt;
}

void DirectDraw::Create() {
    LOG_LINE(kLogStep, u"DirectDraw: ディスプレイドライバを選択");
    ChooseDriver();

    // A local copy, so that the pointer handed to Create stays valid for the whole call. Null asks
    // for the default driver.
    const std::optional<platform::Guid> driver = ChosenDriver();
    platform::Result result = platform::DisplayObject::Create(driver ? &*driver : nullptr, directDraw);
    if (platform::Failed(result)) {
        FailCall<init_error>(u"DirectDraw: DirectDrawCreate に失敗", 134, u"DirectDrawCreate", result);
    }
    LOG_LINE(kLogStep, u"DirectDraw: DirectDraw 作成成功");
    // Our display object is the newest interface itself: there is no older one to ask it of.
    LOG_LINE(kLogStep, u"DirectDraw: IDirectDraw7 取得成功");

    if (fullScreen) {
        // DirectDraw changes the display mode only for a window at the exclusive level, so this
        // has to come before SetDisplayMode.
        result = directDraw->SetCooperativeLevel(GetHWnd(), platform::DisplayObject::kExclusive |
                                                                platform::DisplayObject::kFullScreen);
        if (platform::Failed(result)) {
            FailCall<init_error>(
                u"DirectDraw: SetCooperativeLevel(DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) に失敗", 134,
                u"SetCooperativeLevel", result);
        }
        LOG_LINE(kLogStep, u"DirectDraw: SetCooperativeLevel(DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) に成功");
        bool modeSet = false;
        // The smallest depth that the display accepts wins: if 16 fails and 24 succeeds, 32 is
        // never tried. When all fail, result holds the code for 32 bits, and that is the one
        // reported below.
        for (int32_t depth : {16, 24, 32}) {
            result = directDraw->SetDisplayMode(width, height, depth, refreshRate);
            if (platform::Succeeded(result)) {
                LOG_LINE(kLogStep, u"DirectDraw: SetDisplayMode(" + IntToString(width) + u", " +
                                       IntToString(height) + u", " + IntToString(depth) + u") に成功");
                modeSet = true;
                break;
            }
        }
        if (!modeSet) {
            FailCall<init_error>(u"DirectDraw: SetDisplayMode(" + IntToString(width) + u", " +
                                     IntToString(height) + u") に失敗",
                                 135, u"DirectDraw", result);
        }
    } else {
        result = directDraw->SetCooperativeLevel(GetHWnd(), platform::DisplayObject::kNormal);
        if (platform::Failed(result)) {
            FailCall<init_error>(u"DirectDraw: SetCooperativeLevel(DDSCL_NORMAL) に失敗", 134,
                                 u"SetCooperativeLevel", result);
        }
        LOG_LINE(kLogStep, u"DirectDraw: SetCooperativeLevel(DDSCL_NORMAL) に成功");
    }

    result = directDraw->CreatePrimarySurface(fullScreen ? 1 : 0, primarySurface);
    if (platform::Failed(result)) {
        FailCall<init_error>(u"DirectDraw: CreateSurface に失敗", 134, u"CreateSurface", result);
    }
    LOG_LINE(kLogStep, u"DirectDraw: CreateSurface に成功");

    if (fullScreen) {
        // backSurface is a plain pointer that owns nothing. In full screen it names the surface
        // attached to the primary one, and windowedBackSurface and clipper stay empty, which
        // Restore and Destroy allow for.
        result = primarySurface->GetAttachedSurface(backSurface);
        if (platform::Failed(result)) {
            FailCall<init_error>(u"DirectDraw: GetAttachedSurface に失敗", 134, u"GetAttachedSurface",
                                 result);
        }
        LOG_LINE(kLogStep, u"DirectDraw: オフスクリーンサーフェス作成成功");
        return;
    }

    // From here on failures are thrown as exec_error, while the steps above throw init_error, so a
    // caller of Create must be ready for both.
    result = directDraw->CreateSurface(width, height, windowedBackSurface);
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectDraw: CreateSurface に失敗", 134, u"CreateSurface", result);
    }
    backSurface = windowedBackSurface.get();
    result = directDraw->CreateClipper(clipper);
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectDraw: CreateClipper に失敗", 134, u"CreateClipper", result);
    }
    // A primary surface covers the whole screen. The clipper, tied to the window, keeps the copies
    // made by Present within the window's visible area.
    result = clipper->SetHWnd(GetHWnd());
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectDraw: Clipper::SetHWnd に失敗", 134, u"SetHWnd", result);
    }
    result = primarySurface->SetClipper(clipper.get());
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectDraw: SetClipper に失敗", 134, u"SetClipper", result);
    }
    LOG_LINE(kLogStep, u"DirectDraw: オフスクリーンサーフェス，クリッパー作成成功");
}

void DirectDraw::Present() {
    platform::Window* window = GetHWnd();
    if (window == nullptr) {
        return;
    }
    // A minimised window has nothing to show, so the frame is dropped without an error. From gives
    // null for a window that is not a Qt one, and the test is then passed over.
    if (const platform::QtWindow* qtWindow = platform::QtWindow::From(window);
        qtWindow && qtWindow->IsMinimized()) {
        return;
    }
    const QRect whole(0, 0, width, height);
    if (fullScreen) {
        // Full screen copies as well, so backSurface names the same surface after presenting and
        // still holds the picture just shown. A missing surface becomes an error code and takes
        // the same path to exec_error as a failed copy.
        const platform::Result result = primarySurface && backSurface
                                            ? primarySurface->BltFast(0, 0, *backSurface, whole)
                                            : platform::DDERR_INVALIDOBJECT;
        if (platform::Failed(result)) {
            FailCall<exec_error>(u"DirectDraw: Flip に失敗", 133, u"Flip", result);
        }
        return;
    }
    const platform::Result result = primarySurface && backSurface ? primarySurface->Blt(*backSurface, whole)
                                                                  : platform::DDERR_INVALIDOBJECT;
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectDraw: Blt に失敗", 133, u"Blt", result);
    }
}

void DirectDraw::Fill(platform::Surface* surface, uint32_t colour) {
    // A null surface is turned into an error code, so Fill before Create, as through Clear, ends
    // in exec_error and not in a null access.
    const platform::Result result =
        surface != nullptr ? surface->Fill(colour) : platform::DDERR_INVALIDPARAMS;
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectDraw: Blt に失敗", 133, u"Blt", result);
    }
}

// Fills and presents twice. Fill throws when there is no back surface, so this needs a finished
// Create; while the window is minimised only the back surface is cleared.
void DirectDraw::Clear() {
    for (int i = 0; i < 2; ++i) {
        Fill(backSurface, 0);
        Present();
    }
}

platform::Surface* DirectDraw::CreateOffscreen(int32_t surfaceWidth, int32_t surfaceHeight) {
    std::unique_ptr<platform::Surface> surface;
    const platform::Result result = directDraw
                                        ? directDraw->CreateSurface(surfaceWidth, surfaceHeight, surface)
                                        : platform::DDERR_INVALIDOBJECT;
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectDraw: CreateSurface に失敗", 133, u"CreateSurface", result);
    }
    // The list owns the surface; the caller gets a borrowed pointer, valid until ReleaseOffscreens
    // or Destroy. The list holds pointers, so adding surfaces does not move earlier ones.
    offscreens.push_back(std::move(surface));
    return offscreens.back().get();
}

platform::Result DirectDraw::DrawImage(platform::Surface* surface, const Image& image, int32_t areaWidth,
                                       int32_t areaHeight, bool center, bool tile) {
    // Refused before the drawing context is taken, so the surface is untouched.
    if (center && tile) {
        LogAndThrow(u"定義されていない動作です。[center & tile]", exec_error(GetCommonMessage(136)));
    }
    if (surface == nullptr) {
        FailCall<exec_error>(u"DirectDraw: GetDC に失敗", 133, u"GetDC", platform::DDERR_INVALIDPARAMS);
    }
    DrawingContext dc(*surface);
    if (platform::Failed(dc.Result())) {
        FailCall<exec_error>(u"DirectDraw: GetDC に失敗", 133, u"GetDC", dc.Result());
    }
    // A zero width or height means the image's own, each taken separately: an area of 0 by 480
    // with an image 100 wide becomes 100 by 480.
    if (areaWidth == 0) {
        areaWidth = image.GetWidth();
    }
    if (areaHeight == 0) {
        areaHeight = image.GetHeight();
    }
    // The part is the image cut to the area, measured from its top left corner. An image 800 wide
    // in an area of 640 gives a part of 640; a negative area gives a negative part, which the test
    // below turns into drawing nothing.
    const int32_t partWidth = std::min(image.GetWidth(), areaWidth);
    const int32_t partHeight = std::min(image.GetHeight(), areaHeight);
    // A part without pixels draws nothing (tiling it would never move on).
    if (partWidth > 0 && partHeight > 0 && image.IsValid()) {
        ImageDrawer drawer;
        const Rect part(0, 0, partWidth, partHeight);
        QPainter& painter = dc->Painter();
        if (center) {
            // An image of 100 by 40 in an area of 640 by 480 lands at (270, 220). An image larger
            // than the area has a part as large as the area, so the offset is 0 and its top left
            // portion shows.
            drawer.DrawPart(image, painter, Point((areaWidth - partWidth) / 2, (areaHeight - partHeight) / 2),
                            part, false);
        } else if (tile) {
            // With the same sizes the columns start at 0, 100 and so on to 600 and the rows at 0,
            // 40 and so on to 440: 7 by 12, or 84 draws.
            for (int32_t x = 0; x < areaWidth; x += partWidth) {
                for (int32_t y = 0; y < areaHeight; y += partHeight) {
                    drawer.DrawPart(image, painter, Point(x, y), part, false);
                }
            }
        } else {
            drawer.DrawPart(image, painter, Point(0, 0), part, false);
        }
    }
    // Released by hand to return the outcome. If drawing throws, the destructor gives the context
    // back instead.
    return dc.Release();
}

// Finds the raw value a colour has in the surface's pixel format: it writes the colour to the top
// left pixel, reads the memory back and then restores the pixel. With kColorInvalid nothing is
// written and the present pixel is read. Failures are logged and not thrown, and give 0, which can
// also be a real pixel value.
uint32_t DirectDraw::ColorMatch(platform::Surface* surface, uint32_t colour) {
    if (surface == nullptr) {
        LOG_LINE(kLogFailure, u"DirectDraw: GetDC に失敗");
        return 0;
    }
    uint32_t previous = 0;
    if (colour != kColorInvalid) {
        // The block ends the context before Lock below: DirectDraw does not let a surface be
        // locked while its device context is out.
        DrawingContext dc(*surface);
        if (platform::Failed(dc.Result())) {
            LOG_LINE(kLogFailure, u"DirectDraw: GetDC に失敗");
            return 0;
        }
        previous = dc->GetPixel(0, 0);
        dc->SetPixel(0, 0, colour);
    }

    uint32_t value = 0;
    platform::SurfaceLock lock;
    platform::Result result = surface->Lock(lock);
    // A surface still busy with an earlier copy is asked again, but not for ever.
    for (int tries = 1; result == platform::DDERR_WASSTILLDRAWING && tries < kLockTries; ++tries) {
        // The count starts at 1 for the Lock above, so there are at most 1000 attempts with 999
        // pauses between them. Any other failure ends the loop at once.
        GetClock().Sleep(1);
        result = surface->Lock(lock);
    }
    if (platform::Succeeded(result)) {
        value = *reinterpret_cast<const uint32_t*>(lock.bits);
        // Pixels narrower than 32 bits share the word read with their neighbours. At 16 bits the
        // mask is 0xFFFF, so 0x1234F800 becomes 0xF800. A depth of 32 is left out because shifting
        // a 32-bit value by 32 is undefined.
        if (lock.bitsPerPixel < 32) {
            value &= (1u << lock.bitsPerPixel) - 1;
        }
        surface->Unlock();
    } else {
        LOG_LINE(kLogFailure, u"DirectDraw: Lock に失敗[0x" + ResultHex(result) + u"]");
    }

    // Also runs when Lock failed, since the test colour was already written and must not stay in
    // the picture.
    if (colour != kColorInvalid) {
        DrawingContext dc(*surface);
        if (platform::Failed(dc.Result())) {
            LOG_LINE(kLogFailure, u"DirectDraw: GetDC に失敗");
            return 0;
        }
        dc->SetPixel(0, 0, previous);
    }
    return value;
}

void DirectDraw::Restore() {
    // The primary surface decides for all: while it is not lost, the others are not looked at.
    // Before Create there is none, and the call does nothing.
    if (!primarySurface || primarySurface->IsLost() != platform::DDERR_SURFACELOST) {
        return;
    }
    platform::Result result = primarySurface->Restore();
    if (platform::Failed(result)) {
        FailCall<exec_error>(u"DirectDraw: Restore に失敗", 133, u"Restore", result);
    }
    // Empty in full screen, where the back surface belongs to the primary one and has no separate
    // owner here.
    if (windowedBackSurface && windowedBackSurface->IsLost() == platform::DDERR_SURFACELOST) {
        result = windowedBackSurface->Restore();
        if (platform::Failed(result)) {
            FailCall<exec_error>(u"DirectDraw: Restore に失敗", 133, u"Restore", result);
        }
    }
    // Restoring a DirectDraw surface brings back its memory and not its picture, so owners of
    // off-screen surfaces must draw them again.
    for (const auto& surface : offscreens) {
        result = surface->Restore();
        if (platform::Failed(result)) {
            FailCall<exec_error>(u"DirectDraw: Restore に失敗", 133, u"Restore", result);
        }
    }
    // Last, because it needs the primary and back surfaces restored: it replaces their undefined
    // content with value 0.
    Clear();
}

void DirectDraw::ReleaseOffscreens() {
    for (auto& surface : offscreens) {
        surface.reset();
    }
    offscreens.clear();
}

// Also works after a Create that stopped halfway, since resetting an empty pointer does nothing.
// All surfaces and the clipper go before the display object that made them.
void DirectDraw::Destroy() {
    ReleaseOffscreens();
    primarySurface.reset();
    // Cleared by hand because it owns nothing: its target goes with the primary surface in full
    // screen and with windowedBackSurface in a window.
    backSurface = nullptr;
    windowedBackSurface.reset();
    clipper.reset();
    if (directDraw) {
        // Relies on fullScreen being unchanged since Create. The mode is put back while the window
        // still has the exclusive level, which is given up only afterwards.
        if (fullScreen) {
            directDraw->RestoreDisplayMode();
            directDraw->SetCooperativeLevel(GetHWnd(), platform::DisplayObject::kNormal);
        }
        directDraw.reset();
    }
}
