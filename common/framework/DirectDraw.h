// The display part of an application: the back surface the program draws into, presenting it,
// off-screen surfaces for pictures, fills, image drawing and colour matching.
#pragma once

#include "common/framework/DirectX.h"
#include "platform/qt/DisplayObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class Image;

// The display device of one window, on our display layer (platform/qt): a display object, a
// primary surface shown in the window's view and a back surface of the configured size that the
// program draws into. Windowed, the back surface is a surface of its own and the primary surface
// shows in the window through a clipper, stretched over the client area; full screen, the window
// fills the screen (the display mode is never changed) and the back buffer of the primary surface
// is shown scaled with its proportions kept and centred.
//
// Init copies the configuration and creates the device through Create; Release destroys it through
// Destroy. Both call through the table, so an override in a derived class runs. Creation and
// destruction run on the user-interface thread; the drawing operations run on the draw thread
// while it runs (Clear at its start, then Restore, drawing and Present every frame). The part takes
// no lock. Failures are logged at level 1 and thrown as DirectX::init_error (creation) or
// DirectX::exec_error (drawing), with the texts of the common messages 133 to 136.
class DirectDraw : public DirectX {
public:
    // The colour that ColorMatch takes as "none": it then reads the first pixel as it is.
    static constexpr uint32_t kColorInvalid = platform::kColorInvalid;

    DirectDraw();
    // Frees the off-screen surfaces with the rest of what is still held.
    ~DirectDraw() override;

    // Logs "DirectDraw: DirectDraw 初期化開始", copies the DirectDrawConfig, calls Create, logs
    // "DirectDraw: DirectDraw 初期化終了". Throws what Create throws.
    void Init(const DirectXConfig& config) override;

    // Logs "DirectDraw: DirectDraw 解放開始", calls Destroy, logs "DirectDraw: DirectDraw 解放終了".
    void Release() override;

    // Shows the back surface: nothing while there is no window or it is minimised. Throws
    // exec_error (133, "[Flip(" full screen, "[Blt(" windowed).
    virtual void Present();

    // A new black off-screen surface of that size, kept in the off-screen list (owned here, freed
    // by ReleaseOffscreens). Throws exec_error (133, "[CreateSurface(").
    virtual platform::Surface* CreateOffscreen(int32_t width, int32_t height);

    // Fills the whole surface with a pixel value (as ColorMatch gives it). Throws exec_error
    // (133, "[Blt(").
    virtual void Fill(platform::Surface* surface, uint32_t colour);

    // Draws the top-left min(image width, width) x min(image height, height) part of `image` into
    // the surface (width or height 0: the image's own): once at (0, 0); centred in width x height
    // with `center`; repeated from (0, 0) over width x height with `tile`. An image without pixels
    // draws nothing. Returns the result of releasing the drawing context. Both flags: logs
    // "定義されていない動作です。[center & tile]" and throws exec_error with common message 136
    // alone; a drawing context that cannot be had throws exec_error (133, "[GetDC(").
    virtual platform::Result DrawImage(platform::Surface* surface, const Image& image, int32_t width,
                                       int32_t height, bool center, bool tile);

    // The surface's pixel value for a COLORREF (0x00BBGGRR): the colour is written at (0, 0),
    // read back as the surface stores it and the old pixel put back. kColorInvalid reads the
    // first pixel without writing. Never throws: 0 when the surface cannot be drawn on or read.
    virtual uint32_t ColorMatch(platform::Surface* surface, uint32_t colour);

    // Chooses the driver, creates the display object, sets the cooperative level and (full
    // screen) the mode, and makes the primary and back surfaces (windowed: and the clipper).
    // Throws DirectX::init_error, or exec_error for the windowed back surface and clipper steps.
    virtual void Create();

    // Fills the back surface with black and presents it, twice. The draw loop calls it once at its
    // start, Restore after restoring; a program overrides it to redraw instead.
    virtual void Clear();

    // Releases the off-screen surfaces, the primary and back surfaces, the clipper and the display
    // object (full screen: the window is shown normal again). Harmless on a part never created.
    virtual void Destroy();

    // Releases every off-screen surface, in creation order, and empties the list.
    virtual void ReleaseOffscreens();

    // When the primary surface has been lost: restores it, the back surface and every off-screen
    // surface (their memory, black) and calls Clear. Nothing when nothing is lost. Throws
    // exec_error (133, "[Restore(").
    virtual void Restore();

    // Picks the first display driver with 3D acceleration, or the default one (process-wide).
    virtual void ChooseDriver();

    // The surface the program draws each frame into; null before Create.
    virtual platform::Surface* GetBackSurface() { return backSurface; }

protected:
    // The configuration, copied by Init.
    bool fullScreen = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;

    // Null until created and after Destroy.
    std::unique_ptr<platform::DisplayObject> directDraw;
    std::unique_ptr<platform::Clipper> clipper;
    std::unique_ptr<platform::PrimarySurface> primarySurface;
    // The back surface: windowed, owned through windowedBackSurface; full screen, the primary
    // surface's back buffer.
    platform::Surface* backSurface = nullptr;
    std::unique_ptr<platform::Surface> windowedBackSurface;
    // The off-screen surfaces in creation order.
    std::vector<std::unique_ptr<platform::Surface>> offscreens;
};
