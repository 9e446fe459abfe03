// Every picture the game draws: exact size, format, colour-key transparency where other drawing must
// show through, the key cap's light face, the sky's seamless edges and the pictures built into the game.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "assets/GameImages.h"
#include "common/foundation/Image.h"
#include "common/foundation/ImageReaderPNG.h"
#include "tests/assets/AssetPaths.h"
#include "tests/assets/PngPicture.h"
#include "tests/support/TempDir.h"

namespace {

// Says which checks a picture must pass. ColourKey pictures go through the transparency test,
// every kind but Icon must be stored without alpha, and Plain pictures get no check for black
// pixels.
enum class Copy {
    ColourKey, // copied with black (0, 0, 0) as the transparent colour
    Plain,     // copied whole
    Icon,      // the program icon, drawn by the desktop with its alpha channel
};

// One row drives several tests: the size and format check takes every row, the transparency check
// only ColourKey rows, and the two tests on built-in pictures only rows whose resourceId is not 0.
struct PictureCase {
    const char* file;
    int width;
    int height;
    int resourceId; // the "IMAGE" resource id, or 0 for a file the game opens
    Copy copy;
};

// The rows with a resource id must match the pictures built into the program one for one, because
// their number is compared with the module's own count. A picture added to or removed from the
// resources therefore needs the same change here, with an id no other row uses.
const PictureCase kPictures[] = {
    {"resource/GameName.png", 512, 76, 173, Copy::ColourKey},
    {"resource/CopyRight.png", 529, 18, 175, Copy::ColourKey},
    {"resource/StartMenu.png", 202, 62, 176, Copy::ColourKey},
    {"resource/RankingMenu.png", 202, 62, 178, Copy::ColourKey},
    {"resource/ExitMenu.png", 202, 62, 179, Copy::ColourKey},
    {"resource/MenuBar.png", 188, 20, 180, Copy::ColourKey},
    {"resource/Player1.png", 120, 115, 181, Copy::ColourKey},
    {"resource/Player2.png", 120, 115, 182, Copy::ColourKey},
    {"resource/Player3.png", 120, 115, 183, Copy::ColourKey},
    {"resource/Player4.png", 120, 115, 184, Copy::ColourKey},
    {"resource/Player5.png", 120, 115, 185, Copy::ColourKey},
    {"resource/TitleRanking.png", 160, 55, 186, Copy::ColourKey},
    {"resource/TitleResult.png", 160, 55, 187, Copy::ColourKey},
    {"resource/RankRanking.png", 610, 20, 188, Copy::ColourKey},
    {"resource/RankRate.png", 610, 20, 190, Copy::ColourKey},
    {"resource/RankResult.png", 610, 20, 191, Copy::ColourKey},
    {"resource/RankModeLine.png", 112, 10, 192, Copy::ColourKey},
    {"resource/RankModeSingle.png", 112, 21, 193, Copy::ColourKey},
    {"resource/RankModeMulti.png", 112, 21, 194, Copy::ColourKey},
    {"resource/Count1.png", 60, 60, 195, Copy::ColourKey},
    {"resource/Count2.png", 60, 60, 196, Copy::ColourKey},
    {"resource/Count3.png", 60, 60, 197, Copy::ColourKey},
    {"resource/Wait.png", 105, 47, 199, Copy::ColourKey},
    {"resource/KeyCap.png", 46, 46, 202, Copy::Plain},
    {"image/title.png", 640, 480, 0, Copy::Plain},
    {"image/back_sky.png", 640, 480, 0, Copy::Plain},
    {"icon/Quellan-16.png", 16, 16, 0, Copy::Icon},
    {"icon/Quellan-32.png", 32, 32, 0, Copy::Icon},
    {"icon/Quellan-48.png", 48, 48, 0, Copy::Icon},
    {"icon/Quellan-256.png", 256, 256, 0, Copy::Icon},
};

// The share of pixels in the rectangle [left, right] x [top, bottom] (inclusive) that are black.
double TransparentShare(const PngPicture& picture, int left, int top, int right, int bottom) {
    // Both edges belong to the rectangle, so (0, 0) to (201, 7) covers 202 x 8 = 1616 pixels. The
    // rectangle must hold at least one pixel and lie inside the picture, since the division and
    // the pixel lookup both rely on that.
    int black = 0;
    int all = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            black += picture.IsBlack(x, y) ? 1 : 0;
            ++all;
        }
    }
    // The cast has to come before the division: two ints would divide to 0 for every share below
    // 1.
    return static_cast<double>(black) / all;
}

// Takes one colour out of a packed 0xRRGGBB value: shift 16 gives red, 8 green and 0 blue, so
// 0x102030 with shift 8 gives 0x20. The result is a signed int so that two channels can be
// subtracted without wrapping round.
int Channel(std::uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}

// Mean absolute difference between two columns per colour channel, from 0 for equal columns to 255
// for black against white. The sum covers three channels in each row, hence the division by 3 *
// height, which makes the result independent of the picture's height.
double ColumnDifference(const PngPicture& picture, int a, int b) {
    double sum = 0.0;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t p = picture.Rgb(a, y);
        const std::uint32_t q = picture.Rgb(b, y);
        for (int shift : {0, 8, 16}) {
            sum += std::abs(Channel(p, shift) - Channel(q, shift));
        }
    }
    return sum / (3.0 * picture.height);
}

} // namespace

TEST(Pictures, EveryPictureHasItsExactSizeAndFormat) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.file);
        // A missing or undecodable file makes ReadPng throw, which fails the test and leaves the
        // remaining rows unchecked.
        const PngPicture picture = ReadPng(AssetPath(c.file));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        if (c.copy != Copy::Icon) {
            // The game's surfaces have no alpha: what a picture shows must not depend on one.
            EXPECT_FALSE(picture.hasAlpha);
        }
    }
}

TEST(Pictures, ColourKeyedPicturesHaveTransparentAndDrawnPixels) {
    for (const PictureCase& c : kPictures) {
        if (c.copy != Copy::ColourKey) {
            continue;
        }
        SCOPED_TRACE(c.file);
        const PngPicture picture = ReadPng(AssetPath(c.file));
        // The last column and row are width - 1 and height - 1 because TransparentShare counts its
        // right and bottom edges in.
        const double share = TransparentShare(picture, 0, 0, picture.width - 1, picture.height - 1);
        EXPECT_GT(share, 0.0) << "no transparent pixel: the picture would hide its whole rectangle";
        EXPECT_LT(share, 1.0) << "nothing drawn";
        // The corners are outside every shape, so a picture whose background is not exactly black
        // would show a box.
        EXPECT_TRUE(picture.IsBlack(0, 0));
        // Two opposite corners are sampled. The strict bounds on the share above already rule out
        // a picture that is all black or has no black at all.
        EXPECT_TRUE(picture.IsBlack(picture.width - 1, picture.height - 1));
    }
}

TEST(Pictures, AreasWhereOtherDrawingShowsThroughStayTransparent) {
    // A rectangle with inclusive edges and the least share of it that must be black. A share of
    // 1.0 allows no drawn pixel at all, while 0.5 lets drawing cover up to half of the area.
    struct Region {
        const char* file;
        int left, top, right, bottom;
        double minimumShare;
        const char* why;
    };
    // The menu rows follow from the picture height: entries 62 rows high placed 54 apart share 62
    // - 54 = 8 rows, which are rows 54 to 61 of the upper entry and 0 to 7 of the lower one. If a
    // picture's size or the spacing changes, these rectangles must change with it.
    const Region regions[] = {
        {"resource/Player1.png", 7, 7, 111, 110, 1.0, "the panel text is drawn under the frame"},
        {"resource/Player2.png", 7, 7, 111, 110, 1.0, "the panel text is drawn under the frame"},
        {"resource/Player3.png", 7, 7, 111, 110, 1.0, "the panel text is drawn under the frame"},
        {"resource/Player4.png", 7, 7, 111, 110, 1.0, "the panel text is drawn under the frame"},
        {"resource/Player5.png", 7, 7, 111, 110, 1.0, "the panel text is drawn under the frame"},
        {"resource/StartMenu.png", 0, 0, 201, 7, 1.0, "entries 54 pixels apart overlap by 8 rows"},
        {"resource/StartMenu.png", 0, 54, 201, 61, 1.0, "entries 54 pixels apart overlap by 8 rows"},
        {"resource/RankingMenu.png", 0, 0, 201, 7, 1.0, "entries 54 pixels apart overlap by 8 rows"},
        {"resource/RankingMenu.png", 0, 54, 201, 61, 1.0, "entries 54 pixels apart overlap by 8 rows"},
        {"resource/ExitMenu.png", 0, 0, 201, 7, 1.0, "entries 54 pixels apart overlap by 8 rows"},
        {"resource/ExitMenu.png", 0, 54, 201, 61, 1.0, "entries 54 pixels apart overlap by 8 rows"},
        {"resource/StartMenu.png", 2, 35, 189, 54, 0.5, "the menu bar shows through the selected entry"},
        {"resource/RankingMenu.png", 2, 35, 189, 54, 0.5, "the menu bar shows through the selected entry"},
        {"resource/ExitMenu.png", 2, 35, 189, 54, 0.5, "the menu bar shows through the selected entry"},
        {"resource/RankModeSingle.png", 0, 11, 111, 20, 0.4, "the mode line shows through the selected mode"},
        {"resource/RankModeMulti.png", 0, 11, 111, 20, 0.4, "the mode line shows through the selected mode"},
        {"resource/GameName.png", 0, 65, 511, 75, 1.0, "the start entry is drawn over the logo's last rows"},
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(std::string(r.file) + ": " + r.why);
        const PngPicture picture = ReadPng(AssetPath(r.file));
        // At least, not more than: an area that is entirely black gives exactly 1.0 and meets a
        // minimum of 1.0.
        EXPECT_GE(TransparentShare(picture, r.left, r.top, r.right, r.bottom), r.minimumShare);
    }
}

TEST(Pictures, KeyCapFaceIsLightWhereTheBlackLabelsGo) {
    // The chart draws up to four labels in black from (5, 5) to the cap's middle and beyond.
    const PngPicture cap = ReadPng(AssetPath("resource/KeyCap.png"));
    // Covers columns 5 to 40 and rows 5 to 37 of the 46 x 46 cap, so the darker rim outside this
    // area is free to have any colour.
    for (int y = 5; y <= 37; ++y) {
        for (int x = 5; x <= 40; ++x) {
            const std::uint32_t rgb = cap.Rgb(x, y);
            // The weights add up to 1, so the result stays on the 0 to 255 scale: white gives 255,
            // while pure red gives only about 76 and would fail.
            const double luminance =
                0.299 * Channel(rgb, 16) + 0.587 * Channel(rgb, 8) + 0.114 * Channel(rgb, 0);
            // ASSERT ends the test at the first dark pixel, so one bad face does not print a
            // message for each of its pixels.
            ASSERT_GE(luminance, 200.0) << "at " << x << "," << y;
        }
    }
}

TEST(Pictures, SkyJoinsUpAcrossItsLeftAndRightEdges) {
    // The game scrolls the sky sideways and wraps it, so column 639 is drawn next to column 0.
    const PngPicture sky = ReadPng(AssetPath("image/back_sky.png"));
    // The sky is judged against itself: the average step between adjacent columns shows how much
    // change from column to column is normal for this picture.
    double neighbours = 0.0;
    for (int x = 0; x + 1 < sky.width; ++x) {
        neighbours += ColumnDifference(sky, x, x + 1);
    }
    // A picture of 640 columns has 639 adjacent pairs; the wrap-around pair is left out because it
    // is the one under test.
    neighbours /= sky.width - 1;
    // With an average step of 2.0 the seam may differ by up to 7.0. The added 1.0 keeps an almost
    // flat sky, whose average is near 0, from failing over a tiny difference.
    EXPECT_LE(ColumnDifference(sky, sky.width - 1, 0), 3.0 * neighbours + 1.0);
}

TEST(Pictures, GameProgramHoldsEachPictureUnderItsResourceId) {
    const ResourceModule& module = GameImages();
    std::size_t resources = 0;
    for (const PictureCase& c : kPictures) {
        if (c.resourceId == 0) {
            continue;
        }
        SCOPED_TRACE(c.file);
        ++resources;
        // The pictures are looked up by the same type name and number for every row, and a null
        // result means that the program holds no such picture.
        const ResourceEntry* entry = module.Find(u"IMAGE", c.resourceId);
        ASSERT_NE(entry, nullptr);
        // Built with an explicit size because PNG data contains zero bytes, at which a plain C
        // string would end.
        const std::string bytes(reinterpret_cast<const char*>(entry->data), entry->size);
        EXPECT_EQ(bytes, TempDir::ReadFile(AssetPath(c.file)));
    }
    // Each row has already been found by its id, so equal counts mean that the module holds
    // nothing beyond the table.
    EXPECT_EQ(module.GetCount(), resources);
}

TEST(Pictures, GamesOwnReaderSeesTheSamePicturesAndTransparency) {
    // The game decodes its built-in pictures with its own PNG reader and copies them with black as
    // the colour key, so that reader must see every pixel the same way, black ones included.
    const ResourceModule& module = GameImages();
    for (const PictureCase& c : kPictures) {
        if (c.resourceId == 0) {
            continue;
        }
        SCOPED_TRACE(c.file);
        const ResourceEntry* entry = module.Find(u"IMAGE", c.resourceId);
        ASSERT_NE(entry, nullptr);
        std::istringstream stream(std::string(reinterpret_cast<const char*>(entry->data), entry->size));
        Image image;
        ImageReaderPNG reader;
        reader.Read(image, stream);
        // These are ASSERTs because the loops below run over the table's width and height, which
        // are valid positions in the image only once the sizes agree.
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), c.height);
        ASSERT_EQ(image.GetBitCount(), 24);
        const PngPicture expected = ReadPng(AssetPath(c.file));
        // Differences are counted and reported once per picture; a check on each pixel could print
        // hundreds of thousands of messages for a 640 x 480 area.
        int differing = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Color colour = image.GetPixelColor(Point(x, y), true);
                // Packed in the same 0xRRGGBB order as PngPicture::Rgb, so one comparison covers
                // all three channels.
                const std::uint32_t rgb =
                    (colour.GetRed() << 16) | (colour.GetGreen() << 8) | colour.GetBlue();
                differing += rgb != expected.Rgb(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}
