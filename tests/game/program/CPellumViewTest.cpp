// The screen before the game draws: the title picture tiled or cut to 640 x 480, else the
// background colour.
#include "game/program/CPellumView.h"
#include "platform/Utf8.h"
#include "platform/qt/ScreenView.h"
#include "tests/support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

// A picture whose every pixel tells its place.
QImage Pattern(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red and green repeat every 256 pixels, so blue holds which block the pixel is in:
            // (300, 260) gives red 44, green 4 and blue 16 + 1 = 17. A shift by a whole block is
            // therefore noticed too.
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256)));
        }
    }
    return picture;
}

TEST(CPellumView, TheTitlePictureCoversTheScreenOrTheBackgroundColourShows) {
    // `damaged` counts only when the width is 0, as a row with a width writes a real picture.
    struct Case {
        const char* what;
        int width; // 0: no file
        int height;
        bool damaged; // a file that is no PNG
    };
    const Case cases[] = {
        {"no title picture", 0, 0, false},
        {"a picture that is no PNG", 0, 0, true},
        {"a picture of the screen's size", 640, 480, false},
        {"a larger picture is cut to its top left", 800, 600, false},
        {"a smaller picture is repeated across and down", 200, 150, false},
        {"a picture wider but lower than the screen", 700, 100, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "title.png";
        const QImage source = c.width > 0 ? Pattern(c.width, c.height) : QImage();
        if (c.width > 0) {
            ASSERT_TRUE(source.save(QString::fromStdString(path), "PNG")) << c.what;
        } else if (c.damaged) {
            // The PNG signature is right but no image data follows, so the file looks like a PNG
            // and still cannot be decoded.
            TempDir::WriteFile(path, "\x89PNG\r\n\x1a\n but nothing more");
        }
        platform::ScreenView screen;
        CPellumView view(screen);
        view.OnInitialUpdate(FromUtf8(path));
        EXPECT_EQ(view.HasTitle(), c.width > 0) << c.what;
        const QImage shown = view.Render();
        // Stops here on a wrong size, because the loops below read pixels up to (639, 479).
        ASSERT_EQ(shown.size(), QSize(640, 480)) << c.what;
        // Ends both loops at the first wrong pixel, so a bad picture reports one failure instead
        // of up to 307200.
        bool same = true;
        for (int y = 0; y < 480 && same; ++y) {
            for (int x = 0; x < 640 && same; ++x) {
                // The repeat length is the smaller of picture and screen. A width of 200 puts x =
                // 450 at source column 50; a width of 700 is limited to 640, so x never wraps and
                // the rest is cut off.
                const QRgb expected =
                    c.width > 0 ? source.pixel(x % std::min(c.width, 640), y % std::min(c.height, 480))
                                : qRgb(78, 86, 97);
                // Compares red, green and blue only; the top byte is alpha.
                if ((shown.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF)) {
                    ADD_FAILURE() << c.what << ": pixel " << x << "," << y;
                    same = false;
                }
            }
        }
        // Before the start the picture is presented; afterwards the game draws.
        view.OnDraw(true);
        // Still zero here, so neither OnInitialUpdate nor Render presents anything by itself.
        EXPECT_EQ(screen.PresentCount(), 0u) << c.what;
        view.OnDraw(false);
        EXPECT_EQ(screen.PresentCount(), 1u) << c.what;
    }
}

} // namespace
