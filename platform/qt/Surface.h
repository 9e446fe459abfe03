// An off-screen surface of the display layer: 32-bit pixels with fills, copies, a colour key, a
// drawing context and direct access.
#pragma once

#include "platform/ResultCode.h"
#include "platform/qt/SurfaceDC.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>

namespace platform {

struct DisplayState;

// A pixel value is the 32-bit word stored for a pixel: 0xFFRRGGBB (the top byte is always 0xFF).
// Fills and colour keys look at the low 24 bits only, so 0 and 0xFF000000 are both black.

// What Lock gives: the first row's address, the bytes from one row to the next, the size and
// the bits per pixel (32). Valid until Unlock.
struct SurfaceLock {
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
};

// Made by DisplayObject::CreateSurface (or as the back buffer of a primary surface); the caller
// owns it. One thread at a time uses a surface (in the programs the draw thread, and the
// user-interface thread before and after it runs); nothing here locks. Every operation answers a
// result code: DDERR_SURFACELOST once the display object has lost its surfaces, until Restore;
// DDERR_SURFACEBUSY while locked or while a drawing context is out (for the operations that
// write or read pixels).
class Surface final {
public:
    Surface(std::shared_ptr<DisplayState> state, int32_t width, int32_t height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int32_t Width() const { return pixels_.width(); }
    int32_t Height() const { return pixels_.height(); }

    // Fills the whole surface, or the part of `rect` inside it, with a pixel value.
    Result Fill(uint32_t value);
    Result FillRect(const QRect& rect, uint32_t value);

    // Copies `sourceRect` of `source` so that its top-left corner lands on (x, y); what falls
    // outside this surface is cut off. With `sourceColorKey`, source pixels inside the source's
    // colour key are left out (DDERR_NOCOLORKEY when the source has none). A source rectangle
    // not inside the source gives DDERR_INVALIDRECT. Source and destination may be the same.
    Result BltFast(int32_t x, int32_t y, const Surface& source, const QRect& sourceRect, bool sourceColorKey);

    // The source colour key: pixels whose low 24 bits lie from `low` to `high` are transparent.
    Result SetColorKey(uint32_t low, uint32_t high);
    bool HasColorKey() const { return hasColorKey_; }

    // A drawing context on the pixels, owned by this surface until ReleaseDC(dc). One at a time
    // (DDERR_DCALREADYCREATED); ReleaseDC of anything else gives DDERR_NODC.
    Result GetDC(SurfaceDC*& dc);
    Result ReleaseDC(SurfaceDC* dc);

    // Direct access to the pixels until Unlock (DDERR_NOTLOCKED when not locked).
    Result Lock(SurfaceLock& lock);
    Result Unlock();

    // DDERR_SURFACELOST when the memory was taken away, S_OK otherwise.
    Result IsLost() const;
    // Gives a lost surface its memory back, black; its former contents are gone. S_OK (also when
    // nothing was lost); DDERR_SURFACEBUSY while locked or a drawing context is out.
    Result Restore();

    // The pixels as they are now, to read (not while a drawing context is out).
    const QImage& Pixels() const { return pixels_; }

private:
    Result CanTouch() const;

    std::shared_ptr<DisplayState> state_;
    uint32_t generation_;
    QImage pixels_;
    std::unique_ptr<SurfaceDC> dc_;
    bool locked_ = false;
    bool hasColorKey_ = false;
    uint32_t keyLow_ = 0;
    uint32_t keyHigh_ = 0;
};

} // namespace platform
