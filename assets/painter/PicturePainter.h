// Paints each of the game's pictures at the size the game copies it.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

// One column heading over a table row the game draws in a fixed-pitch font: the text stands over the
// character cells first..last (counted from 0) and is aligned to their left or right end.
struct ColumnHeading {
    QString text;
    int first;
    int last;
    bool alignRight;
};

// Every picture comes back as an RGB image of its exact size; pictures the game copies with the black
// colour key are black (0, 0, 0) exactly where they are transparent and nowhere else. Call on the
// thread that owns the QGuiApplication, after PaintKit::LoadFonts.
class PicturePainter final {
public:
    // Width in pixels of one half-width character cell of the table font (IPAMincho at 18 pixels)
    // and the screen x of the first cell: the game draws table rows from x = 20, and the heading
    // pictures are copied to x = 15.
    static constexpr int kCellWidth = 9;
    static constexpr int kTableLeft = 20;
    static constexpr int kHeadingLeft = 15;

    // Title screen.
    static QImage GameName();                                               // 512 x 76, the logo
    static QImage CopyRight();                                              // 529 x 18
    static QImage MenuEntry(const QString& label, const QString& subtitle); // 202 x 62
    static QImage MenuBar(); // 188 x 20, shows through the selected entry

    // Player panel frame for panel position 1 to 5: 120 x 115, open inside for the panel text.
    static QImage PlayerFrame(int position);

    // Result and ranking screens.
    static QImage Heading(const QString& label, const QString& subtitle);    // 160 x 55
    static QImage ColumnHeadings(const std::vector<ColumnHeading>& columns); // 610 x 20
    static QImage ModeLabel(const QString& label);                           // 112 x 21
    static QImage ModeLine(); // 112 x 10, shows through the selected mode label

    // Countdown and waiting.
    static QImage CountDigit(int digit); // 60 x 60
    static QImage Wait();                // 105 x 47

    // The keyboard chart's key cap, 46 x 46, copied without colour key over the chart's lavender.
    static QImage KeyCap();

    // Files under image\: the picture behind the set-up dialogs (640 x 480) and the sky (640 x 480).
    static QImage Title();
    static QImage Sky();

    // The program icon at size x size pixels, with alpha.
    static QImage Icon(int size);

    // The lobby's program icon at size x size pixels, with alpha: a key cap with a speech bubble.
    static QImage LobbyIcon(int size);
    // The lobby's room icons, 16 x 16 with alpha: a key cap with a door, and with a padlock over
    // it for a room with a password.
    static QImage RoomIcon(bool locked);
};
