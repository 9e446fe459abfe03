// Copies an Image, whole or in part, onto whatever a QPainter paints on.
#include "common/foundation/ui/ImageDrawer.h"

#include "common/foundation/exec_error.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace {

QRgb PaletteRgb(const Image& image, int index) {
    const Color c = image.GetPaletteColor(index);
    return qRgb(c.GetRed(), c.GetGreen(), c.GetBlue());
}

// The pixels of `part` (inside the picture) as a true-colour image, read straight from the
// bottom-up rows: palette indices through the palette, 16 bits as 5-5-5, 24 and 32 bits as BGR.
QImage ToQImage(const Image& image, const Rect& part) {
    QImage out(part.Width(), part.Height(), QImage::Format_RGB32);
    const int bits = image.GetBitCount();
    const int stride = image.GetStride();
    const int height = image.GetHeight();
    const unsigned char* pixels = image.GetBitmap();
    QRgb palette[256] = {};
    // Only indexed pictures have a palette to look up; copying it once here spares a
    // GetPaletteColor call for each pixel. 8 bits fill all 256 entries, 4 bits the first 16.
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            palette[i] = PaletteRgb(image, i);
        }
    }
    for (int y = part.top; y < part.bottom; ++y) {
        // The last row in memory is the top of the picture: with a height of 100, y = 0 reads row
        // 99. The product is made in 64 bits so that a large picture cannot overflow an int.
        const unsigned char* row = pixels + static_cast<int64_t>(stride) * (height - y - 1);
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y - part.top));
        for (int x = part.left; x < part.right; ++x) {
            QRgb rgb = 0;
            switch (bits) {
            case 24:
            case 32: {
                const unsigned char* p = row + static_cast<int64_t>(x) * (bits / 8);
                rgb = qRgb(p[2], p[1], p[0]);
                break;
            }
            case 16: {
                // The low byte comes first. Each 5-bit channel is then stretched to 0..255 with
                // rounding down: 31 becomes 255, 16 becomes 131.
                const int v = row[2 * x] | (row[2 * x + 1] << 8);
                rgb = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            default: {
                const int64_t bit = static_cast<int64_t>(x) * bits;
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 2 starts
                // at bit 8 and is shifted by 4, while x = 3 starts at bit 12 and is shifted by 0,
                // both from byte 1.
                const int shift = 8 - bits - static_cast<int>(bit % 8);
                rgb = palette[(row[bit / 8] >> shift) & ((1 << bits) - 1)];
            }
            }
            line[x - part.left] = rgb;
        }
    }
    return out;
}

} // namespace

int ImageDrawer::DrawPart(const Image& image, QPainter& painter, Point destination, Rect source,
                          bool realizePalette) {
    // Tested before the painter, so an image without pixels throws even when the painter is
    // inactive.
    if (!image.IsValid()) {
        throw exec_error();
    }
    if (realizePalette) {
        RealizePalette(image, painter);
    }
    if (!painter.isActive()) {
        return 0;
    }
    // ToQImage reads memory without bounds checks, so the rectangle must be cut to the picture
    // first.
    const Rect part(std::max(source.left, 0), std::max(source.top, 0),
                    std::min(source.right, image.GetWidth()), std::min(source.bottom, image.GetHeight()));
    // Nothing of the source lies inside the picture, or it is empty; this still counts as success,
    // as 0 is kept for an inactive painter.
    if (part.Width() <= 0 || part.Height() <= 0) {
        return 1;
    }
    const QImage pixels = ToQImage(image, part);
    // The changed composition mode must not leak into the caller's later drawing.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The target moves by as much as the clipping cut off at the left and top: a source starting
    // at x = -10 is clipped to 0 and lands 10 pixels right of destination.x.
    painter.drawImage(QPoint(destination.x + part.left - source.left, destination.y + part.top - source.top),
                      pixels);
    painter.restore();
    return 1;
}

void ImageDrawer::Draw(const Image& image, QPainter& painter, Point destination, bool realizePalette) {
    DrawPart(image, painter, destination, Rect(0, 0, image.GetWidth(), image.GetHeight()), realizePalette);
}

int ImageDrawer::RealizePalette(const Image&, QPainter&) {
    return 0;
}
