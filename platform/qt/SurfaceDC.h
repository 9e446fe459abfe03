// A drawing context on a surface: a painter for text and pictures, and single pixels.
#pragma once

#include <QPainter>

#include <cstdint>

class QImage;

namespace platform {

// A COLORREF: 0x00BBGGRR; CLR_INVALID (0xFFFFFFFF) is no colour.
constexpr uint32_t kColorInvalid = 0xFFFFFFFF;
constexpr uint32_t MakeColorRef(int red, int green, int blue) {
    return static_cast<uint32_t>(red & 0xFF) | (static_cast<uint32_t>(green & 0xFF) << 8) |
           (static_cast<uint32_t>(blue & 0xFF) << 16);
}

// Given out by Surface::GetDC and owned by the surface until ReleaseDC; used on the thread that
// took it. Drawing goes straight into the surface's pixels.
class SurfaceDC final {
public:
    explicit SurfaceDC(QImage& pixels);
    SurfaceDC(const SurfaceDC&) = delete;
    SurfaceDC& operator=(const SurfaceDC&) = delete;

    // The painter on the surface (text, shapes, ImageDrawer).
    QPainter& Painter() { return painter_; }

    // The colour of a pixel, or kColorInvalid outside the surface.
    uint32_t GetPixel(int x, int y) const;
    // Sets a pixel to a colour; returns the colour set, or kColorInvalid outside the surface.
    uint32_t SetPixel(int x, int y, uint32_t colorRef);

private:
    QImage& pixels_;
    QPainter painter_;
};

} // namespace platform
