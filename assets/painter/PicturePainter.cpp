// The game's pictures: title logo and menu, player panel frames, table headings, countdown, wait sign,
// key cap, title and sky, and the program icon, all in the look of PaintKit.
#include "assets/painter/PicturePainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>

#include "assets/painter/PaintKit.h"
#include "assets/painter/SkyPainter.h"

namespace {

// The chart's background colour, which shows between the key caps.
const QColor kChartBackground(198, 194, 237);

// One key cap, a light top face on a darker body, tilted by angle degrees about its centre, with
// `glyph` drawn on its top face (given the face's rectangle; the painter's brush is the ink
// gradient and it draws no outline).
void DrawCap(QPainter& painter, const QRectF& rect, double angle,
             const std::function<void(QPainter&, const QRectF& face)>& glyph) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(rect.center());
    painter.rotate(angle);
    const QRectF cap(-rect.width() / 2, -rect.height() / 2, rect.width(), rect.height());
    const double radius = rect.width() * 0.16;
    painter.setPen(Qt::NoPen);
    painter.setBrush(PaintKit::Ink());
    painter.drawRoundedRect(cap, radius, radius);
    // Body, darker at the bottom: the cap's sides.
    const QRectF body = cap.adjusted(2, 2, -2, -2);
    QLinearGradient side(body.topLeft(), body.bottomLeft());
    side.setColorAt(0.0, QColor(214, 220, 240));
    side.setColorAt(1.0, QColor(128, 138, 186));
    painter.setBrush(side);
    painter.drawRoundedRect(body, radius - 1, radius - 1);
    // Top face, inset more at the bottom so the cap looks raised.
    const double inset = rect.width() * 0.09;
    const QRectF face = body.adjusted(inset * 0.6, inset * 0.4, -inset * 0.6, -inset * 1.5);
    QLinearGradient top(face.topLeft(), face.bottomLeft());
    top.setColorAt(0.0, QColor(255, 255, 255));
    top.setColorAt(1.0, QColor(226, 232, 248));
    painter.setBrush(top);
    painter.drawRoundedRect(face, radius * 0.8, radius * 0.8);
    QLinearGradient ink(face.topLeft(), face.bottomLeft());
    ink.setColorAt(0.0, QColor(40, 64, 150));
    ink.setColorAt(1.0, PaintKit::Ink());
    painter.setBrush(ink);
    glyph(painter, face);
    painter.restore();
}

// One key cap with a letter on it, for the logo.
void DrawLetterCap(QPainter& painter, const QRectF& rect, const QString& letter, double angle,
                   const QFont& font) {
    DrawCap(painter, rect, angle, [&](QPainter& p, const QRectF& face) {
        p.drawPath(PaintKit::CentredIn(PaintKit::TextPath(letter, font), face));
    });
}

// A speech bubble with its tail at the lower left, filling most of `face`, with three dots cut out
// of it where it is large enough to show them.
void DrawChatBubble(QPainter& painter, const QRectF& face) {
    const QRectF bubble(face.left() + face.width() * 0.12, face.top() + face.height() * 0.14,
                        face.width() * 0.76, face.height() * 0.56);
    QPainterPath path;
    path.addRoundedRect(bubble, bubble.height() * 0.42, bubble.height() * 0.42);
    QPainterPath tail;
    tail.moveTo(bubble.left() + bubble.width() * 0.22, bubble.bottom() - 1);
    tail.lineTo(bubble.left() + bubble.width() * 0.10, face.top() + face.height() * 0.92);
    tail.lineTo(bubble.left() + bubble.width() * 0.48, bubble.bottom() - 1);
    tail.closeSubpath();
    path = path.united(tail);
    if (face.width() >= 20) {
        const double dot = bubble.height() * 0.13;
        for (int i = -1; i <= 1; ++i) {
            QPainterPath hole;
            hole.addEllipse(QPointF(bubble.center().x() + i * bubble.width() * 0.24, bubble.center().y()),
                            dot, dot);
            path = path.subtracted(hole);
        }
    }
    painter.drawPath(path);
}

// A door with a round top and a gold knob, standing on the bottom of `face`.
void DrawDoor(QPainter& painter, const QRectF& face) {
    const QRectF door(face.center().x() - face.width() * 0.26, face.top() + face.height() * 0.08,
                      face.width() * 0.52, face.height() * 0.92);
    QPainterPath path;
    path.moveTo(door.left(), door.bottom());
    path.lineTo(door.left(), door.top() + door.width() / 2);
    path.arcTo(QRectF(door.left(), door.top(), door.width(), door.width()), 180, -180);
    path.lineTo(door.right(), door.bottom());
    path.closeSubpath();
    painter.drawPath(path);
    painter.setBrush(PaintKit::Gold());
    const double knob = std::max(0.8, door.width() * 0.13);
    painter.drawEllipse(QPointF(door.right() - door.width() * 0.28, door.center().y() + door.height() * 0.1),
                        knob, knob);
}

// A gold padlock with an ink outline and shackle in `box`, set off from what lies under it by a
// light halo.
void DrawPadlock(QPainter& painter, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF body(box.left(), box.top() + box.height() * 0.45, box.width(), box.height() * 0.55);
    const double stroke = std::max(1.4, box.width() * 0.2);
    const QRectF arc(box.left() + box.width() * 0.2, box.top() + stroke / 2, box.width() * 0.6,
                     box.height() * 0.7);
    QPainterPath shackle;
    shackle.moveTo(arc.left(), body.top());
    shackle.lineTo(arc.left(), arc.center().y());
    shackle.arcTo(arc, 180, -180);
    shackle.lineTo(arc.right(), body.top());
    // The halo: the whole lock drawn wider in the cap's light colour.
    painter.setPen(QPen(QColor(255, 255, 255), stroke + 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPath(shackle);
    painter.drawRoundedRect(body, 1.2, 1.2);
    painter.setPen(QPen(PaintKit::Ink(), stroke, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shackle);
    QLinearGradient gold(body.topLeft(), body.bottomLeft());
    gold.setColorAt(0.0, PaintKit::Gold());
    gold.setColorAt(1.0, PaintKit::GoldDeep());
    painter.setPen(QPen(PaintKit::Ink(), 1.0));
    painter.setBrush(gold);
    painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 1.2, 1.2);
    painter.restore();
}

// The seven caps spelling the game's name, centred on centreX with their tops at top.
void DrawLogo(QPainter& painter, double centreX, double top, double capSize, double gap) {
    static const char* const letters[] = {"Q", "U", "E", "L", "L", "A", "N"};
    static const double angles[] = {-5.0, 3.0, -2.0, 4.0, -3.0, 2.0, -4.0};
    static const double lifts[] = {0.0, 0.06, -0.02, 0.05, 0.0, 0.07, -0.01};
    const double width = 7 * capSize + 6 * gap;
    const QFont font = PaintKit::Latin(static_cast<int>(std::lround(capSize * 0.52)));
    for (int i = 0; i < 7; ++i) {
        const QRectF rect(centreX - width / 2 + i * (capSize + gap), top + lifts[i] * capSize, capSize,
                          capSize);
        DrawLetterCap(painter, rect, QString::fromLatin1(letters[i]), angles[i], font);
    }
}

} // namespace

QImage PicturePainter::GameName() {
    QImage canvas = PaintKit::Canvas(512, 76);
    QPainter painter(&canvas);
    // The start menu entry is copied over this picture's bottom 11 rows, so everything stays above.
    DrawLogo(painter, 256, 3, 44, 9);
    const QPainterPath tagline = PaintKit::CentredIn(
        PaintKit::TextPath(QStringLiteral("日本語タイピングゲーム"), PaintKit::Japanese(13)),
        QRectF(0, 50, 512, 13));
    PaintKit::DrawOutlined(painter, tagline, PaintKit::Gold(), PaintKit::GoldDeep(), PaintKit::Ink(), 2.0,
                           0.0);
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::CopyRight() {
    QImage canvas = PaintKit::Canvas(529, 18);
    QPainter painter(&canvas);
    // Centred on the screen's middle: the picture is copied to x = 100, so that is x = 220 here.
    const QPainterPath text =
        PaintKit::TextPath(QStringLiteral("© Quellan Project"), PaintKit::Latin(11, 0.5));
    const QPainterPath placed = PaintKit::CentredIn(text, QRectF(220 - 150, 0, 300, 18));
    PaintKit::DrawOutlined(painter, placed, QColor(236, 240, 255), QColor(200, 210, 240), PaintKit::Ink(),
                           1.6, 0.0);
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::MenuEntry(const QString& label, const QString& subtitle) {
    QImage canvas = PaintKit::Canvas(202, 62);
    QPainter painter(&canvas);
    // The entries are 54 pixels apart and overlap by 8, so rows 0-7 and 54-61 stay empty. The label
    // sits above the bar's rows (35-54); the subtitle sits on the bar.
    const QPainterPath main =
        PaintKit::CentredIn(PaintKit::TextPath(label, PaintKit::Japanese(24)), QRectF(0, 8, 202, 26));
    PaintKit::DrawOutlined(painter, main, PaintKit::TextTop(), PaintKit::TextBottom(), PaintKit::Ink(), 2.5,
                           2.0);
    const QPainterPath sub =
        PaintKit::CentredIn(PaintKit::TextPath(subtitle, PaintKit::Latin(10, 2.0)), QRectF(0, 37, 202, 16));
    PaintKit::DrawOutlined(painter, sub, PaintKit::TextTop(), PaintKit::TextBottom(), PaintKit::Ink(), 2.0,
                           0.0);
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::MenuBar() {
    QImage canvas = PaintKit::Canvas(188, 20);
    QPainter painter(&canvas);
    PaintKit::DrawBar(painter, QRectF(0.5, 0.5, 187, 19));
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::PlayerFrame(int position) {
    QImage canvas = PaintKit::Canvas(120, 115);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The panel text fills x 7-111 and y 7-110 (it starts 7 pixels inside the frame's corner), so the
    // frame keeps to a ring outside that area, 5 pixels wide at most and 3 at the bottom.
    const QRectF outer(0.5, 0.5, 119, 114);
    QPainterPath ring;
    ring.addRoundedRect(outer, 9, 9);
    QPainterPath hole;
    hole.addRoundedRect(QRectF(5, 5, 110, 107.5), 4, 4);
    ring = ring.subtracted(hole);
    painter.setPen(QPen(PaintKit::Ink(), 1.5));
    QLinearGradient steel(0, 0, 0, 115);
    steel.setColorAt(0.0, QColor(210, 224, 250));
    steel.setColorAt(0.5, QColor(140, 160, 214));
    steel.setColorAt(1.0, QColor(96, 112, 176));
    painter.setBrush(steel);
    painter.drawPath(ring);
    // The player's colour along the top edge, and small studs in the corners.
    const QColor colour = PaintKit::PlayerColour(position);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(22, 1.5, 76, 3), 1.5, 1.5);
    const QPointF studs[] = {QPointF(3.5, 3.5), QPointF(116.5, 3.5), QPointF(3.5, 111.5),
                             QPointF(116.5, 111.5)};
    for (const QPointF& stud : studs) {
        QRadialGradient shine(stud - QPointF(0.8, 0.8), 3.0);
        shine.setColorAt(0.0, colour.lighter(160));
        shine.setColorAt(1.0, colour.darker(130));
        painter.setPen(QPen(PaintKit::Ink(), 1.0));
        painter.setBrush(shine);
        painter.drawEllipse(stud, 2.8, 2.8);
    }
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::Heading(const QString& label, const QString& subtitle) {
    QImage canvas = PaintKit::Canvas(160, 55);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath sub = PaintKit::TextPath(subtitle, PaintKit::Latin(10, 2.5));
    const QPainterPath subPlaced = sub.translated(QPointF(6, 4) - sub.boundingRect().topLeft());
    PaintKit::DrawOutlined(painter, subPlaced, PaintKit::Gold(), PaintKit::Gold(), PaintKit::Ink(), 2.0, 0.0);
    const QPainterPath main = PaintKit::TextPath(label, PaintKit::Japanese(28));
    const QPainterPath mainPlaced = main.translated(QPointF(5, 17) - main.boundingRect().topLeft());
    PaintKit::DrawOutlined(painter, mainPlaced, PaintKit::TextTop(), PaintKit::TextBottom(), PaintKit::Ink(),
                           3.0, 2.0);
    // A gold rule under the heading, fading out to the right.
    QLinearGradient rule(4, 0, 156, 0);
    rule.setColorAt(0.0, PaintKit::Gold());
    rule.setColorAt(1.0, PaintKit::GoldDeep());
    painter.setPen(QPen(PaintKit::Ink(), 1.0));
    painter.setBrush(rule);
    painter.drawRoundedRect(QRectF(4, 49, 150, 4), 2, 2);
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::ColumnHeadings(const std::vector<ColumnHeading>& columns) {
    QImage canvas = PaintKit::Canvas(610, 20);
    QPainter painter(&canvas);
    PaintKit::DrawPlate(painter, QRectF(0.5, 0.5, 609, 19), 6);
    const QFont font = PaintKit::Japanese(14);
    const int origin = kTableLeft - kHeadingLeft;
    for (const ColumnHeading& column : columns) {
        const QPainterPath path = PaintKit::TextPath(column.text, font);
        // Place by advance width, as the table's cells are: a full-width character is two cells.
        const double advance = QFontMetricsF(font).horizontalAdvance(column.text);
        const double left = column.alignRight ? origin + (column.last + 1) * kCellWidth - advance
                                              : origin + column.first * kCellWidth;
        const QRectF bounds = path.boundingRect();
        const QPainterPath placed = path.translated(left, 10 - bounds.center().y());
        PaintKit::DrawOutlined(painter, placed, PaintKit::TextTop(), PaintKit::TextBottom(), PaintKit::Ink(),
                               1.2, 0.0);
    }
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::ModeLabel(const QString& label) {
    QImage canvas = PaintKit::Canvas(112, 21);
    QPainter painter(&canvas);
    // The selection line shows through rows 11-20; the text keeps mostly above it.
    const QPainterPath text =
        PaintKit::CentredIn(PaintKit::TextPath(label, PaintKit::Japanese(15)), QRectF(0, 0, 112, 16));
    PaintKit::DrawOutlined(painter, text, PaintKit::TextTop(), PaintKit::TextBottom(), PaintKit::Ink(), 2.2,
                           0.0);
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::ModeLine() {
    QImage canvas = PaintKit::Canvas(112, 10);
    QPainter painter(&canvas);
    PaintKit::DrawBar(painter, QRectF(8.5, 2.5, 95, 7));
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::CountDigit(int digit) {
    QImage canvas = PaintKit::Canvas(60, 60);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A round badge: ink edge, gold ring, blue face with a soft highlight, and a large digit.
    const QPointF centre(30, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PaintKit::Ink());
    painter.drawEllipse(centre, 29.5, 29.5);
    QLinearGradient ring(0, 0, 0, 60);
    ring.setColorAt(0.0, PaintKit::Gold());
    ring.setColorAt(1.0, PaintKit::GoldDeep());
    painter.setBrush(ring);
    painter.drawEllipse(centre, 28, 28);
    QRadialGradient face(QPointF(24, 20), 34);
    face.setColorAt(0.0, QColor(78, 118, 206));
    face.setColorAt(1.0, PaintKit::PlateBottom());
    painter.setBrush(face);
    painter.drawEllipse(centre, 24.5, 24.5);
    const QPainterPath glyph = PaintKit::CentredIn(
        PaintKit::TextPath(QString::number(digit), PaintKit::Latin(38)), QRectF(0, 0, 60, 60));
    PaintKit::DrawOutlined(painter, glyph, PaintKit::TextTop(), PaintKit::TextBottom(), PaintKit::Ink(), 2.0,
                           1.5);
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::Wait() {
    QImage canvas = PaintKit::Canvas(105, 47);
    QPainter painter(&canvas);
    PaintKit::DrawPlate(painter, QRectF(0.5, 0.5, 104, 46), 9);
    const QPainterPath main = PaintKit::CentredIn(
        PaintKit::TextPath(QStringLiteral("待機中"), PaintKit::Japanese(22)), QRectF(0, 5, 105, 24));
    PaintKit::DrawOutlined(painter, main, PaintKit::TextTop(), PaintKit::TextBottom(), PaintKit::Ink(), 1.8,
                           1.2);
    const QPainterPath sub = PaintKit::CentredIn(
        PaintKit::TextPath(QStringLiteral("PLEASE WAIT"), PaintKit::Latin(8, 1.2)), QRectF(0, 30, 105, 10));
    PaintKit::DrawOutlined(painter, sub, PaintKit::Gold(), PaintKit::Gold(), PaintKit::Ink(), 0.0, 0.0);
    painter.end();
    return PaintKit::FlattenForColourKey(canvas);
}

QImage PicturePainter::KeyCap() {
    QImage canvas = PaintKit::Canvas(46, 46);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The cap covers 45 x 45; the last column and row are the gap to the next cap. Labels are drawn
    // in black over the top face from (5, 5), so the face stays light and plain.
    const QRectF cap(0.5, 0.5, 44, 44);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(92, 88, 140));
    painter.drawRoundedRect(cap, 6, 6);
    QLinearGradient side(0, 1, 0, 44);
    side.setColorAt(0.0, QColor(236, 236, 246));
    side.setColorAt(1.0, QColor(170, 168, 204));
    painter.setBrush(side);
    painter.drawRoundedRect(cap.adjusted(1, 1, -1, -1), 5, 5);
    const QRectF face(3, 2, 39, 37);
    QLinearGradient top(face.topLeft(), face.bottomLeft());
    top.setColorAt(0.0, QColor(255, 255, 255));
    top.setColorAt(1.0, QColor(240, 240, 250));
    painter.setBrush(top);
    painter.drawRoundedRect(face, 4, 4);
    painter.end();
    return PaintKit::FlattenOver(canvas, kChartBackground);
}

QImage PicturePainter::Title() {
    QImage image = SkyPainter::Paint();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A few loose kana caps drifting in the sky, faint so the logo stays in front.
    struct Drift {
        double x, y, size, angle;
        const char* kana;
    };
    const Drift drifts[] = {{58, 60, 34, -12, "あ"},  {548, 48, 30, 10, "か"}, {96, 300, 28, 8, "さ"},
                            {520, 282, 36, -8, "た"}, {300, 40, 24, 4, "な"},  {30, 196, 26, 14, "は"},
                            {590, 180, 26, -14, "ま"}};
    for (const Drift& drift : drifts) {
        painter.setOpacity(0.38);
        DrawLetterCap(painter, QRectF(drift.x, drift.y, drift.size, drift.size),
                      QString::fromUtf8(drift.kana), drift.angle,
                      PaintKit::Japanese(static_cast<int>(drift.size * 0.5)));
    }
    painter.setOpacity(1.0);
    DrawLogo(painter, 320, 130, 66, 10);
    const QPainterPath tagline = PaintKit::CentredIn(
        PaintKit::TextPath(QStringLiteral("日本語タイピングゲーム"), PaintKit::Japanese(26)),
        QRectF(0, 222, 640, 30));
    PaintKit::DrawOutlined(painter, tagline, PaintKit::Gold(), PaintKit::GoldDeep(), PaintKit::Ink(), 3.0,
                           2.0);
    painter.end();
    return image;
}

QImage PicturePainter::Sky() {
    return SkyPainter::Paint();
}

QImage PicturePainter::Icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const double s = size;
    const QFont font = PaintKit::Latin(static_cast<int>(std::lround(s * 0.62)));
    DrawLetterCap(painter, QRectF(0, 0, s, s), QStringLiteral("Q"), 0.0, font);
    painter.end();
    return image;
}

QImage PicturePainter::LobbyIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawCap(painter, QRectF(0, 0, size, size), 0.0, DrawChatBubble);
    painter.end();
    return image;
}

QImage PicturePainter::RoomIcon(bool locked) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawCap(painter, QRectF(0, 0, 16, 16), 0.0, DrawDoor);
    if (locked) {
        DrawPadlock(painter, QRectF(8, 6, 7.5, 9.5));
    }
    painter.end();
    return image;
}
