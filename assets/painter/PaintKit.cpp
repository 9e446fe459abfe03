// Palette, fonts, outlined text, plates, bars and flattening shared by the game's pictures.
#include "assets/painter/PaintKit.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>

#include "common/foundation/file_error.h"

namespace {

// Supplies the drawing steps a picture is built from, as static functions that keep no changing
// state of their own. LoadFonts has to run first, because the font functions only name families
// and rely on those being registered. A picture usually starts as a Canvas, gets plates, bars and
// text painted on it, and ends in one of the two flattening functions, which drop the alpha
// channel. Text goes from a font through TextPath and CentredIn to DrawOutlined as vector
// outlines. The drawing functions save and restore the painter, so a caller's pen, brush and hints
// survive them.
const char* const kFontFiles[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

} // namespace

QColor PaintKit::Ink() {
    return QColor(16, 24, 58);
}
QColor PaintKit::TextTop() {
    return QColor(255, 255, 255);
}
QColor PaintKit::TextBottom() {
    return QColor(190, 222, 255);
}
QColor PaintKit::Gold() {
    return QColor(255, 212, 104);
}
QColor PaintKit::GoldDeep() {
    return QColor(236, 150, 44);
}
QColor PaintKit::PlateTop() {
    return QColor(50, 80, 156);
}
QColor PaintKit::PlateBottom() {
    return QColor(22, 36, 88);
}
QColor PaintKit::BarTop() {
    return QColor(255, 220, 128);
}
QColor PaintKit::BarBottom() {
    return QColor(240, 128, 48);
}

QColor PaintKit::PlayerColour(int position) {
    static const QColor colours[] = {QColor(245, 98, 5), QColor(84, 230, 114), QColor(195, 251, 13),
                                     QColor(67, 179, 228), QColor(224, 57, 210)};
    // Positions count from 1: 1 gives index 0, 5 gives index 4 and 6 wraps to index 0. The
    // position must be at least 1, since a negative remainder would index before the array.
    return colours[(position - 1) % 5];
}

void PaintKit::LoadFonts() {
    for (const char* file : kFontFiles) {
        // addApplicationFont returns -1 on failure. The throw stops the loop there, and fonts
        // added before it stay registered.
        if (QFontDatabase::addApplicationFont(QString::fromUtf8(file)) < 0) {
            throw file_error(u"フォントを読み込めません: " + QString::fromUtf8(file).toStdU16String());
        }
    }
}

QFont PaintKit::Japanese(int pixelSize, bool mincho) {
    // The family must match the name inside the loaded font file, not its file name; Qt silently
    // substitutes another font for an unknown family.
    QFont font(mincho ? QStringLiteral("IPAMincho") : QStringLiteral("IPAGothic"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont PaintKit::Latin(int pixelSize, double letterSpacing) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QPainterPath PaintKit::TextPath(const QString& text, const QFont& font) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

QPainterPath PaintKit::CentredIn(const QPainterPath& path, const QRectF& box) {
    const QRectF bounds = path.boundingRect();
    // Centres the visible glyph shapes, not the baseline or advance width: bounds centred on (20,
    // -5) and a box centred on (256, 56) give a shift of (236, 61).
    return path.translated(box.center() - bounds.center());
}

void PaintKit::DrawOutlined(QPainter& painter, const QPainterPath& path, const QColor& top,
                            const QColor& bottom, const QColor& outlineColour, double outline,
                            double shadow) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A stroke straddles the path, and the fill painted last hides its inner half. Doubling the
    // width leaves the full outline visible outside: 2.5 needs a pen of 5.
    const QPen pen(outlineColour, outline * 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (shadow > 0.0) {
        const QPainterPath shadowPath = path.translated(shadow * 0.6, shadow);
        painter.setPen(pen);
        painter.setBrush(outlineColour);
        painter.drawPath(shadowPath);
    }
    // The test is needed because Qt draws a pen of width 0 as a one-pixel line, not as nothing.
    if (outline > 0.0) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    const QRectF bounds = path.boundingRect();
    // The gradient spans the path's own bounds, so the text shows the full colour range wherever
    // it was placed.
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(path);
    painter.restore();
}

void PaintKit::DrawPlate(QPainter& painter, const QRectF& rect, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Ink edge, gold rim, then the body with a light line just inside the rim.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink());
    painter.drawRoundedRect(rect, radius, radius);
    QLinearGradient rim(rect.topLeft(), rect.bottomLeft());
    rim.setColorAt(0.0, Gold());
    rim.setColorAt(1.0, GoldDeep());
    painter.setBrush(rim);
    // Each layer's radius shrinks by its inset, which keeps the corners concentric: a radius of 9
    // becomes 8 here, 6.5 for the body and 5.5 for the light line.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    const QRectF body = rect.adjusted(2.5, 2.5, -2.5, -2.5);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, PlateTop());
    fill.setColorAt(1.0, PlateBottom());
    painter.setBrush(fill);
    painter.drawRoundedRect(body, radius - 2.5, radius - 2.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(120, 160, 232, 150), 1.0));
    painter.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 3.5, radius - 3.5);
    painter.restore();
}

void PaintKit::DrawBar(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Half the height as radius turns the ends into semicircles; a bar 19 high gets 9.5.
    const double r = rect.height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink());
    painter.drawRoundedRect(rect, r, r);
    const QRectF body = rect.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, BarTop());
    fill.setColorAt(1.0, BarBottom());
    painter.setBrush(fill);
    painter.drawRoundedRect(body, r - 1.5, r - 1.5);
    // A soft shine along the top half.
    const QRectF shine(body.left() + r * 0.6, body.top() + 1.0, body.width() - r * 1.2, body.height() * 0.35);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawRoundedRect(shine, shine.height() / 2.0, shine.height() / 2.0);
    painter.restore();
}

QImage PaintKit::Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    return image;
}

QImage PaintKit::FlattenForColourKey(const QImage& canvas) {
    // Undoes the premultiplication, as the blend below multiplies by alpha itself and would
    // otherwise darken soft edges twice. It also guarantees the 32-bit layout that the QRgb cast
    // relies on.
    const QImage source = canvas.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_RGB888);
    const QColor ink = Ink();
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        // Rows are fetched one at a time because QImage pads each to a multiple of 4 bytes: 529
        // pixels take 1587 bytes but occupy 1588.
        uchar* row = out.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const int a = qAlpha(in[x]);
            int r = 0;
            int g = 0;
            int b = 0;
            // A colour key has no partial transparency, so edge pixels are either dropped or made
            // opaque. White at alpha 128 becomes (135, 139, 156), while at alpha 127 it stays
            // black.
            if (a >= 128) {
                r = (qRed(in[x]) * a + ink.red() * (255 - a)) / 255;
                g = (qGreen(in[x]) * a + ink.green() * (255 - a)) / 255;
                b = (qBlue(in[x]) * a + ink.blue() * (255 - a)) / 255;
                if (r == 0 && g == 0 && b == 0) {
                    b = 1; // pure black would be a hole
                }
            }
            row[3 * x] = static_cast<uchar>(r);
            row[3 * x + 1] = static_cast<uchar>(g);
            row[3 * x + 2] = static_cast<uchar>(b);
        }
    }
    return out;
}

QImage PaintKit::FlattenOver(const QImage& canvas, const QColor& background) {
    QImage out(canvas.size(), QImage::Format_RGB888);
    out.fill(background);
    QPainter painter(&out);
    // The painter's default mode blends by alpha, so soft edges mix with the background instead of
    // being cut at a threshold.
    painter.drawImage(0, 0, canvas);
    painter.end();
    return out;
}
