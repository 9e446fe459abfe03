// Drawing images onto a painter: pixels through the palette, parts, edges, no blending.
#include "common/foundation/ui/ImageDrawer.h"

#include "common/foundation/exec_error.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBackground = 0xFF102030;

void Build(Image& image, int width, int height, int bits) {
    image.Release();
    image.CreateHeader();
    image.SetWidth(width);
    image.SetHeight(height);
    image.SetBitCount(bits);
    for (int i = 0; i < image.GetPaletteSize(); ++i) {
        image.SetPaletteColor(i, Color(i * 16 % 256, 255 - i, (i * 5) % 256));
    }
    image.CreateBitmap();
}

// The colour every pixel of a test picture must show.
QRgb Expected(const Image& image, int x, int y) {
    const Color c = image.GetBitCount() == 24 ? image.GetPixelColor(Point(x, y), true)
                                              : image.GetPaletteColor(image.GetPixelIndex(Point(x, y), true));
    return qRgb(c.GetRed(), c.GetGreen(), c.GetBlue());
}

void Fill(Image& image) {
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetBitCount() == 24) {
                image.SetPixelColor(Point(x, y), Color(x * 20, y * 30, 200 - x * y), true);
            } else {
                image.SetPixelIndex(Point(x, y), (x + 2 * y) % image.GetPaletteSize(), true);
            }
        }
    }
}

QImage Target() {
    QImage target(24, 20, QImage::Format_RGB32);
    target.fill(kBackground);
    return target;
}

TEST(ImageDrawer, DrawsEveryBitCountThroughItsPalette) {
    for (int bits : {1, 2, 4, 8, 24}) {
        Image image;
        Build(image, 9, 7, bits);
        Fill(image);
        QImage target = Target();
        {
            QPainter painter(&target);
            ImageDrawer().Draw(image, painter, Point(3, 5), false);
        }
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const bool inside = x >= 3 && x < 12 && y >= 5 && y < 12;
                const QRgb want = inside ? Expected(image, x - 3, y - 5) : kBackground;
                ASSERT_EQ(target.pixel(x, y), want) << bits << " bits at " << x << "," << y;
            }
        }
    }
}

TEST(ImageDrawer, DrawsAPartAtTheDestination) {
    struct Case {
        const char* what;
        Rect source;
        Point destination;
        Rect drawn; // the picture pixels that must land, from the destination's offset
    };
    const Case cases[] = {
        {"inner part", Rect(2, 1, 6, 4), Point(10, 10), Rect(2, 1, 6, 4)},
        {"part hanging over the right and bottom edges", Rect(5, 4, 20, 20), Point(0, 0), Rect(5, 4, 9, 7)},
        {"part starting left of and above the picture", Rect(-2, -3, 3, 2), Point(4, 4), Rect(0, 0, 3, 2)},
        {"empty part", Rect(3, 3, 3, 6), Point(1, 1), Rect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        Image image;
        Build(image, 9, 7, 24);
        Fill(image);
        QImage target = Target();
        int result = 0;
        {
            QPainter painter(&target);
            result = ImageDrawer().DrawPart(image, painter, c.destination, c.source, true);
        }
        EXPECT_NE(result, 0) << c.what;
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                // Target (x, y) shows picture pixel (x - destination + source corner).
                const int px = x - c.destination.x + c.source.left;
                const int py = y - c.destination.y + c.source.top;
                const bool inside =
                    px >= c.drawn.left && px < c.drawn.right && py >= c.drawn.top && py < c.drawn.bottom;
                const QRgb want = inside ? Expected(image, px, py) : kBackground;
                ASSERT_EQ(target.pixel(x, y), want) << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageDrawer, ReplacesWhatWasThereWithoutBlending) {
    Image image;
    Build(image, 2, 2, 24);
    image.SetPixelColor(Point(0, 0), Color(0, 0, 0), true);
    image.SetPixelColor(Point(1, 1), Color(255, 255, 255), true);
    QImage target(2, 2, QImage::Format_ARGB32);
    target.fill(qRgba(50, 60, 70, 128));
    {
        QPainter painter(&target);
        painter.setOpacity(1.0);
        ImageDrawer().Draw(image, painter, Point(0, 0), false);
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(ImageDrawer, FailuresAndPalettes) {
    Image empty;
    QImage target = Target();
    QPainter painter(&target);
    ImageDrawer drawer;
    EXPECT_THROW(drawer.Draw(empty, painter, Point(0, 0), false), exec_error);
    EXPECT_THROW(drawer.DrawPart(empty, painter, Point(0, 0), Rect(0, 0, 1, 1), true), exec_error);

    Image colour;
    Build(colour, 2, 2, 24);
    Image indexed;
    Build(indexed, 2, 2, 8);
    EXPECT_EQ(drawer.RealizePalette(colour, painter), 0);
    EXPECT_EQ(drawer.RealizePalette(indexed, painter), 0);
    painter.end();

    // A painter that is not painting draws nothing and says so.
    QPainter idle;
    EXPECT_EQ(drawer.DrawPart(colour, idle, Point(0, 0), Rect(0, 0, 2, 2), false), 0);
}

} // namespace
