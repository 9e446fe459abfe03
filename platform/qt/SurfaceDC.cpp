// A drawing context on a surface: a painter for text and pictures, and single pixels.
#include "platform/qt/SurfaceDC.h"

#include <QImage>

namespace platform {

SurfaceDC::SurfaceDC(QImage& pixels) : pixels_(pixels), painter_(&pixels) {}

uint32_t SurfaceDC::GetPixel(int x, int y) const {
    if (!pixels_.valid(x, y)) {
        return kColorInvalid;
    }
    const QRgb rgb = reinterpret_cast<const QRgb*>(pixels_.constScanLine(y))[x];
    return MakeColorRef(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

uint32_t SurfaceDC::SetPixel(int x, int y, uint32_t colorRef) {
    if (!pixels_.valid(x, y)) {
        return kColorInvalid;
    }
    const int red = colorRef & 0xFF;
    const int green = (colorRef >> 8) & 0xFF;
    const int blue = (colorRef >> 16) & 0xFF;
    // The painter draws straight into this memory, so writing it here keeps both in step.
    reinterpret_cast<QRgb*>(pixels_.scanLine(y))[x] = qRgb(red, green, blue);
    return MakeColorRef(red, green, blue);
}

} // namespace platform
