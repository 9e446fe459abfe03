// The lobby's colours as the settings and the server carry them (0x00BBGGRR) and as Qt draws them.
#pragma once

#include <QColor>

// The one place where the stored colour form is converted. Red is the low byte, then green, then
// blue; the top byte is not used (ignored when read, zero when written).
class ColorRef final {
public:
    static QColor ToQColor(int colorRef) {
        return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
    }
    static int FromQColor(const QColor& colour) {
        return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
    }
};
