// Copies an Image, whole or in part, onto whatever a QPainter paints on.
#pragma once

#include "common/foundation/Image.h"
#include "common/foundation/Point.h"
#include "common/foundation/Rect.h"

class QPainter;

// No state; build one where needed. Call on the thread that owns the painter.
class ImageDrawer {
public:
    ImageDrawer() = default;
    virtual ~ImageDrawer() = default;

    // Copies the `source` rectangle of the image (left, top and (right - left) x (bottom - top)
    // pixels, in picture coordinates from the top) so that its top-left corner lands on
    // `destination`, replacing what was there (no blending). The part of `source` that lies
    // outside the picture is not drawn. Palette pictures are drawn through their palette.
    // Returns nonzero when the painter was active and drew, 0 when it was not. Throws
    // exec_error ("Exec Error.") for an image without pixels. `realizePalette` calls
    // RealizePalette first.
    virtual int DrawPart(const Image& image, QPainter& painter, Point destination, Rect source,
                         bool realizePalette);
    // The whole picture: DrawPart with (0, 0, width, height).
    virtual void Draw(const Image& image, QPainter& painter, Point destination, bool realizePalette);
    // Painters draw in true colour, so there is no palette to realise: does nothing, returns 0.
    virtual int RealizePalette(const Image& image, QPainter& painter);
};
