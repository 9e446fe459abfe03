// The shared look of the game's pictures: palette, fonts, outlined text, plates and colour-key flattening.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

// Colours, fonts and drawing helpers that every picture uses, so they all look like one set.
// Every function must be called on the thread that owns the QGuiApplication.
class PaintKit final {
public:
    // The palette.
    static QColor Ink();                      // outlines and the darkest parts
    static QColor TextTop();                  // light text, top of its gradient
    static QColor TextBottom();               // light text, bottom of its gradient
    static QColor Gold();                     // accents, subtitles
    static QColor GoldDeep();                 // the darker end of gold gradients
    static QColor PlateTop();                 // sign plates, top of their gradient
    static QColor PlateBottom();              // sign plates, bottom of their gradient
    static QColor BarTop();                   // selection bars, top of their gradient
    static QColor BarBottom();                // selection bars, bottom of their gradient
    static QColor PlayerColour(int position); // the five roster colours, position 1 to 5

    // Loads the font files the pictures are drawn with; throws file_error when one is missing.
    static void LoadFonts();
    // Japanese text: IPAGothic, or IPAMincho when mincho is set; size in pixels.
    static QFont Japanese(int pixelSize, bool mincho = false);
    // Latin letters and digits: DejaVu Sans Bold; size in pixels, letterSpacing in pixels.
    static QFont Latin(int pixelSize, double letterSpacing = 0.0);

    // The outline of text laid out in one line, with its left end of the baseline at (0, 0).
    static QPainterPath TextPath(const QString& text, const QFont& font);
    // Moves path so that its bounding box is centred in box (horizontally and vertically).
    static QPainterPath CentredIn(const QPainterPath& path, const QRectF& box);

    // Fills path with a vertical gradient from top to bottom over an outline of width outline in
    // outlineColour, with a drop shadow of the outline colour offset by shadow pixels (0: none).
    static void DrawOutlined(QPainter& painter, const QPainterPath& path, const QColor& top,
                             const QColor& bottom, const QColor& outlineColour, double outline,
                             double shadow);

    // A sign plate: a rounded rectangle in the plate gradient with a thin gold rim and a light inner edge.
    static void DrawPlate(QPainter& painter, const QRectF& rect, double radius);
    // A selection bar: a rounded capsule in the bar gradient with an ink edge and a light top line.
    static void DrawBar(QPainter& painter, const QRectF& rect);

    // A transparent ARGB canvas of the given size.
    static QImage Canvas(int width, int height);
    // Turns a canvas into an opaque RGB picture for copying with the black colour key: pixels less
    // than half covered become black (0, 0, 0), the others are laid over the ink colour, and no
    // drawn pixel is left pure black.
    static QImage FlattenForColourKey(const QImage& canvas);
    // Lays a canvas over a solid background colour (pictures copied without a colour key).
    static QImage FlattenOver(const QImage& canvas, const QColor& background);
};
