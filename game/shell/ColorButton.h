// A button drawn as a swatch of one colour, for choosing a colour.
#pragma once

#include "common/foundation/Color.h"

#include <QPushButton>

class QColor;

// The whole face shows the colour (a disabled button shows it dimmed behind a grey veil); the
// caller opens the colour dialog on a click. The conversions between the game's Color and Qt's
// QColor live here, so that no other code repeats them. GUI thread only.
class ColorButton final : public QPushButton {
    Q_OBJECT

public:
    ColorButton(const QString& text, QWidget* parent);

    Color GetColor() const { return color_; }
    // Sets the colour and repaints.
    void SetColor(const Color& color);

    static QColor ToQColor(const Color& color);
    static Color FromQColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Color color_;
};
