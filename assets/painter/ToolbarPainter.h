// Paints the word list maker's tool bar buttons in the look of the game's pictures.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Each button is drawn on a 24-unit grid scaled to the size asked for, with alpha, in the game's
// palette: ink outlines, light key-cap faces, gold accents. Call on the thread that owns the
// QGuiApplication, after PaintKit::LoadFonts.
class ToolbarPainter final {
public:
    // The buttons, in tool bar order: NEW, OPEN, SAVE, CUT, COPY, PASTE, ADDWORD, ABOUT.
    static QStringList Names();
    // Button `name` at size x size pixels; a transparent picture for a name not in Names().
    static QImage Button(const QString& name, int size);
};
