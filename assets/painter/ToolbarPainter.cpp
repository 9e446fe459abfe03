// Paints the word list maker's tool bar buttons in the look of the game's pictures.
#include "assets/painter/ToolbarPainter.h"

#include "assets/painter/PaintKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Each button is drawn as vector shapes in units of a 24 by 24 square, which Button scales to the
// pixel size asked for. Button picks one Paint function by name, and that function builds its
// picture back to front, so the order of its calls decides what covers what. The shared helpers
// set the pen and brush they need and do not put the old ones back. Drawing that follows a helper
// call therefore starts from whatever that helper left behind.
constexpr double kGrid = 24.0;
constexpr double kLine = 1.3;

// The width is in grid units, so outlines grow with the button: 1.3 is 1.3 pixels at size 24 and
// 2.6 at size 48.
QPen InkPen(double width = kLine) {
    QPen pen(PaintKit::Ink(), width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The gradient is tied to the rectangle, not to the shape later filled with it; parts of a shape
// beyond the rectangle take the nearest end colour.
QLinearGradient Vertical(const QRectF& rect, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    return gradient;
}

// The key-cap face colours of the game's icon.
QColor FaceTop() {
    return QColor(255, 255, 255);
}
QColor FaceBottom() {
    return QColor(214, 222, 246);
}

// A sheet of paper with its top right corner folded.
void DrawPage(QPainter& p, const QRectF& r, double fold) {
    // The outline runs diagonally past the folded corner. With PaintNew's page, whose right edge
    // is 19, and a fold of 4.5, the cut goes from (14.5, 2.5) to (19, 7).
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(InkPen());
    p.setBrush(Vertical(r, FaceTop(), FaceBottom()));
    p.drawPath(page);
    // The flap fills the lower left half of the cut-off square. Its path stays open so that the
    // pen strokes just the two creases; the diagonal already has its line from the page outline.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(176, 186, 224));
    p.drawPath(corner);
}

// Lines of text on a page.
void DrawLines(QPainter& p, double left, double right, double top, int count) {
    p.setPen(QPen(QColor(112, 126, 184), 1.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        // Rows are 2.6 apart and every second one ends 2 units short, like ragged text. PaintNew's
        // four rows lie at 10, 12.6, 15.2 and 17.8, ending at 15.5 and 13.5 in turn.
        p.drawLine(QPointF(left, top + i * 2.6), QPointF(right - (i % 2) * 2.0, top + i * 2.6));
    }
}

// A gold round badge with a plus, for "add".
void DrawPlusBadge(QPainter& p, const QPointF& centre, double radius) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(InkPen(1.1));
    p.setBrush(Vertical(box, PaintKit::Gold(), PaintKit::GoldDeep()));
    p.drawEllipse(box);
    p.setPen(QPen(PaintKit::Ink(), 1.6, Qt::SolidLine, Qt::RoundCap));
    // At radius 4.8 the arm is 2.64, and the round cap adds 0.8, so the plus stays well inside the
    // rim.
    const double arm = radius * 0.55;
    p.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
}

// A small key cap like the program icon's, with a glyph.
void DrawCap(QPainter& p, const QRectF& r, const QString& glyph, const QFont& font) {
    p.setPen(InkPen(1.1));
    p.setBrush(Vertical(r, QColor(214, 220, 240), QColor(128, 138, 186)));
    p.drawRoundedRect(r, 3.2, 3.2);
    // The face is inset further at the bottom (3.2) than at the top (1.2), which leaves a strip of
    // the darker body showing as the front side of the key.
    const QRectF face = r.adjusted(1.6, 1.2, -1.6, -3.2);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(face, FaceTop(), QColor(226, 232, 248)));
    p.drawRoundedRect(face, 2.4, 2.4);
    // The glyph is a filled path, so it can take a gradient, and the pen must still be off here or
    // it would gain an outline.
    QLinearGradient ink(face.topLeft(), face.bottomLeft());
    ink.setColorAt(0.0, QColor(40, 64, 150));
    ink.setColorAt(1.0, PaintKit::Ink());
    p.setBrush(ink);
    p.drawPath(PaintKit::CentredIn(PaintKit::TextPath(glyph, font), face));
}

void PaintNew(QPainter& p) {
    DrawPage(p, QRectF(5, 2.5, 14, 19), 4.5);
    DrawLines(p, 7.5, 15.5, 10, 4);
}

void PaintOpen(QPainter& p) {
    // The back of the folder, a page standing in it, then the front flap tilted open.
    QPainterPath back;
    back.moveTo(2.5, 6);
    back.lineTo(8.5, 6);
    back.lineTo(10.5, 8);
    back.lineTo(19.5, 8);
    back.lineTo(19.5, 20.5);
    back.lineTo(2.5, 20.5);
    back.closeSubpath();
    p.setPen(InkPen());
    p.setBrush(Vertical(QRectF(2.5, 6, 17, 14.5), PaintKit::GoldDeep(), QColor(196, 110, 30)));
    p.drawPath(back);
    // The page spans y 4 to 16, so it rises above the folder's back, while the flap drawn next
    // hides it from y 11 down.
    DrawPage(p, QRectF(6, 4, 11, 12), 3);
    QPainterPath front;
    front.moveTo(2.5, 20.5);
    // The flap's top edge sits 3 units to the right of its bottom edge, which makes it look
    // tilted.
    front.lineTo(5.5, 11);
    front.lineTo(22.5, 11);
    front.lineTo(19.5, 20.5);
    front.closeSubpath();
    p.setPen(InkPen());
    p.setBrush(Vertical(QRectF(2.5, 11, 20, 9.5), PaintKit::Gold(), PaintKit::GoldDeep()));
    p.drawPath(front);
}

void PaintSave(QPainter& p) {
    const QRectF body(3, 3, 18, 18);
    QPainterPath disk;
    // The top right corner is cut straight by 3 units; the other three are rounded by curves whose
    // control point is the body's own corner.
    disk.moveTo(body.left() + 2, body.top());
    disk.lineTo(body.right() - 3, body.top());
    disk.lineTo(body.right(), body.top() + 3);
    disk.lineTo(body.right(), body.bottom() - 2);
    disk.quadTo(body.right(), body.bottom(), body.right() - 2, body.bottom());
    disk.lineTo(body.left() + 2, body.bottom());
    disk.quadTo(body.left(), body.bottom(), body.left(), body.bottom() - 2);
    disk.lineTo(body.left(), body.top() + 2);
    disk.quadTo(body.left(), body.top(), body.left() + 2, body.top());
    p.setPen(InkPen());
    p.setBrush(Vertical(body, PaintKit::PlateTop(), PaintKit::PlateBottom()));
    p.drawPath(disk);
    // The metal shutter with its window, and the white label.
    const QRectF shutter(7, 3.6, 10, 6.2);
    p.setPen(InkPen(1.0));
    p.setBrush(Vertical(shutter, QColor(236, 240, 250), QColor(170, 180, 206)));
    p.drawRect(shutter);
    p.setPen(Qt::NoPen);
    p.setBrush(PaintKit::PlateBottom());
    p.drawRect(QRectF(13.2, 4.8, 2.2, 3.8));
    const QRectF label(6, 12.5, 12, 7.3);
    p.setPen(InkPen(1.0));
    p.setBrush(Vertical(label, FaceTop(), FaceBottom()));
    p.drawRoundedRect(label, 1.0, 1.0);
    DrawLines(p, 8, 16, 14.8, 2);
}

void PaintCut(QPainter& p) {
    // Blades crossing at the screw, handles as gold rings below.
    p.setPen(QPen(PaintKit::Ink(), 3.4, Qt::SolidLine, Qt::RoundCap));
    // Both dark strokes come before both light ones, so neither blade's outline cuts across the
    // other's light centre. The 3.4 stroke under the 1.3 one leaves about 1 unit of ink on each
    // side.
    p.drawLine(QPointF(8.5, 2.5), QPointF(14.6, 15));
    p.drawLine(QPointF(15.5, 2.5), QPointF(9.4, 15));
    p.setPen(QPen(QColor(232, 238, 252), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.6, 3.4), QPointF(13.6, 13.6));
    p.drawLine(QPointF(15.4, 3.4), QPointF(10.4, 13.6));
    for (const QPointF& centre : {QPointF(7.5, 18), QPointF(16.5, 18)}) {
        const QRectF ring(centre.x() - 3.6, centre.y() - 3.6, 7.2, 7.2);
        // Same trick for the handles: 1.8 of gold over 3.6 of ink leaves a 0.9 rim inside and
        // outside the ring.
        p.setPen(QPen(PaintKit::Ink(), 3.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        p.setPen(QPen(PaintKit::GoldDeep(), 1.8));
        p.drawEllipse(ring);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(PaintKit::Gold());
    p.drawEllipse(QPointF(12, 10.5), 1.2, 1.2);
}

void PaintCopy(QPainter& p) {
    DrawPage(p, QRectF(3, 2.5, 11.5, 14.5), 3.5);
    DrawLines(p, 5.3, 11.5, 8.5, 3);
    // The second page must come after the first page's lines, since it covers their right ends
    // from x 9.5 on.
    DrawPage(p, QRectF(9.5, 7, 11.5, 14.5), 3.5);
    DrawLines(p, 11.8, 18, 13, 3);
}

void PaintPaste(QPainter& p) {
    const QRectF board(3.5, 4, 17, 18);
    p.setPen(InkPen());
    p.setBrush(Vertical(board, QColor(206, 150, 92), QColor(150, 96, 48)));
    p.drawRoundedRect(board, 2, 2);
    // A fold of 0.01 shrinks the flap to a dot under the outline, giving a page with plain square
    // corners.
    DrawPage(p, QRectF(6.5, 8, 11, 12), 0.01);
    DrawLines(p, 8.5, 15.5, 11.5, 3);
    const QRectF clip(8, 2, 8, 4.5);
    p.setPen(InkPen(1.1));
    p.setBrush(Vertical(clip, PaintKit::Gold(), PaintKit::GoldDeep()));
    p.drawRoundedRect(clip, 1.4, 1.4);
}

void PaintAddWord(QPainter& p) {
    DrawCap(p, QRectF(2, 3, 16.5, 16.5), QStringLiteral("字"), PaintKit::Japanese(11));
    // Drawn last, so that the badge overlaps the cap's lower right corner.
    DrawPlusBadge(p, QPointF(18, 17.5), 4.8);
}

void PaintAbout(QPainter& p) {
    const QRectF circle(2.5, 2.5, 19, 19);
    p.setPen(InkPen());
    p.setBrush(Vertical(circle, QColor(92, 128, 220), PaintKit::PlateBottom()));
    p.drawEllipse(circle);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(circle, PaintKit::TextTop(), PaintKit::TextBottom()));
    // Moving just the top edge down by 0.4 lowers the middle of the box by 0.2, a slight nudge for
    // the glyph.
    p.drawPath(PaintKit::CentredIn(PaintKit::TextPath(QStringLiteral("?"), PaintKit::Latin(14)),
                                   circle.adjusted(0, 0.4, 0, 0)));
}

} // namespace

// Each name needs its own branch in Button; a name added here alone would yield a blank picture.
QStringList ToolbarPainter::Names() {
    return {QStringLiteral("NEW"),     QStringLiteral("OPEN"), QStringLiteral("SAVE"),
            QStringLiteral("CUT"),     QStringLiteral("COPY"), QStringLiteral("PASTE"),
            QStringLiteral("ADDWORD"), QStringLiteral("ABOUT")};
}

QImage ToolbarPainter::Button(const QString& name, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size / kGrid, size / kGrid);
    if (name == QStringLiteral("NEW")) {
        PaintNew(painter);
    } else if (name == QStringLiteral("OPEN")) {
        PaintOpen(painter);
    } else if (name == QStringLiteral("SAVE")) {
        PaintSave(painter);
    } else if (name == QStringLiteral("CUT")) {
        PaintCut(painter);
    } else if (name == QStringLiteral("COPY")) {
        PaintCopy(painter);
    } else if (name == QStringLiteral("PASTE")) {
        PaintPaste(painter);
    } else if (name == QStringLiteral("ADDWORD")) {
        PaintAddWord(painter);
    } else if (name == QStringLiteral("ABOUT")) {
        PaintAbout(painter);
    }
    // The painter has to let go of the image before it is returned.
    painter.end();
    return image;
}
