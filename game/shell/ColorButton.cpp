// A button drawn as a swatch of one colour, for choosing a colour.
#include "game/shell/ColorButton.h"

#include <QColor>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

// Draws a button as a flat swatch and converts between the game's colour and Qt's. SetColor stores
// the colour and schedules the repaint. paintEvent replaces the style's own drawing, so the text
// is not painted and serves as the accessible name.
ColorButton::ColorButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAccessibleName(text);
}

void ColorButton::SetColor(const Color& color) {
    color_ = color;
    update();
}

QColor ColorButton::ToQColor(const Color& color) {
    return QColor(color.GetRed(), color.GetGreen(), color.GetBlue());
}

Color ColorButton::FromQColor(const QColor& color) {
    return Color(color.red(), color.green(), color.blue());
}

void ColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect face = rect();
    painter.fillRect(face, ToQColor(color_));
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one past the rectangle's size, so a 40-pixel face needs 39 to
    // stay inside.
    painter.drawRect(face.adjusted(0, 0, -1, -1));
    if (!isEnabled()) {
        QColor veil = palette().color(QPalette::Window);
        // 170 of 255 lets about a third of the colour through.
        veil.setAlpha(170);
        painter.fillRect(face.adjusted(1, 1, -1, -1), veil);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The inset keeps the focus frame clear of the border.
        focus.rect = face.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
